#pragma once

#include <QPointer>
#include <QWidget>

namespace wendlow {

// A top-level window with a fixed border, a caption and a close box only. It opens centred on
// the screen, shows in the task bar and closes with Esc. Its size is given as the outer size
// the user sees; the client area is that less a nominal frame, so the controls placed in client
// coordinates fit as laid out.
//
// A window that stays on top stays above other programs' windows only: while the program is the
// active one it stacks like any other window, so that the program's own dialogs and message
// boxes are never hidden behind it.
class FixedWindow : public QWidget {
    Q_OBJECT
  public:
    enum class Caption { Normal, Narrow };

    FixedWindow(const QString& name, const QString& title, QSize outerSize,
                Caption caption = Caption::Normal, bool stayOnTop = false);

    // The window's created event, run once each time the window is loaded anew, before it shows.
    virtual void created() {}

    static QSize clientSizeFor(QSize outerSize, Caption caption);

    // Whether the window stands above other windows now (not while the program is active).
    bool standsOnTop() const;

  signals:
    // The window is closing and will be destroyed (close box, Esc or the program closing it).
    void closing();

  protected:
    // Runs as the window closes; the window is destroyed afterwards.
    virtual void willBeDestroyed() {}
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Above other programs while another program is active; among the program's own windows
    // while it is active.
    void followProgramState(Qt::ApplicationState state);

    bool closingDone_ = false;
    bool stayOnTop_ = false;
};

// Loads a window: runs its created event, centres and shows it. Modal: every other window of
// the program is blocked and the call returns once the window has closed. Not modal, while a
// modal window is open: the new window belongs to that one, so it takes input and can be closed.
// A window that is already open is only restored and brought to the front; its created event
// does not run again.
void loadWindow(FixedWindow* window, bool modal);

// Gives the window's buttons (push, picture and check buttons) that have no key Alt+1 to Alt+9 in
// reading order (top to bottom, left to right), said in their tooltips. Their captions are the
// program's own texts, so no mnemonic letter goes into them. loadWindow does it once.
void giveButtonsKeys(QWidget* window);

// Closes a window once the running handler has returned to the event loop.
void destroyWindow(QWidget* window);

// Moves a window so that it is centred on its screen.
void centreOnScreen(QWidget* window);

// Where a window stands on the screen with its frame; before it is shown, the frame a fixed
// window's caption and border will take is counted in.
QRect outerGeometry(const QWidget* window);

// The part of the window's screen that windows may take (without panels and docks).
QRect availableArea(const QWidget* window);

// Moves a window as little as needed for all of it to stand inside its screen's available
// area; one larger than the area keeps its top left corner inside.
void keepOnScreen(QWidget* window);

} // namespace wendlow
