#pragma once

#include "guarded_bytes.h"

#include <QByteArray>

#include <chrono>
#include <optional>

namespace wendlow {

// How costly a password is to try: Argon2id's passes over its memory.
struct KdfCost {
    quint64 passes = 3;
    quint64 memoryBytes = quint64{64} << 20;
    friend bool operator==(const KdfCost&, const KdfCost&) = default;
};

// Never less than this when a lock is set.
inline constexpr KdfCost kMinimumCost{3, quint64{64} << 20};

// The cost that takes about `target` on this machine, measured once: more passes over the
// minimum's memory, never below the minimum.
KdfCost calibrateCost(std::chrono::milliseconds target);

// What a locked book keeps to be opened, stored whole in the book's file: the cost and salt the
// password goes through, the book's data key wrapped under the password's key and, when the
// pupil took one, again under the recovery code's key. Nothing in it tests a password faster
// than Argon2id does.
struct LockHeader {
    KdfCost cost;
    QByteArray salt;
    QByteArray passwordWrapped;
    QByteArray recoverySalt;    // empty without a recovery code
    QByteArray recoveryWrapped; // empty without a recovery code
    friend bool operator==(const LockHeader&, const LockHeader&) = default;
};

// The header as stored, ending in a checksum of everything before it, so that a damaged header
// is told from a wrong password.
QByteArray storedHeader(const LockHeader& header);
// Nothing when the bytes are not a whole, undamaged header.
std::optional<LockHeader> readStoredHeader(const QByteArray& stored);

// A recovery code: 128 random bits, shown once as eight groups of five digits for a parent to
// keep, and typed back the same way.
struct RecoveryCode {
    GuardedBytes bits;
};
std::optional<RecoveryCode> newRecoveryCode();
// "01234 56789 …": eight groups of five digits, each group two bytes of the code.
QString recoveryCodeText(const RecoveryCode& code);
// Reads a typed code; blanks, dashes and full-width digits are allowed between and in groups.
// Nothing when it is not forty digits of eight valid groups.
std::optional<RecoveryCode> readRecoveryCode(const QString& typed);

// How an attempt to open a book's key went.
enum class UnlockOutcome {
    Done,
    WrongSecret, // the header is whole, but the password or code does not open it (a header
                 // that is not whole never gets here: readStoredHeader refuses it)
    Unavailable, // libsodium is missing, or there was no memory
};
struct UnlockedBook;

// The data key of an unlocked book, in guarded memory; every field of every entry is sealed
// with it. Dropped (and wiped) with the object.
class BookKey {
  public:
    // A fresh random key; nothing when libsodium cannot be used.
    static std::optional<BookKey> create();

    // The header that opens this key with the password (UTF-8) and, when given, the recovery
    // code too. Empty salt on failure (no memory).
    LockHeader lock(const QByteArray& password, KdfCost cost,
                    const RecoveryCode* recovery = nullptr) const;
    // The same key under a new password: a new salt and wrapping; the recovery copy stays.
    LockHeader relock(const LockHeader& old, const QByteArray& password, KdfCost cost) const;

    static UnlockedBook unlock(const LockHeader& header, const QByteArray& password);
    static UnlockedBook unlockWithRecovery(const LockHeader& header, const RecoveryCode& code);

    // A field's text sealed for the record and field it belongs to: a fresh random nonce and
    // the ciphertext with its tag. Sealed bytes moved to another record or field do not open.
    QByteArray seal(QByteArrayView plain, qint64 record, int field) const;
    std::optional<QByteArray> open(QByteArrayView sealed, qint64 record, int field) const;

    // Only for what opens it: a key made of unwrapped bytes.
    static BookKey fromUnwrapped(GuardedBytes key) { return BookKey(std::move(key)); }

  private:
    explicit BookKey(GuardedBytes key) : key_(std::move(key)) {}
    GuardedBytes key_;
};

struct UnlockedBook {
    UnlockOutcome outcome = UnlockOutcome::Unavailable;
    std::optional<BookKey> key;
};

} // namespace wendlow
