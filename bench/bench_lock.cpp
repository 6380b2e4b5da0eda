// The lock's costs: calibrating Argon2id when a lock is set, unlocking with the calibrated cost
// (design target: under 0.8 s with a 10,000-entry book, which unlocking does not read), changing
// the password (only the key is wrapped again), and sealing and opening one entry's fields.

#include "bench_support.h"
#include "book_key.h"

#include <QCoreApplication>

using namespace wendlow;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!cryptoReady()) {
        std::printf("libsodium cannot be used\n");
        return 1;
    }
    KdfCost cost;
    bench::measure("calibrateCost (aim: 500 ms)", 3,
                   [&] { cost = calibrateCost(std::chrono::milliseconds(500)); });
    std::printf("calibrated: %llu passes over %llu MiB\n", cost.passes, cost.memoryBytes >> 20);

    const std::optional<BookKey> key = BookKey::create();
    const std::optional<RecoveryCode> code = newRecoveryCode();
    LockHeader header;
    bench::measure("lock (password and recovery code)", 3,
                   [&] { header = key->lock(QByteArrayLiteral("xiaoming2015"), cost, &*code); });
    bench::measure("unlock with the password", 5,
                   [&] { (void)BookKey::unlock(header, QByteArrayLiteral("xiaoming2015")); });
    bench::measure("unlock with a wrong password", 3,
                   [&] { (void)BookKey::unlock(header, QByteArrayLiteral("xiaoming2016")); });
    bench::measure("relock (change the password)", 3,
                   [&] { header = key->relock(header, QByteArrayLiteral("new"), cost); });

    const DiaryEntry entry = bench::sampleEntry(1);
    bench::measure("seal and open one entry's five fields", 1000, [&] {
        int field = 1;
        for (const EntryFieldSpec& row : entrySchema()) {
            const QByteArray sealed = key->seal(entry.*row.text, 77, field);
            (void)key->open(sealed, 77, field++);
        }
    });
    return 0;
}
