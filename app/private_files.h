#pragma once

#include "launcher.h"

#include <sys/types.h>

namespace wendlow {

// While it lives, everything the process creates is the user's alone: folders 0700 and files
// 0600, whatever the umask it was started with. This covers every file of the diary, also
// those SQLite and the settings make on their own (journals, temporary files).
class PrivateFiles {
  public:
    PrivateFiles();
    ~PrivateFiles();
    PrivateFiles(const PrivateFiles&) = delete;
    PrivateFiles& operator=(const PrivateFiles&) = delete;

    // The umask the process was started with.
    mode_t userMask() const { return userMask_; }

  private:
    mode_t userMask_;
};

// Opens web pages with the user's own umask: a browser started from here would otherwise keep
// the program's private one for all it saves.
class UserMaskLauncher final : public Launcher {
  public:
    UserMaskLauncher(Launcher& inner, mode_t userMask) : inner_(inner), userMask_(userMask) {}
    bool openUrl(const QUrl& url) override;

  private:
    Launcher& inner_;
    mode_t userMask_;
};

} // namespace wendlow
