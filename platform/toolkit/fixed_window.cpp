#include "fixed_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace wendlow {

namespace {
// What a fixed border with a caption takes from the outer size: 3 pixels on each side and the
// caption on top (a narrow tool caption is shorter).
constexpr QSize kFrame(6, 28);
constexpr QSize kNarrowFrame(6, 22);
} // namespace

QSize FixedWindow::clientSizeFor(QSize outerSize, Caption caption) {
    return outerSize - (caption == Caption::Narrow ? kNarrowFrame : kFrame);
}

FixedWindow::FixedWindow(const QString& name, const QString& title, QSize outerSize,
                         Caption caption, bool stayOnTop)
    : QWidget(nullptr) {
    setObjectName(name);
    setWindowTitle(title);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (stayOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
        stayOnTop_ = true;
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &FixedWindow::followProgramState);
    }
    setWindowFlags(flags);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(clientSizeFor(outerSize, caption));
}

void FixedWindow::followProgramState(Qt::ApplicationState state) {
    // The platform window's flag alone changes the stacking of the shown window in place;
    // changing the widget's flags would hide it and create it anew.
    if (QWindow* handle = windowHandle()) {
        handle->setFlag(Qt::WindowStaysOnTopHint, state != Qt::ApplicationActive);
    }
}

bool FixedWindow::standsOnTop() const {
    const QWindow* handle = windowHandle();
    return handle ? handle->flags().testFlag(Qt::WindowStaysOnTopHint)
                  : windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void FixedWindow::showEvent(QShowEvent* event) {
    if (stayOnTop_) {
        followProgramState(QGuiApplication::applicationState());
    }
    QWidget::showEvent(event);
}

void FixedWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Enter on a focused button presses it, as Space does; buttons outside dialogs leave it to
    // the window.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FixedWindow::closeEvent(QCloseEvent* event) {
    if (!closingDone_) {
        closingDone_ = true;
        willBeDestroyed();
        emit closing();
    }
    event->accept();
}

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize outer = window->frameGeometry().size();
    window->move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

QRect outerGeometry(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    if (frame != window->geometry()) {
        return frame;
    }
    // Not framed yet: the frame will stand where the window was moved to, with the border's 3
    // pixels each side and the caption above.
    return {window->pos(), frame.size() + kFrame};
}

QRect availableArea(const QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void keepOnScreen(QWidget* window) {
    const QRect area = availableArea(window);
    if (area.isEmpty()) {
        return;
    }
    const QRect outer = outerGeometry(window);
    const auto into = [](int at, int length, int areaStart, int areaLength) {
        return std::max(areaStart, std::min(at, areaStart + areaLength - length));
    };
    const QPoint inside(into(outer.left(), outer.width(), area.left(), area.width()),
                        into(outer.top(), outer.height(), area.top(), area.height()));
    if (inside != outer.topLeft()) {
        window->move(window->pos() + (inside - outer.topLeft()));
    }
}

void giveButtonsKeys(QWidget* window) {
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Push, picture and check buttons the window shows; tool buttons (the toolbar's, the
        // calendar's arrows) have keys of their own.
        if (!qobject_cast<QToolButton*>(button) && button->shortcut().isEmpty() &&
            !button->isHidden()) {
            buttons << button;
        }
    }
    // In reading order, Alt+1 to Alt+9.
    std::sort(buttons.begin(), buttons.end(), [window](QAbstractButton* a, QAbstractButton* b) {
        const QPoint pa = a->mapTo(window, QPoint(0, 0));
        const QPoint pb = b->mapTo(window, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (qsizetype i = 0; i < std::min<qsizetype>(buttons.size(), 9); ++i) {
        QAbstractButton* button = buttons[i];
        const QKeySequence keys(QKeyCombination(Qt::ALT, Qt::Key(Qt::Key_1 + i)));
        button->setShortcut(keys);
        const QString caption = button->toolTip().isEmpty() ? button->text() : button->toolTip();
        button->setToolTip(caption + QStringLiteral(" (") +
                           keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
}

void loadWindow(FixedWindow* window, bool modal) {
    if (!window) {
        return;
    }
    if (window->isVisible()) {
        if (window->isMinimized()) {
            window->showNormal();
        }
        window->raise();
        window->activateWindow();
        return;
    }
    centreOnScreen(window);
    window->created();
    giveButtonsKeys(window);
    // Wherever its created event put it, all of it stays on the screen.
    keepOnScreen(window);
    if (!modal) {
        // Opened from a modal window, it would be blocked by it: no input and no closing until
        // that window closes. As that window's own it stays usable, and it outlives it.
        QWidget* blocker = QApplication::activeModalWidget();
        if (blocker && blocker != window && blocker->windowHandle()) {
            window->winId();
            window->windowHandle()->setTransientParent(blocker->windowHandle());
        }
        window->show();
        return;
    }
    QPointer<FixedWindow> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &FixedWindow::closing, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (guard && guard->isVisible()) {
        loop.exec();
    }
}

void destroyWindow(QWidget* window) {
    if (window) {
        QTimer::singleShot(0, window, &QWidget::close);
    }
}

} // namespace wendlow
