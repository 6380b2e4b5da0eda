#include "secret_library.h"

namespace wendlow::keyring {

SecretLibrary& systemSecret() {
    static SecretLibrary library("libsecret-1.so.0");
    return library;
}

std::shared_ptr<SecretLibrary> openSecretLibrary(const char* soname) {
    return std::make_shared<SecretLibrary>(soname);
}

} // namespace wendlow::keyring
