/*
 * Tests the greetings at two levels. First the free functions that build the text: greetingWord
 * picks a word from the hour, and mainGreetingText and pastEntriesGreetingText join it with the
 * owner, the book and the count. Then the running program's two labels, one in the main window and
 * one in the past-entries window, at start, on timer ticks, and after the fixture's clock or the
 * book's owner changes. Last, GreetingLabel's shortening, which keeps the count visible when the
 * line is too wide. Setting the clock through start's .now or fx.clock fixes the hour, so each
 * expected word is known.
 */
#include "greeting_label.h"
#include "greetings.h"
#include "program_fixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

// Lets Text be a QTest data column for greetingTexts.
Q_DECLARE_METATYPE(wendlow::Text)

namespace {

// The fixed ending that follows the owner in the main window's greeting.
const char* const kTail = "。今天我们又将记录你的心情！想查看以前的日记双击左边的日记就可以了！";

// Owner, book and count, in the order Greeted takes them.
Greeted greetedOf(const char* owner, const char* book, const char* count) {
    return {gbk(owner), gbk(book), gbk(count)};
}

// Gives the current book a new owner, as the book information window does.
bool renameOwner(ProgramFixture& fx, const Text& owner) {
    BookRecord book = fx.book().record();
    book.owner = owner;
    return BookRegistry(fx.context()).updateBook(fx.book().position(), book) ==
               RegistryResult::Ok &&
           fx.book().reload();
}

// Looked up by object name; the tests use the result without a null check, so a renamed label
// fails by crashing.
QLabel* mainLabel(ProgramFixture& fx) {
    return fx.main().findChild<QLabel*>(QStringLiteral("标签_开始信息"));
}

QLabel* pastLabel(ProgramFixture& fx) {
    return fx.pastEntries()->findChild<QLabel*>(QStringLiteral("标签1"));
}

} // namespace

class TestGreetings : public QObject {
    Q_OBJECT

  private slots:
    void greetingWordByHour_data();
    void greetingWordByHour();
    void greetingTexts_data();
    void greetingTexts();
    void pastEntriesTextBytes();
    void windowsGreetAtStart_data();
    void windowsGreetAtStart();
    void sixOClockSaysGoodMorning();
    void pastEntriesCountStaysVisible_data();
    void pastEntriesCountStaysVisible();
};

// Hour 6 is the only "早上" hour, 12 the only "中午" and 19 the only "傍晚"; the empty-word branch of
// the test is not reached by any row here.
void TestGreetings::greetingWordByHour_data() {
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("word"); // empty: no greeting at all
    // Written out hour by hour, so that the overlapping rules are checked at every edge.
    const char* const words[24] = {
        "凌晨", "凌晨", "凌晨", "凌晨", "凌晨", "凌晨", "早上", "上午",
        "上午", "上午", "上午", "上午", "中午", "下午", "下午", "下午",
        "下午", "下午", "下午", "傍晚", "晚上", "晚上", "晚上", "晚上",
    };
    for (int hour = 0; hour < 24; ++hour) {
        QTest::addRow("%02d h", hour) << hour << QString::fromUtf8(words[hour]);
    }
}

void TestGreetings::greetingWordByHour() {
    QFETCH(int, hour);
    QFETCH(QString, word);
    // std::nullopt means no greeting for that hour; otherwise the word comes with "好啊，" already
    // attached.
    const std::optional<Text> actual = greetingWord(hour);
    if (word.isEmpty()) {
        QVERIFY(!actual);
        return;
    }
    QVERIFY(actual);
    QCOMPARE(*actual, fromUnicode(word + QStringLiteral("好啊，")));
}

void TestGreetings::greetingTexts_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<Text>("mainText");
    QTest::addColumn<Text>("pastText");
    QTest::newRow("owner 小小主人")
        << QStringLiteral("小小主人")
        << gbk("上午好啊，小小主人。今天我们又将记录你的心情！想查看以前的日记双击左边的日记就可以"
               "了！")
        << gbk("上午好啊，小小主人！你在<《开心假期》日记本中写了3篇日记啦！");
    // An empty owner leaves nothing between the word and the punctuation that follows it.
    QTest::newRow("empty owner")
        << QString()
        << gbk("上午好啊，。今天我们又将记录你的心情！想查看以前的日记双击左边的日记就可以了！")
        << gbk("上午好啊，！你在<《开心假期》日记本中写了3篇日记啦！");
}

void TestGreetings::greetingTexts() {
    QFETCH(QString, owner);
    QFETCH(Text, mainText);
    QFETCH(Text, pastText);
    const Greeted greeted = greetedOf(owner.toUtf8().constData(), "开心假期", "3");
    // The main text takes the word, the owner and the tail; the past-entries text takes the word
    // and the whole Greeted.
    QCOMPARE(mainGreetingText(gbk("上午好啊，"), greeted.owner, gbk(kTail)), mainText);
    QCOMPARE(pastEntriesGreetingText(gbk("上午好啊，"), greeted), pastText);
}

void TestGreetings::pastEntriesTextBytes() {
    // The fragment before the book name is an ASCII "<" followed by the full-width title mark.
    const Text expected = QByteArray::fromHex("cfc2cee7bac3b0a1a3ac"         // 下午好啊，
                                              "d0a1d0a1d6f7c8cb"             // 小小主人
                                              "a3a1c4e3d4da3ca1b6"           // ！你在<《
                                              "bfaad0c4bcd9c6da"             // 开心假期
                                              "a1b7c8d5bcc7b1bed6d0d0b4c1cb" // 》日记本中写了
                                              "33"                           // 3
                                              "c6aac8d5bcc7c0b2a3a1");       // 篇日记啦！
    // The word comes from greetingWord(15), so hour choice and assembly are checked together
    // against fixed bytes.
    const std::optional<Text> word = greetingWord(15);
    QVERIFY(word);
    QCOMPARE(pastEntriesGreetingText(*word, greetedOf("小小主人", "开心假期", "3")), expected);
}

void TestGreetings::windowsGreetAtStart_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("word");
    QTest::newRow("09:30") << QTime(9, 30) << QStringLiteral("上午好啊，");
    QTest::newRow("12:00") << QTime(12, 0) << QStringLiteral("中午好啊，");
    // One second before 13:00 is still noon; the next row shows the switch at 13:00 exactly.
    QTest::newRow("12:59") << QTime(12, 59, 59) << QStringLiteral("中午好啊，");
    QTest::newRow("13:00") << QTime(13, 0) << QStringLiteral("下午好啊，");
    QTest::newRow("19:15") << QTime(19, 15) << QStringLiteral("傍晚好啊，");
    QTest::newRow("20:00") << QTime(20, 0) << QStringLiteral("晚上好啊，");
    QTest::newRow("23:59") << QTime(23, 59) << QStringLiteral("晚上好啊，");
    QTest::newRow("00:00") << QTime(0, 0) << QStringLiteral("凌晨好啊，");
    QTest::newRow("05:59") << QTime(5, 59) << QStringLiteral("凌晨好啊，");
}

void TestGreetings::windowsGreetAtStart() {
    QFETCH(QTime, time);
    QFETCH(QString, word);
    ProgramFixture fx;
    QVERIFY(fx.start({.now = QDateTime(QDate(2010, 7, 20), time)}));
    // Both lines are there before the first timer tick.
    QCOMPARE(mainLabel(fx)->text(), word + QStringLiteral("小小主人") + QString::fromUtf8(kTail));
    // A fresh fixture's book has no entries, so the count reads 0.
    QCOMPARE(pastLabel(fx)->text(),
             word + QStringLiteral("小小主人！你在<《开心假期》日记本中写了0篇日记啦！"));
}

void TestGreetings::sixOClockSaysGoodMorning() {
    ProgramFixture fx;
    // Half past six falls in the only "早上" hour.
    QVERIFY(fx.start({.now = QDateTime(QDate(2010, 7, 20), QTime(6, 30))}));
    const QString mainAtSix = QStringLiteral("早上好啊，小小主人") + QString::fromUtf8(kTail);
    const QString pastAtSix =
        QStringLiteral("早上好啊，小小主人！你在<《开心假期》日记本中写了0篇日记啦！");
    QCOMPARE(mainLabel(fx)->text(), mainAtSix);
    QCOMPARE(pastLabel(fx)->text(), pastAtSix);

    // A tick of each timer at 6 o'clock keeps the morning's words.
    auto* mainTimer = fx.main().findChild<QTimer*>(QStringLiteral("时钟1"));
    auto* pastTimer = fx.pastEntries()->findChild<QTimer*>(QStringLiteral("时钟1"));
    QVERIFY(mainTimer && pastTimer);
    QVERIFY(mainTimer->isActive() && pastTimer->isActive());
    QSignalSpy mainTicks(mainTimer, &QTimer::timeout);
    QSignalSpy pastTicks(pastTimer, &QTimer::timeout);
    // Waits up to 10 s for at least one tick of each timer; the texts must not change at that
    // tick.
    QTRY_VERIFY_WITH_TIMEOUT(!mainTicks.isEmpty() && !pastTicks.isEmpty(), 10000);
    QCOMPARE(mainLabel(fx)->text(), mainAtSix);
    QCOMPARE(pastLabel(fx)->text(), pastAtSix);

    // The labels change only when a timer next fires, so the checks below poll.
    fx.clock.set(QDateTime(QDate(2010, 7, 20), QTime(7, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(mainLabel(fx)->text(),
                              QStringLiteral("上午好啊，小小主人") + QString::fromUtf8(kTail),
                              10000);
    QTRY_COMPARE_WITH_TIMEOUT(
        pastLabel(fx)->text(),
        QStringLiteral("上午好啊，小小主人！你在<《开心假期》日记本中写了0篇日记啦！"), 10000);

    // The timers read the program state on every tick.
    QVERIFY(renameOwner(fx, gbk("小明")));
    QTRY_COMPARE_WITH_TIMEOUT(mainLabel(fx)->text(),
                              QStringLiteral("上午好啊，小明") + QString::fromUtf8(kTail), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(
        pastLabel(fx)->text(),
        QStringLiteral("上午好啊，小明！你在<《开心假期》日记本中写了0篇日记啦！"), 10000);
}

void TestGreetings::pastEntriesCountStaysVisible_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("count");

    QTest::newRow("no entries") << QStringLiteral("小小主人") << QStringLiteral("开心假期")
                                << QStringLiteral("0");
    QTest::newRow("10 entries") << QStringLiteral("小小主人") << QStringLiteral("开心假期")
                                << QStringLiteral("10");
    QTest::newRow("long book name") << QStringLiteral("小小主人")
                                    << QStringLiteral("我的第一本寒假日记") << QStringLiteral("2");
    QTest::newRow("10000 entries")
        << QStringLiteral("小小主人") << QStringLiteral("开心假期") << QStringLiteral("10000");
    QTest::newRow("short names") << QStringLiteral("小明") << QStringLiteral("夏天")
                                 << QStringLiteral("3");
    // Names as long as the registry keeps them, 20 bytes each.
    QTest::newRow("long owner and book")
        << QStringLiteral("一二三四五六七八九十") << QStringLiteral("甲乙丙丁戊己庚辛壬癸")
        << QStringLiteral("12345");
}

// However long the names and the count, the label draws the count and its "！": the book's name
// is shortened first. Its text stays the whole greeting.
void TestGreetings::pastEntriesCountStaysVisible() {
    QFETCH(QString, owner);
    QFETCH(QString, book);
    QFETCH(QString, count);

    ProgramFixture fx;
    // The hour is fixed, but the greeting under test is set directly by showGreeting below.
    QVERIFY(fx.start({.welcomeHidden = true, .now = QDateTime(QDate(2010, 7, 20), QTime(15, 0))}));
    auto* label = qobject_cast<GreetingLabel*>(pastLabel(fx));
    QVERIFY(label);
    // The label's text holds the whole greeting; shownText() is what is drawn.
    label->showGreeting(gbk("下午好啊，"),
                        {fromUnicode(owner), fromUnicode(book), fromUnicode(count)});
    const QString whole = QStringLiteral("下午好啊，") + owner + QStringLiteral("！你在<《") +
                          book + QStringLiteral("》日记本中写了") + count +
                          QStringLiteral("篇日记啦！");
    QCOMPARE(label->text(), whole);
    const QString shown = label->shownText();
    const int width = label->contentsRect().width();
    // The drawn line must fit the label's contents rect.
    QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= width, qPrintable(shown));
    QVERIFY2(
        shown.endsWith(QStringLiteral("》日记本中写了") + count + QStringLiteral("篇日记啦！")),
        qPrintable(shown));
    QVERIFY(shown.startsWith(QStringLiteral("下午好啊，")));
    const bool fitsWhole = label->fontMetrics().horizontalAdvance(whole) <= width;
    // The line is shortened exactly when the whole greeting would not fit.
    QCOMPARE(shown == whole, fitsWhole);
    if (!fitsWhole) {
        // The book's name gave way first; the owner's only when the book's alone was not enough.
        QVERIFY2(shown.contains(QStringLiteral("…》")), qPrintable(shown));
        QCOMPARE(label->toolTip(), whole);
    }
    // What is drawn is the shortened line, exactly as a plain label shows it.
    QLabel plain(shown);
    plain.setFont(label->font());
    plain.resize(label->size());
    QCOMPARE(label->grab().toImage().convertToFormat(QImage::Format_RGB32),
             plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TestGreetings)
#include "tst_greetings.moc"
