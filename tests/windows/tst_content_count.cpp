/*
 * Tests the character count shown under the diary editor: the label text that countLabelText
 * builds from a Chinese-character count, an all-character count and an optional daily goal; the
 * label on the main window following typing, pasting, clearing and book switches without moving;
 * and the main window's ContentCounter matching a full recount with countText after each kind of
 * edit. Every test starts its own program through the Program helper with the welcome hidden and
 * finds the editor and label by object name.
 */
#include "content_counter.h"
#include "program_fixture.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>

using namespace wendlow;
using namespace wendlow::test;

namespace {

struct Program {
    ProgramFixture fx;
    bool started = false;

    explicit Program(const std::vector<BookRecord>& books = {}) {
        // The constructor records whether the fixture started, so every test must check started
        // before touching the widgets.
        started = fx.start({.welcomeHidden = true, .books = books});
    }
    QPlainTextEdit* content() {
        // Both widgets are looked up by object name and come back null if missing, which
        // followsTyping checks before use.
        return fx.main().findChild<QPlainTextEdit*>(QStringLiteral("Text_内容"));
    }
    QLabel* count() { return fx.main().findChild<QLabel*>(QStringLiteral("标签_字数")); }
};

} // namespace

class TestContentCount : public QObject {
    Q_OBJECT

  private slots:
    void labelText_data();
    void labelText();
    void followsTyping();
    void followsTheBooksGoal();
    void staysRightThroughEveryKindOfEdit();
};

void TestContentCount::labelText_data() {
    QTest::addColumn<qint64>("chinese");
    QTest::addColumn<qint64>("all");
    QTest::addColumn<int>("goal");
    QTest::addColumn<QString>("text");

    // A goal of 0 or below leaves out the goal part, and a goal stays shown after the count has
    // passed it.
    QTest::newRow("no goal") << qint64(123) << qint64(456) << 0
                             << QStringLiteral("汉字 123 · 共 456 字");
    QTest::newRow("a goal") << qint64(120) << qint64(150) << 300
                            << QStringLiteral("汉字 120 · 共 150 字 / 目标 300");
    QTest::newRow("past the goal")
        << qint64(400) << qint64(420) << 300 << QStringLiteral("汉字 400 · 共 420 字 / 目标 300");
    QTest::newRow("a negative goal is none")
        << qint64(0) << qint64(0) << -5 << QStringLiteral("汉字 0 · 共 0 字");
}

void TestContentCount::labelText() {
    QFETCH(qint64, chinese);
    QFETCH(qint64, all);
    QFETCH(int, goal);
    QFETCH(QString, text);
    QCOMPARE(countLabelText({chinese, all}, goal), text);
}

// Typed keys, pasted text and a cleared editor all reach the label; while the pupil keeps on
// typing the count still follows, and the label keeps its place and size whatever it says.
void TestContentCount::followsTyping() {
    Program p;
    QVERIFY(p.started);
    QVERIFY(p.content() && p.count());
    const QRect place = p.count()->geometry();
    QCOMPARE(p.count()->text(), QStringLiteral("汉字 0 · 共 0 字"));

    p.content()->setFocus();
    QTest::keyClicks(p.content(), QStringLiteral("ab"));
    // Typed "ab" plus the pasted line give 9 in all (2 letters, 5 Chinese characters, 2
    // punctuation marks) and 5 Chinese; the newline counts in neither.
    p.content()->insertPlainText(QStringLiteral("，今天下雪了！\n"));
    // QTRY_COMPARE waits and retries, since the label may update some time after the edit.
    QTRY_COMPARE(p.count()->text(), QStringLiteral("汉字 5 · 共 9 字"));

    // A key every 30 ms for a second: the label moves on before the typing stops.
    QElapsedTimer typing;
    typing.start();
    // before is the text as typing begins; a change seen at any point in the second counts.
    QString before = p.count()->text();
    bool movedWhileTyping = false;
    while (typing.elapsed() < 1000) {
        QTest::keyClicks(p.content(), QStringLiteral("x"));
        QTest::qWait(30);
        movedWhileTyping = movedWhileTyping || p.count()->text() != before;
    }
    QVERIFY(movedWhileTyping);

    // A 100000-character text checks that a much longer label keeps the same geometry.
    p.content()->setPlainText(QStringLiteral("字").repeated(100000));
    QTRY_COMPARE(p.count()->text(), QStringLiteral("汉字 100000 · 共 100000 字"));
    QCOMPARE(p.count()->geometry(), place);

    p.fx.main().clearEditor();
    QTRY_COMPARE(p.count()->text(), QStringLiteral("汉字 0 · 共 0 字"));
    QCOMPARE(p.count()->geometry(), place);
}

// The goal is the current book's: another book brings its own.
void TestContentCount::followsTheBooksGoal() {
    BookRecord winter{gbk("寒假"), gbk("小明"), Text(), 31, Text()};
    // Only this second book has a goal; opening it adds the goal to the label, and opening book 0
    // again drops it while the counts of the text still in the editor stay.
    winter.dailyGoal = 300;
    Program p({winter});
    QVERIFY(p.started);
    QCOMPARE(p.count()->text(), QStringLiteral("汉字 0 · 共 0 字"));
    QVERIFY(p.fx.book().open(1));
    QCOMPARE(p.count()->text(), QStringLiteral("汉字 0 · 共 0 字 / 目标 300"));
    p.content()->setPlainText(QStringLiteral("我的寒假"));
    QTRY_COMPARE(p.count()->text(), QStringLiteral("汉字 4 · 共 4 字 / 目标 300"));
    QVERIFY(p.fx.book().open(0));
    QCOMPARE(p.count()->text(), QStringLiteral("汉字 4 · 共 4 字"));
}

// Each paragraph keeps its own count: after every kind of edit the total is what counting the
// whole text gives, and so is the label.
void TestContentCount::staysRightThroughEveryKindOfEdit() {
    Program p;
    QVERIFY(p.started);
    QPlainTextEdit* box = p.content();
    ContentCounter* counter = p.fx.main().contentCounter();
    QVERIFY(counter);
    // Both ends are clamped to characterCount() - 1, the last valid position, so a range such as
    // (0, 1000) selects to the end of whatever text is there.
    const auto cursorAt = [box](int from, int to) {
        QTextCursor cursor(box->document());
        cursor.setPosition(std::min(from, box->document()->characterCount() - 1));
        cursor.setPosition(std::min(to, box->document()->characterCount() - 1),
                           QTextCursor::KeepAnchor);
        return cursor;
    };
    // The edits run in order on one document, each on the text the previous one left, so changing
    // the order changes what each one tests; the emoji in the first text takes two UTF-16
    // positions.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"lines set", [&] { box->setPlainText(QStringLiteral("第一行。\n第二行 ab\n\n第四行😀")); }},
        {"a line joined", [&] { cursorAt(4, 5).removeSelectedText(); }},
        {"a line split", [&] { cursorAt(2, 2).insertText(QStringLiteral("\n")); }},
        {"lines pasted", [&] { cursorAt(3, 3).insertText(QStringLiteral("甲\n乙丙\n丁，")); }},
        {"lines across removed", [&] { cursorAt(1, 12).removeSelectedText(); }},
        {"a selection replaced", [&] { cursorAt(0, 4).insertText(QStringLiteral("新的 x")); }},
        {"undone", [&] { box->undo(); }},
        {"undone again", [&] { box->undo(); }},
        {"redone", [&] { box->redo(); }},
        {"a key typed",
         [&] {
             // A key press with Key_unknown carrying text delivers the character as typed input
             // rather than through a cursor insert.
             QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("好"));
             QCoreApplication::sendEvent(box, &key);
         }},
        {"backspace", [&] { QTest::keyClick(box, Qt::Key_Backspace); }},
        {"all removed", [&] { cursorAt(0, 1000).removeSelectedText(); }},
        {"undone to text", [&] { box->undo(); }},
        {"cleared", [&] { box->clear(); }},
        {"a long text", [&] { box->setPlainText(QStringLiteral("字，\n").repeated(2000)); }},
    };
    for (const auto& [what, edit] : edits) {
        edit();
        // A full recount of the plain text is the reference: the counter must equal it and the
        // label must read as countLabelText of it with no goal.
        const CharacterCount whole = countText(box->toPlainText());
        QVERIFY2(counter->count() == whole,
                 qPrintable(QStringLiteral("%1: %2/%3 counted, %4/%5 there")
                                .arg(QString::fromUtf8(what))
                                .arg(counter->count().chinese)
                                .arg(counter->count().all)
                                .arg(whole.chinese)
                                .arg(whole.all)));
        QCOMPARE(p.count()->text(), countLabelText(whole, 0));
    }
}

QTEST_MAIN(TestContentCount)
#include "tst_content_count.moc"
