#pragma once

#include "fixed_window.h"
#include "http_client.h"
#include "services.h"

#include <atomic>
#include <thread>

class QLabel;
class QLineEdit;

namespace wendlow {

// Fetches the version number published on the makers' site and tells whether it is newer than
// the local one. The fetch runs on a thread of its own, so every window stays responsive while
// the site is slow; closing the window stops it.
class VersionCheckWindow final : public FixedWindow {
    Q_OBJECT
  public:
    explicit VersionCheckWindow(Services services);
    ~VersionCheckWindow() override;
    VersionCheckWindow(const VersionCheckWindow&) = delete;
    VersionCheckWindow& operator=(const VersionCheckWindow&) = delete;
    void created() override;

    // True when the remote version is newer by more than 1e-7.
    static bool isNewer(const Text& remote, const Text& local);

    // What the verdict says while the check runs, and when it could not check.
    static QString checkingText();
    static QString failedText();

  protected:
    void willBeDestroyed() override;

  private:
    void showReply(const HttpReply& reply);
    void stopFetch();

    Services services_;
    std::atomic<bool> cancel_ = false;
    std::thread fetch_;
    QLineEdit* remote_ = nullptr;
    QLineEdit* local_ = nullptr;
    QLabel* verdict_ = nullptr;
};

} // namespace wendlow
