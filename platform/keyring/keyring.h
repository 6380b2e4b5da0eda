#pragma once

#include <QString>

#include <memory>

namespace wendlow {

namespace keyring {
class SecretLibrary;
SecretLibrary& systemSecret();
// libsecret under another name (tests: a machine without it).
std::shared_ptr<SecretLibrary> openSecretLibrary(const char* soname);
} // namespace keyring

// Passwords kept in the desktop's keyring: a Secret Service (GNOME Keyring, KWallet) running on
// the session bus, reached through libsecret. One that is not running is not started. Each password
// belongs to a kind of secret (for instance the mail password), an account and the data folder, so
// two diaries never share one. Every call may block while the service answers (or asks the user to
// unlock the keyring); call it off the user-interface thread where that matters.
class Keyring {
  public:
    enum class Outcome {
        Done,
        NotFound,    // the keyring answers, and holds no such password
        Unavailable, // no Secret Service answers, libsecret is missing, or it refused
    };
    struct Found {
        Outcome outcome = Outcome::Unavailable;
        QString password;
    };

    explicit Keyring(QString dataFolder, keyring::SecretLibrary& library = keyring::systemSecret());

    // Stores the password, replacing one kept for the same kind and account.
    Outcome store(const QString& kind, const QString& account, const QString& password);
    Found lookup(const QString& kind, const QString& account);
    // Removes it; NotFound when there was none.
    Outcome remove(const QString& kind, const QString& account);

  private:
    QString dataFolder_;
    keyring::SecretLibrary& library_;
};

} // namespace wendlow
