#include "private_files.h"

#include <sys/stat.h>

namespace wendlow {

PrivateFiles::PrivateFiles() : userMask_(::umask(077)) {}

PrivateFiles::~PrivateFiles() {
    ::umask(userMask_);
}

bool UserMaskLauncher::openUrl(const QUrl& url) {
    // The browser is started (forked) within this call, on this thread.
    const mode_t own = ::umask(userMask_);
    const bool opened = inner_.openUrl(url);
    ::umask(own);
    return opened;
}

} // namespace wendlow
