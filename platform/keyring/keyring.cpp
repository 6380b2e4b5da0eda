#include "keyring.h"

#include "secret_library.h"

#include <memory>

namespace wendlow {

namespace {

// One schema for every password of the program; the attributes tell them apart.
const SecretSchema* passwordSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.wendlow.Password";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[3] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// The attributes' texts, alive for the duration of a call.
struct Attributes {
    QByteArray kind;
    QByteArray account;
    QByteArray folder;
};

// Frees a GError at the end of the call that may have set it.
struct ErrorSlot {
    explicit ErrorSlot(const keyring::SecretApi& api) : api_(api) {}
    ~ErrorSlot() {
        if (error != nullptr) {
            api_.g_error_free(error);
        }
    }
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    GError* error = nullptr;

  private:
    const keyring::SecretApi& api_;
};

// Whether a Secret Service runs on the session bus now. It is asked without starting one: the
// bus would start GNOME Keyring on demand, which then asks on screen for a keyring to be made.
bool serviceAnswers(const keyring::SecretApi& api) {
    // Without an address GIO would start a bus of its own (dbus-launch).
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return false;
    }
    ErrorSlot slot(api);
    GDBusConnection* bus = api.g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &slot.error);
    if (bus == nullptr) {
        return false;
    }
    ErrorSlot callSlot(api);
    GVariant* reply = api.g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", api.g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &callSlot.error);
    gboolean owned = FALSE;
    if (reply != nullptr) {
        api.g_variant_get(reply, "(b)", &owned);
        api.g_variant_unref(reply);
    }
    api.g_object_unref(bus);
    return owned != FALSE;
}

// libsecret, when a Secret Service answers.
const keyring::SecretApi* answeringService(keyring::SecretLibrary& library) {
    const keyring::SecretApi* api = library.api();
    return api != nullptr && serviceAnswers(*api) ? api : nullptr;
}

} // namespace

Keyring::Keyring(QString dataFolder, keyring::SecretLibrary& library)
    : dataFolder_(std::move(dataFolder)), library_(library) {}

Keyring::Outcome Keyring::store(const QString& kind, const QString& account,
                                const QString& password) {
    const keyring::SecretApi* api = answeringService(library_);
    if (api == nullptr) {
        return Outcome::Unavailable;
    }
    const Attributes a{kind.toUtf8(), account.toUtf8(), dataFolder_.toUtf8()};
    const QByteArray label = QStringLiteral("Wendlow 假期日记：%1").arg(account).toUtf8();
    QByteArray secret = password.toUtf8();
    ErrorSlot slot(*api);
    const gboolean stored = api->secret_password_store_sync(
        passwordSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(), nullptr,
        &slot.error, "kind", a.kind.constData(), "account", a.account.constData(), "folder",
        a.folder.constData(), nullptr);
    secret.fill('\0');
    return stored != 0 && slot.error == nullptr ? Outcome::Done : Outcome::Unavailable;
}

Keyring::Found Keyring::lookup(const QString& kind, const QString& account) {
    const keyring::SecretApi* api = answeringService(library_);
    if (api == nullptr) {
        return {};
    }
    const Attributes a{kind.toUtf8(), account.toUtf8(), dataFolder_.toUtf8()};
    ErrorSlot slot(*api);
    gchar* found = api->secret_password_lookup_sync(
        passwordSchema(), nullptr, &slot.error, "kind", a.kind.constData(), "account",
        a.account.constData(), "folder", a.folder.constData(), nullptr);
    if (slot.error != nullptr) {
        if (found != nullptr) {
            api->secret_password_free(found);
        }
        return {};
    }
    if (found == nullptr) {
        return {Outcome::NotFound, {}};
    }
    // secret_password_free wipes the secret's memory as it frees it.
    Found result{Outcome::Done, QString::fromUtf8(found)};
    api->secret_password_free(found);
    return result;
}

Keyring::Outcome Keyring::remove(const QString& kind, const QString& account) {
    const keyring::SecretApi* api = answeringService(library_);
    if (api == nullptr) {
        return Outcome::Unavailable;
    }
    const Attributes a{kind.toUtf8(), account.toUtf8(), dataFolder_.toUtf8()};
    ErrorSlot slot(*api);
    const gboolean removed = api->secret_password_clear_sync(
        passwordSchema(), nullptr, &slot.error, "kind", a.kind.constData(), "account",
        a.account.constData(), "folder", a.folder.constData(), nullptr);
    if (slot.error != nullptr) {
        return Outcome::Unavailable;
    }
    return removed != 0 ? Outcome::Done : Outcome::NotFound;
}

} // namespace wendlow
