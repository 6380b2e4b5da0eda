#pragma once

#include <QString>
#include <QUrl>

namespace wendlow {

// Starting other programs: the credit labels open a web page in the desktop's browser.
class Launcher {
  public:
    Launcher() = default;
    virtual ~Launcher() = default;
    // Used through pointers and references; a copy would be cut down to the base.
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    virtual bool openUrl(const QUrl& url) = 0;
};

class DesktopLauncher final : public Launcher {
  public:
    bool openUrl(const QUrl& url) override;
};

} // namespace wendlow
