// The loading common to libcurl, libmpg123 and SDL2, shown on the C maths library: loaded once
// whichever thread asks first, set up once, undone only after a set-up that worked, and a
// failure answered the same for ever after.

#include "loaded_library.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace wendlow;

namespace {

std::atomic<int> setUps{0};
std::atomic<int> tearDowns{0};
bool setUpWorks = true;
const char* symbol = "cos";

struct MathsApi {
    double (*cosine)(double) = nullptr;

    bool resolve(const SharedLibrary& library) { return library.resolve(cosine, symbol); }
    bool setUp() const {
        ++setUps;
        return setUpWorks;
    }
    void tearDown() const { ++tearDowns; }
};

// Without set-up and tear-down.
struct PlainMathsApi {
    double (*cosine)(double) = nullptr;

    bool resolve(const SharedLibrary& library) { return library.resolve(cosine, "cos"); }
};

} // namespace

class TestLoadedLibrary : public QObject {
    Q_OBJECT

  private slots:
    void loadsOnceOnFirstUse_data();
    void loadsOnceOnFirstUse();
    void setUpIsOptional();
};

void TestLoadedLibrary::loadsOnceOnFirstUse_data() {
    QTest::addColumn<QByteArray>("soname");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<bool>("setUpOk");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<int>("setUpRuns");

    QTest::newRow("installed") << QByteArray("libm.so.6") << QByteArray("cos") << true << true << 1;
    QTest::newRow("set-up fails") << QByteArray("libm.so.6") << QByteArray("cos") << false << false
                                  << 1;
    QTest::newRow("not installed")
        << QByteArray("libwendlow-no-such-library.so.1") << QByteArray("cos") << true << false << 0;
    QTest::newRow("function missing")
        << QByteArray("libm.so.6") << QByteArray("wendlow_no_such_function") << true << false << 0;
}

void TestLoadedLibrary::loadsOnceOnFirstUse() {
    QFETCH(QByteArray, soname);
    QFETCH(QByteArray, function);
    QFETCH(bool, setUpOk);
    QFETCH(bool, usable);
    QFETCH(int, setUpRuns);

    setUps = 0;
    tearDowns = 0;
    setUpWorks = setUpOk;
    symbol = function.constData();
    {
        LoadedLibrary<MathsApi> library(soname.constData());
        QCOMPARE(setUps.load(), 0); // nothing before the first use

        // Many threads ask at once; all get the same answer.
        std::vector<const MathsApi*> answers(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < answers.size(); ++i) {
            threads.emplace_back([&library, &answers, i] { answers[i] = library.api(); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const MathsApi* api : answers) {
            QCOMPARE(api, answers.front());
        }
        QCOMPARE(answers.front() != nullptr, usable);
        if (usable) {
            QCOMPARE(answers.front()->cosine(0.0), 1.0);
        }

        // Asked again, with the set-up now able to work: no second try.
        setUpWorks = true;
        QCOMPARE(library.api(), answers.front());
        QCOMPARE(setUps.load(), setUpRuns);
        QCOMPARE(tearDowns.load(), 0);
    }
    QCOMPARE(tearDowns.load(), usable ? 1 : 0);
}

void TestLoadedLibrary::setUpIsOptional() {
    LoadedLibrary<PlainMathsApi> library("libm.so.6");
    const PlainMathsApi* api = library.api();
    QVERIFY(api);
    QCOMPARE(api->cosine(0.0), 1.0);
}

QTEST_GUILESS_MAIN(TestLoadedLibrary)
#include "tst_loaded_library.moc"
