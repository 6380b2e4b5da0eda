#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace wendlow::test {

// Runs `action` once `ready` holds, polling from the event loop; for answering a modal window
// from inside its own loop. Gives up after `timeoutMs`.
inline void whenReady(std::function<bool()> ready, std::function<void()> action,
                      int timeoutMs = 5000) {
    // Owned by the application, so a poll that never fires is still cleaned up at the end.
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(
        timer, &QTimer::timeout,
        [timer, clock, ready = std::move(ready), action = std::move(action), timeoutMs] {
            if (ready()) {
                timer->stop();
                timer->deleteLater();
                action();
            } else if (clock->elapsed() > timeoutMs) {
                timer->stop();
                timer->deleteLater();
            }
        });
    timer->start();
}

// The open top-level window of that name, if any.
inline QWidget* visibleWindow(const QString& name) {
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == name && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

struct ModalVisit {
    bool shown = false;
    bool modal = false;
    bool cancelled = false;
};

// Runs `load`, which is to open the window `name` modally, and `act` inside that window's own
// loop. The window is closed afterwards when `act` left it open, so a failing check never
// leaves a modal loop running.
inline ModalVisit visitModal(const QString& name, const std::function<void()>& load,
                             const std::function<void(QWidget*)>& act) {
    auto visit = std::make_shared<ModalVisit>();
    whenReady([visit, name] { return !visit->cancelled && visibleWindow(name); },
              [visit, name, act] {
                  QPointer<QWidget> window = visibleWindow(name);
                  visit->shown = true;
                  visit->modal = QApplication::activeModalWidget() == window;
                  act(window);
                  if (window && window->isVisible()) {
                      window->close();
                  }
              });
    load();
    visit->cancelled = true;
    // Back in the program's own loop, a closed window is deleted before anything loads it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return *visit;
}

// Whether the window has closed once the events its handlers left behind have run; a window
// closes itself only after the handler that closes it has returned.
inline bool closedOnceIdle(QWidget* window) {
    const QPointer<QWidget> guard = window;
    QCoreApplication::processEvents();
    return !guard || !guard->isVisible();
}

// Types text key by key, as a keyboard or input method delivers it. QTest::keyClicks cannot
// send characters outside Latin-1.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces what an edit line holds the way the user does: select everything and type over it.
inline void retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

// Clicks a check box on its indicator, as the user does.
inline void clickCheckBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Texts written in UTF-8, as a list to compare with what widgets show.
inline QStringList stringList(std::initializer_list<const char*> utf8) {
    QStringList result;
    for (const char* text : utf8) {
        result << QString::fromUtf8(text);
    }
    return result;
}

} // namespace wendlow::test
