#include "first_frame.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace wendlow {

namespace {

// Ends the loop once the window has handled its first expose, which paints it.
class ExposeWatch final : public QObject {
  public:
    explicit ExposeWatch(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // Quits once this event is handled, the frame painted.
            loop_.quit();
        }
        return false;
    }

  private:
    QEventLoop& loop_;
};

} // namespace

void paintFirstFrame(QWidget* window, std::chrono::milliseconds limit) {
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || !window->isVisible() || handle->isExposed()) {
        return;
    }
    QEventLoop loop;
    ExposeWatch watch(loop);
    handle->installEventFilter(&watch);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    handle->removeEventFilter(&watch);
}

} // namespace wendlow
