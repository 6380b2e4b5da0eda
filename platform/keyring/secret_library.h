#pragma once

#include "keyring.h"
#include "loaded_library.h"

#include <libsecret/secret.h>

namespace wendlow::keyring {

// The libsecret functions the keyring calls; g_error_free comes from GLib, found through
// libsecret's own dependencies.
#define WENDLOW_SECRET_FUNCTIONS(X)                                                                \
    X(secret_password_store_sync)                                                                  \
    X(secret_password_lookup_sync)                                                                 \
    X(secret_password_clear_sync)                                                                  \
    X(secret_password_free)                                                                        \
    X(g_error_free)

struct SecretApi {
    WENDLOW_SECRET_FUNCTIONS(WENDLOW_DECLARE_FUNCTION)

    bool resolve(const SharedLibrary& library) {
        return WENDLOW_RESOLVE_ALL(library, *this, WENDLOW_SECRET_FUNCTIONS);
    }
};

// libsecret, loaded when the first password is stored or looked up.
class SecretLibrary final : public LoadedLibrary<SecretApi> {
  public:
    using LoadedLibrary::LoadedLibrary;
};

} // namespace wendlow::keyring
