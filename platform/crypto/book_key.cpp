#include "book_key.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QtEndian>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace wendlow {

namespace {

constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kChecksumBytes = crypto_generichash_BYTES;
constexpr std::size_t kRecoveryBytes = 16;
constexpr char kMagic[] = "WLK1";
constexpr quint64 kMostPasses = 64;

void appendNumber(QByteArray& out, quint64 value) {
    std::array<char, 8> bytes{};
    qToLittleEndian(value, bytes.data());
    out.append(bytes.data(), bytes.size());
}

void appendPart(QByteArray& out, const QByteArray& part) {
    std::array<char, 4> bytes{};
    qToLittleEndian(static_cast<quint32>(part.size()), bytes.data());
    out.append(bytes.data(), bytes.size());
    out.append(part);
}

// Reads what appendNumber and appendPart wrote, moving along; false past the end.
struct Reader {
    QByteArrayView bytes;
    qsizetype at = 0;

    bool number(quint64& value) {
        if (bytes.size() - at < 8) {
            return false;
        }
        value = qFromLittleEndian<quint64>(bytes.data() + at);
        at += 8;
        return true;
    }
    bool part(QByteArray& value) {
        if (bytes.size() - at < 4) {
            return false;
        }
        const auto size = qFromLittleEndian<quint32>(bytes.data() + at);
        at += 4;
        if (static_cast<quint64>(bytes.size() - at) < size) {
            return false;
        }
        value = bytes.sliced(at, size).toByteArray();
        at += size;
        return true;
    }
};

QByteArray checksum(QByteArrayView bytes) {
    QByteArray sum(kChecksumBytes, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(sum.data()), kChecksumBytes,
                       reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<unsigned long long>(bytes.size()), nullptr, 0);
    return sum;
}

QByteArray randomBytes(std::size_t size) {
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    randombytes_buf(bytes.data(), size);
    return bytes;
}

// What the password's wrapping is bound to: the way its key is made.
QByteArray passwordContext(const KdfCost& cost, const QByteArray& salt) {
    QByteArray context(kMagic);
    appendNumber(context, cost.passes);
    appendNumber(context, cost.memoryBytes);
    context.append(salt);
    return context;
}

QByteArray recoveryContext(const QByteArray& salt) {
    return QByteArray("WLR1") + salt;
}

// The key Argon2id makes of the password; empty when there is no memory for it.
GuardedBytes passwordKey(const QByteArray& password, const QByteArray& salt, KdfCost cost) {
    GuardedBytes key(kKeyBytes);
    if (key.isEmpty() || salt.size() != static_cast<qsizetype>(crypto_pwhash_SALTBYTES) ||
        crypto_pwhash(key.data(), key.size(), password.constData(),
                      static_cast<unsigned long long>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.constData()), cost.passes,
                      static_cast<std::size_t>(cost.memoryBytes),
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return {};
    }
    return key;
}

// The recovery code is 128 random bits: a keyed hash is all the stretching it needs.
GuardedBytes recoveryKey(const RecoveryCode& code, const QByteArray& salt) {
    GuardedBytes key(kKeyBytes);
    if (key.isEmpty() || code.bits.size() != kRecoveryBytes) {
        return {};
    }
    crypto_generichash(key.data(), key.size(), code.bits.data(), code.bits.size(),
                       reinterpret_cast<const unsigned char*>(salt.constData()),
                       static_cast<std::size_t>(salt.size()));
    return key;
}

QByteArray sealWith(const GuardedBytes& key, QByteArrayView plain, QByteArrayView context) {
    QByteArray sealed(static_cast<qsizetype>(kNonceBytes + plain.size() + kTagBytes), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, kNonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        out + kNonceBytes, &written, reinterpret_cast<const unsigned char*>(plain.data()),
        static_cast<unsigned long long>(plain.size()),
        reinterpret_cast<const unsigned char*>(context.data()),
        static_cast<unsigned long long>(context.size()), nullptr, out, key.data());
    return sealed;
}

// Opens into guarded memory (keys) or plain memory (texts), as `Out` says.
template <typename Out>
std::optional<Out> openWith(const GuardedBytes& key, QByteArrayView sealed,
                            QByteArrayView context) {
    if (sealed.size() < static_cast<qsizetype>(kNonceBytes) + static_cast<qsizetype>(kTagBytes)) {
        return std::nullopt;
    }
    const auto plainSize = static_cast<std::size_t>(sealed.size()) - kNonceBytes - kTagBytes;
    Out plain(plainSize);
    if (plain.size() != plainSize) {
        return std::nullopt;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    unsigned long long read = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &read, nullptr, in + kNonceBytes,
            static_cast<unsigned long long>(sealed.size()) - kNonceBytes,
            reinterpret_cast<const unsigned char*>(context.data()),
            static_cast<unsigned long long>(context.size()), in, key.data()) != 0) {
        return std::nullopt;
    }
    return plain;
}

// A plain byte buffer of a given size, as openWith wants one.
struct PlainBytes {
    explicit PlainBytes(std::size_t size) : bytes(static_cast<qsizetype>(size), '\0') {}
    char* data() { return bytes.data(); }
    std::size_t size() const { return static_cast<std::size_t>(bytes.size()); }
    QByteArray bytes;
};

QByteArray fieldContext(qint64 record, int field) {
    QByteArray context;
    appendNumber(context, static_cast<quint64>(record));
    appendNumber(context, static_cast<quint64>(field));
    return context;
}

UnlockedBook unlockUnder(const GuardedBytes& wrappingKey, const QByteArray& wrapped,
                         const QByteArray& context) {
    if (wrappingKey.isEmpty()) {
        return {UnlockOutcome::Unavailable, {}};
    }
    std::optional<GuardedBytes> key = openWith<GuardedBytes>(wrappingKey, wrapped, context);
    if (!key || key->size() != kKeyBytes) {
        // The header is whole (its checksum held), so the secret was not the right one.
        return {UnlockOutcome::WrongSecret, {}};
    }
    return {UnlockOutcome::Done, BookKey::fromUnwrapped(std::move(*key))};
}

} // namespace

KdfCost calibrateCost(std::chrono::milliseconds target) {
    if (!cryptoReady()) {
        return kMinimumCost;
    }
    const QByteArray salt = randomBytes(crypto_pwhash_SALTBYTES);
    QElapsedTimer timer;
    timer.start();
    const GuardedBytes probe = passwordKey(QByteArrayLiteral("calibration"), salt, kMinimumCost);
    const qint64 took = std::max<qint64>(1, timer.elapsed());
    if (probe.isEmpty()) {
        return kMinimumCost;
    }
    // The time grows with the passes; memory stays at the minimum, which every machine has.
    const auto passes = static_cast<quint64>(std::llround(static_cast<double>(kMinimumCost.passes) *
                                                          static_cast<double>(target.count()) /
                                                          static_cast<double>(took)));
    return {std::clamp(passes, kMinimumCost.passes, kMostPasses), kMinimumCost.memoryBytes};
}

QByteArray storedHeader(const LockHeader& header) {
    QByteArray stored(kMagic);
    appendNumber(stored, header.cost.passes);
    appendNumber(stored, header.cost.memoryBytes);
    appendPart(stored, header.salt);
    appendPart(stored, header.passwordWrapped);
    appendPart(stored, header.recoverySalt);
    appendPart(stored, header.recoveryWrapped);
    stored.append(checksum(stored));
    return stored;
}

std::optional<LockHeader> readStoredHeader(const QByteArray& stored) {
    if (!cryptoReady() || stored.size() < 4 + static_cast<qsizetype>(kChecksumBytes) ||
        !stored.startsWith(kMagic)) {
        return std::nullopt;
    }
    const QByteArrayView body = QByteArrayView(stored).chopped(kChecksumBytes);
    if (checksum(body) != QByteArrayView(stored).last(kChecksumBytes)) {
        return std::nullopt;
    }
    LockHeader header;
    Reader reader{body, 4};
    if (!reader.number(header.cost.passes) || !reader.number(header.cost.memoryBytes) ||
        !reader.part(header.salt) || !reader.part(header.passwordWrapped) ||
        !reader.part(header.recoverySalt) || !reader.part(header.recoveryWrapped) ||
        reader.at != body.size()) {
        return std::nullopt;
    }
    return header;
}

std::optional<RecoveryCode> newRecoveryCode() {
    GuardedBytes bits(kRecoveryBytes);
    if (bits.isEmpty()) {
        return std::nullopt;
    }
    randombytes_buf(bits.data(), bits.size());
    return RecoveryCode{std::move(bits)};
}

QString recoveryCodeText(const RecoveryCode& code) {
    QStringList groups;
    for (std::size_t i = 0; i + 1 < code.bits.size(); i += 2) {
        const unsigned group = (unsigned{code.bits.data()[i]} << 8U) | code.bits.data()[i + 1];
        groups << QStringLiteral("%1").arg(group, 5, 10, QLatin1Char('0'));
    }
    return groups.join(QLatin1Char(' '));
}

std::optional<RecoveryCode> readRecoveryCode(const QString& typed) {
    QString digits;
    for (const QChar c : typed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) {
            digits += QChar(u'0' + (c.unicode() - 0xFF10));
        } else if (!c.isSpace() && c != QLatin1Char('-') && c != QChar(0x2014)) {
            return std::nullopt;
        }
    }
    if (digits.size() != static_cast<qsizetype>(kRecoveryBytes) / 2 * 5) {
        return std::nullopt;
    }
    GuardedBytes bits(kRecoveryBytes);
    if (bits.isEmpty()) {
        return std::nullopt;
    }
    for (std::size_t group = 0; group < kRecoveryBytes / 2; ++group) {
        const unsigned value = digits.mid(static_cast<qsizetype>(group) * 5, 5).toUInt();
        if (value > 0xFFFF) {
            return std::nullopt;
        }
        bits.data()[group * 2] = static_cast<unsigned char>(value >> 8U);
        bits.data()[group * 2 + 1] = static_cast<unsigned char>(value & 0xFFU);
    }
    return RecoveryCode{std::move(bits)};
}

std::optional<BookKey> BookKey::create() {
    GuardedBytes key(kKeyBytes);
    if (key.isEmpty()) {
        return std::nullopt;
    }
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    return BookKey(std::move(key));
}

LockHeader BookKey::lock(const QByteArray& password, KdfCost cost,
                         const RecoveryCode* recovery) const {
    LockHeader header;
    header.cost = cost;
    header.salt = randomBytes(crypto_pwhash_SALTBYTES);
    const GuardedBytes wrappingKey = passwordKey(password, header.salt, cost);
    if (wrappingKey.isEmpty()) {
        return {};
    }
    header.passwordWrapped = sealWith(wrappingKey, key_.view(), passwordContext(cost, header.salt));
    if (recovery != nullptr) {
        header.recoverySalt = randomBytes(crypto_generichash_KEYBYTES);
        const GuardedBytes recoveryWrapping = recoveryKey(*recovery, header.recoverySalt);
        if (recoveryWrapping.isEmpty()) {
            return {};
        }
        header.recoveryWrapped =
            sealWith(recoveryWrapping, key_.view(), recoveryContext(header.recoverySalt));
    }
    return header;
}

LockHeader BookKey::relock(const LockHeader& old, const QByteArray& password, KdfCost cost) const {
    LockHeader header = lock(password, cost);
    if (!header.salt.isEmpty()) {
        header.recoverySalt = old.recoverySalt;
        header.recoveryWrapped = old.recoveryWrapped;
    }
    return header;
}

UnlockedBook BookKey::unlock(const LockHeader& header, const QByteArray& password) {
    if (!cryptoReady()) {
        return {};
    }
    return unlockUnder(passwordKey(password, header.salt, header.cost), header.passwordWrapped,
                       passwordContext(header.cost, header.salt));
}

UnlockedBook BookKey::unlockWithRecovery(const LockHeader& header, const RecoveryCode& code) {
    if (!cryptoReady()) {
        return {};
    }
    if (header.recoveryWrapped.isEmpty()) {
        return {UnlockOutcome::WrongSecret, {}};
    }
    return unlockUnder(recoveryKey(code, header.recoverySalt), header.recoveryWrapped,
                       recoveryContext(header.recoverySalt));
}

QByteArray BookKey::seal(QByteArrayView plain, qint64 record, int field) const {
    return sealWith(key_, plain, fieldContext(record, field));
}

std::optional<QByteArray> BookKey::open(QByteArrayView sealed, qint64 record, int field) const {
    std::optional<PlainBytes> plain =
        openWith<PlainBytes>(key_, sealed, fieldContext(record, field));
    if (!plain) {
        return std::nullopt;
    }
    return std::move(plain->bytes);
}

} // namespace wendlow
