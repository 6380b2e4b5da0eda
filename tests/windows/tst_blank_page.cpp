#include "blank_page_prompts.h"
#include "program_fixture.h"

#include <QPlainTextEdit>
#include <QSet>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

class TestBlankPage : public QObject {
    Q_OBJECT

  private slots:
    void promptForTheDay_data();
    void promptForTheDay();
    void everydayQuestionsTakeTurns();
    void emptyContentBoxShowsThePrompt();
};

void TestBlankPage::promptForTheDay_data() {
    QTest::addColumn<QString>("festival");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("春节") << QStringLiteral("春节") << QStringLiteral("春节");
    QTest::newRow("元宵") << QStringLiteral("元宵") << QStringLiteral("元宵");
    QTest::newRow("龙抬头") << QStringLiteral("龙抬头") << QStringLiteral("龙抬头");
    QTest::newRow("端午") << QStringLiteral("端午") << QStringLiteral("端午");
    QTest::newRow("七夕") << QStringLiteral("七夕") << QStringLiteral("七夕");
    QTest::newRow("中秋") << QStringLiteral("中秋") << QStringLiteral("中秋");
    QTest::newRow("重阳") << QStringLiteral("重阳") << QStringLiteral("重阳");
    QTest::newRow("腊八") << QStringLiteral("腊八") << QStringLiteral("腊八");
    QTest::newRow("除夕") << QStringLiteral("除夕") << QStringLiteral("除夕");
}

// Every festival the lunar calendar names has a question about it.
void TestBlankPage::promptForTheDay() {
    QFETCH(QString, festival);
    QFETCH(QString, mentions);

    const QString prompt = blankPagePrompt(QDate(2027, 2, 6), festival);
    QVERIFY2(prompt.contains(mentions), qPrintable(prompt));
    QVERIFY(prompt.endsWith(QStringLiteral("？")));
}

// Without a festival (or with one the table does not know) the everyday questions come in turn:
// consecutive days differ, and a dozen days show all of them.
void TestBlankPage::everydayQuestionsTakeTurns() {
    QSet<QString> seen;
    QString previous;
    for (QDate day(2026, 7, 1); day < QDate(2026, 7, 31); day = day.addDays(1)) {
        const QString prompt = blankPagePrompt(day, std::nullopt);
        QVERIFY(!prompt.isEmpty());
        QVERIFY(prompt != previous);
        QCOMPARE(blankPagePrompt(day, QStringLiteral("清明")), prompt);
        previous = prompt;
        seen.insert(prompt);
    }
    QVERIFY2(seen.size() >= 10, qPrintable(QString::number(seen.size())));
    QVERIFY(seen.contains(QStringLiteral("今天最开心的一件事是什么？")));
    QVERIFY(seen.contains(QStringLiteral("今天学会了什么新本领？")));
    QVERIFY(!blankPagePrompt(QDate(), std::nullopt).isEmpty());
}

// The main window's empty content box shows the festival's question on 春节 2027 as a
// placeholder: the entry stays empty; the next day brings an everyday question.
void TestBlankPage::emptyContentBoxShowsThePrompt() {
    ProgramFixture fx;
    QVERIFY(fx.start({.now = QDateTime(QDate(2027, 2, 6), QTime(9, 0))}));
    auto* content = fx.main().findChild<QPlainTextEdit*>(QStringLiteral("Text_内容"));
    QVERIFY(content);
    QCOMPARE(content->placeholderText(),
             blankPagePrompt(QDate(2027, 2, 6), QStringLiteral("春节")));
    QVERIFY(content->toPlainText().isEmpty());
    QVERIFY(fx.main().entry().content.isEmpty());

    fx.clock.set(QDateTime(QDate(2027, 2, 7), QTime(9, 0)));
    // The window's timer looks at the clock every second.
    QTRY_COMPARE_WITH_TIMEOUT(content->placeholderText(),
                              blankPagePrompt(QDate(2027, 2, 7), std::nullopt), 5000);
    QVERIFY(fx.main().entry().content.isEmpty());
}

QTEST_MAIN(TestBlankPage)
#include "tst_blank_page.moc"
