#include "program_dir.h"
#include "program_settings.h"
#include "settings.h"

#include <QDir>
#include <QtTest>

#include <functional>

using namespace wendlow;
using namespace wendlow::test;

namespace {

using Change = std::function<bool(ProgramSettings&)>;
using Read = std::function<Text(const ProgramSettings&)>;

// A flag as the files spell it.
Text flag(bool value) {
    return value ? gbk("真") : gbk("假");
}

// The file's lines without their line ends.
QList<QByteArray> lines(const QString& path) {
    QList<QByteArray> out;
    for (QByteArray line : readFile(path).split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (!line.isEmpty()) {
            out.append(line);
        }
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Read)

class TestProgramSettings : public QObject {
    Q_OBJECT

  private slots:
    void writesTheKnownKeys_data();
    void writesTheKnownKeys();
    void onlyTheTrueTextIsTrue_data();
    void onlyTheTrueTextIsTrue();
    void nothingIsWrittenWithoutTheFolder();
};

void TestProgramSettings::writesTheKnownKeys_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<Read>("read");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("line");

    const QString inf = QStringLiteral("Inf.ini");
    const QString date = QStringLiteral("Date.ini");
    const Read welcomeHidden = [](const ProgramSettings& s) { return flag(s.welcomeHidden()); };
    const Read owner = [](const ProgramSettings& s) { return s.rememberedOwner(); };
    QTest::newRow("welcome hidden")
        << Change([](ProgramSettings& s) { return s.setWelcomeHidden(true); }) << welcomeHidden
        << inf << "xuanzhong=" + gbk("真");
    QTest::newRow("welcome shown")
        << Change([](ProgramSettings& s) { return s.setWelcomeHidden(false); }) << welcomeHidden
        << inf << "xuanzhong=" + gbk("假");
    QTest::newRow("local version")
        << Change([](ProgramSettings& s) { return s.writeLocalVersion(); })
        << Read([](const ProgramSettings& s) { return s.version(); }) << inf
        << QByteArray("banben=1.0");
    QTest::newRow("remember the name")
        << Change([](ProgramSettings& s) { return s.setRememberName(true); })
        << Read([](const ProgramSettings& s) { return flag(s.rememberName()); }) << date
        << "JiLu=" + gbk("真");
    QTest::newRow("owner") << Change([](ProgramSettings& s) {
        return s.setRememberedOwner(gbk("小明"));
    }) << owner << date << "Name=" + gbk("小明");
    QTest::newRow("empty owner") << Change([](ProgramSettings& s) {
        return s.setRememberedOwner(Text());
    }) << owner << date << QByteArray("Name=");
}

// Each setting goes to its own key of its own file, and reads back as it was written.
void TestProgramSettings::writesTheKnownKeys() {
    QFETCH(Change, change);
    QFETCH(Read, read);
    QFETCH(QString, file);
    QFETCH(QByteArray, line);

    ProgramDir dir;
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    ProgramSettings settings(dir.context());
    QVERIFY(change(settings));
    QCOMPARE(filesIn(dir.path(QStringLiteral("DATEINI"))), QStringList{file});
    QCOMPARE(lines(dir.path(QStringLiteral("DATEINI/") + file)),
             (QList<QByteArray>{"[Infor]", line}));
    QCOMPARE(read(ProgramSettings(dir.context())), line.mid(line.indexOf('=') + 1));
}

void TestProgramSettings::onlyTheTrueTextIsTrue_data() {
    QTest::addColumn<std::optional<QByteArray>>("stored");
    QTest::addColumn<bool>("set");

    QTest::newRow("真") << std::optional<QByteArray>(gbk("真")) << true;
    QTest::newRow("假") << std::optional<QByteArray>(gbk("假")) << false;
    QTest::newRow("empty") << std::optional<QByteArray>(QByteArray()) << false;
    QTest::newRow("missing") << std::optional<QByteArray>() << false;
    QTest::newRow("true in English") << std::optional<QByteArray>("true") << false;
    QTest::newRow("真的") << std::optional<QByteArray>(gbk("真的")) << false;
}

void TestProgramSettings::onlyTheTrueTextIsTrue() {
    QFETCH(std::optional<QByteArray>, stored);
    QFETCH(bool, set);

    ProgramDir dir;
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("DATEINI"))));
    if (stored) {
        QVERIFY(writeSetting(dir.path(QStringLiteral("DATEINI/Inf.ini")), "Infor", "xuanzhong",
                             *stored));
        QVERIFY(
            writeSetting(dir.path(QStringLiteral("DATEINI/Date.ini")), "Infor", "JiLu", *stored));
    }
    const ProgramSettings settings(dir.context());
    QCOMPARE(settings.welcomeHidden(), set);
    QCOMPARE(settings.rememberName(), set);
}

// A failed write is answered as such, and leaves nothing behind.
void TestProgramSettings::nothingIsWrittenWithoutTheFolder() {
    ProgramDir dir;
    ProgramSettings settings(dir.context());
    QVERIFY(!settings.setWelcomeHidden(true));
    QVERIFY(!settings.writeLocalVersion());
    QVERIFY(!settings.setRememberName(true));
    QVERIFY(!settings.setRememberedOwner(gbk("小明")));
    QVERIFY(treeOf(dir.path()).isEmpty());
    QVERIFY(!settings.welcomeHidden());
    QVERIFY(settings.version().isEmpty());
    QVERIFY(!settings.rememberName());
    QVERIFY(settings.rememberedOwner().isEmpty());
}

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_program_settings.moc"
