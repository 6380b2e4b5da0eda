#include "data_folder.h"
#include "test_support.h"

#include <QtTest>

#include <sys/stat.h>

using namespace wendlow;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

bool makeFile(const QString& path, int mode) {
    return writeFile(path, "x") && chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool makeDir(const QString& path, int mode) {
    return QDir().mkpath(path) && chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class TestDataFolder : public QObject {
    Q_OBJECT

  private slots:
    void choice_data();
    void choice();
    void madeWithMissingParents();
    void notMadeUnderAFile();
    void diaryIsMadePrivate_data();
    void diaryIsMadePrivate();
};

void TestDataFolder::choice_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<bool>("programHasDiary");
    // Relative to the temporary root; "PROGRAM" is the executable's folder.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("besideProgram");

    QTest::newRow("default: ~/.local/share/wendlow")
        << QString() << QString() << false << u"home/.local/share/wendlow"_s << false;
    QTest::newRow("$XDG_DATA_HOME")
        << QString() << u"@/xdg"_s << false << u"xdg/wendlow"_s << false;
    QTest::newRow("a relative $XDG_DATA_HOME is ignored")
        << QString() << u"xdg"_s << false << u"home/.local/share/wendlow"_s << false;
    QTest::newRow("a diary beside the program stays there")
        << QString() << u"@/xdg"_s << true << u"PROGRAM"_s << true;
    QTest::newRow("--data-dir first")
        << u"@/mine/diary"_s << u"@/xdg"_s << true << u"mine/diary"_s << false;
    QTest::newRow("a relative --data-dir is taken from the working folder")
        << u"sub/../diary"_s << QString() << false << u"work/diary"_s << false;
    QTest::newRow("--data-dir naming the program's folder")
        << u"@/PROGRAM/"_s << QString() << false << u"PROGRAM"_s << true;
}

void TestDataFolder::choice() {
    QFETCH(QString, requested);
    QFETCH(QString, xdgDataHome);
    QFETCH(bool, programHasDiary);
    QFETCH(QString, expected);
    QFETCH(bool, besideProgram);

    TempDir root;
    const auto at = [&root](QString text) { return text.replace(u"@"_s, root.path()); };
    QVERIFY(QDir().mkpath(root.path(u"PROGRAM"_s)));
    QVERIFY(QDir().mkpath(root.path(u"work"_s)));
    if (programHasDiary) {
        QVERIFY(QDir().mkpath(root.path(u"PROGRAM/DATEINI"_s)));
    } else {
        // A file of that name is no diary.
        QVERIFY(writeFile(root.path(u"PROGRAM/DATEINI"_s), "x"));
    }
    const FolderPlaces places{at(requested), root.path(u"work"_s), root.path(u"PROGRAM"_s),
                              at(xdgDataHome), root.path(u"home"_s)};
    const DataFolder folder = chooseDataFolder(places);
    QCOMPARE(folder.path, root.path(expected));
    QCOMPARE(folder.besideProgram, besideProgram);
}

void TestDataFolder::madeWithMissingParents() {
    TempDir root;
    const QString path = root.path(u"a/b/日记"_s);
    QVERIFY(makeDataFolder(path));
    QVERIFY(QFileInfo(path).isDir());
    // Made again: already there.
    QVERIFY(makeDataFolder(path));
}

void TestDataFolder::notMadeUnderAFile() {
    TempDir root;
    QVERIFY(writeFile(root.path(u"file"_s), "x"));
    QVERIFY(!makeDataFolder(root.path(u"file/diary"_s)));
    QVERIFY(!makeDataFolder(root.path(u"file"_s)));
}

// An existing diary made while files were 0644 and folders 0755 (or any other open modes):
// everything of the diary loses the group's and the others' rights, the user's stay.
void TestDataFolder::diaryIsMadePrivate_data() {
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<bool>("givenAsLink");
    QTest::newRow("a folder of its own") << false << false;
    QTest::newRow("the program's folder") << true << false;
    // --data-dir naming a link: the folder it names is the diary's, and is made private.
    QTest::newRow("a folder of its own, given as a link") << false << true;
}

void TestDataFolder::diaryIsMadePrivate() {
    QFETCH(bool, besideProgram);
    QFETCH(bool, givenAsLink);
    TempDir root;
    const QString dir = root.path(u"data"_s);
    const auto at = [&dir](const char* relative) {
        return dir + u"/"_s + QString::fromUtf8(relative);
    };

    QVERIFY(makeDir(dir, 0755));
    QVERIFY(makeDir(at("DATEINI"), 0755));
    QVERIFY(makeFile(at("DATEINI/Inf.edb"), 0644));
    QVERIFY(makeFile(at("DATEINI/Inf.ini"), 0666));
    QVERIFY(makeFile(at("DATEINI/em.edb"), 0604));
    QVERIFY(makeDir(at("DATEINI/old"), 0775));
    QVERIFY(makeFile(at("DATEINI/old/Inf.edb.damaged-20100214-090507"), 0644));
    QVERIFY(makeDir(at("开心假期"), 0755));
    QVERIFY(makeFile(at("开心假期/Diary.edb"), 0644));
    QVERIFY(makeFile(at("开心假期/Diary.edb-journal"), 0644));
    // A read-only file stays read-only: only rights are taken away.
    QVERIFY(makeFile(at("开心假期/read-only"), 0444));
    QVERIFY(makeFile(at("wendlow.lock"), 0644));
    // Not the diary's: a folder without Diary.edb, the program, a link out of the folder.
    QVERIFY(makeDir(at("photos"), 0755));
    QVERIFY(makeFile(at("photos/a.png"), 0644));
    QVERIFY(makeFile(at("wendlow"), 0755));
    QVERIFY(makeFile(root.path(u"outside"_s), 0644));
    QVERIFY(QFile::link(root.path(u"outside"_s), at("DATEINI/link")));
    QVERIFY(QFile::link(root.path(u"outside"_s), at("开心假期/link")));

    QVERIFY(QFile::link(dir, root.path(u"link"_s)));
    makeDiaryPrivate({givenAsLink ? root.path(u"link"_s) : dir, besideProgram});

    const QList<std::pair<const char*, int>> expected = {
        {"DATEINI", 0700},
        {"DATEINI/Inf.edb", 0600},
        {"DATEINI/Inf.ini", 0600},
        {"DATEINI/em.edb", 0600},
        {"DATEINI/old", 0700},
        {"DATEINI/old/Inf.edb.damaged-20100214-090507", 0600},
        {"开心假期", 0700},
        {"开心假期/Diary.edb", 0600},
        {"开心假期/Diary.edb-journal", 0600},
        {"开心假期/read-only", 0400},
        {"wendlow.lock", 0600},
        {"photos", 0755},
        {"photos/a.png", 0644},
        {"wendlow", 0755},
    };
    for (const auto& [relative, mode] : expected) {
        QCOMPARE_EQ(modeOf(at(relative)), mode);
    }
    QCOMPARE_EQ(modeOf(dir), besideProgram ? 0755 : 0700);
    QCOMPARE_EQ(modeOf(root.path(u"outside"_s)), 0644);
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_data_folder.moc"
