#pragma once

#include "keyring.h"
#include "loaded_library.h"

#include <libsecret/secret.h>

namespace wendlow::keyring {

// The libsecret functions the keyring calls; the GLib and GIO ones come from libsecret's own
// dependencies, through its handle.
#define WENDLOW_SECRET_FUNCTIONS(X)                                                                \
    X(secret_password_store_sync)                                                                  \
    X(secret_password_lookup_sync)                                                                 \
    X(secret_password_clear_sync)                                                                  \
    X(secret_password_free)                                                                        \
    X(g_error_free)                                                                                \
    X(g_bus_get_sync)                                                                              \
    X(g_dbus_connection_call_sync)                                                                 \
    X(g_variant_new)                                                                               \
    X(g_variant_get)                                                                               \
    X(g_variant_unref)                                                                             \
    X(g_object_unref)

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
