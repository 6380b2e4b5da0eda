#include "character_count.h"
#include "holiday_review.h"
#include "text.h"

#include <QTest>

using namespace wendlow;
using namespace Qt::StringLiterals;

class TestCharacterCount : public QObject {
    Q_OBJECT

  private slots:
    void counts_data();
    void counts();
    void piecesAddUp();
};

void TestCharacterCount::counts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("chinese");
    QTest::addColumn<qint64>("all");

    QTest::newRow("empty") << QString() << qint64(0) << qint64(0);
    QTest::newRow("blanks only") << u" \t\r\n\u3000 "_s << qint64(0) << qint64(0);
    QTest::newRow("a sentence with punctuation")
        << u"今天下雪了，我们堆了雪人！"_s << qint64(11) << qint64(13);
    QTest::newRow("the label's own example")
        << u"汉字 123 · 共 456 字"_s << qint64(4) << qint64(11);
    QTest::newRow("Latin letters and digits") << u"I ate 3 apples"_s << qint64(0) << qint64(11);
    QTest::newRow("full-width letters and quotes") << u"“Ａ”　《书》"_s << qint64(1) << qint64(6);
    QTest::newRow("an ideograph beyond the first plane") << u"𠀀字"_s << qint64(2) << qint64(2);
    QTest::newRow("an emoji is one character, not Chinese") << u"雪人😀"_s << qint64(2) << qint64(3);
    QTest::newRow("iteration mark and ideographic zero") << u"人々〇"_s << qint64(3) << qint64(3);
    QTest::newRow("a no-break space") << u"雪\u00A0人"_s << qint64(2) << qint64(2);
    QTest::newRow("a lone surrogate still counts") << u"字\xD800"_s << qint64(1) << qint64(2);
}

// Chinese characters and all of them; `all` is what the holiday review counts in a stored entry.
void TestCharacterCount::counts() {
    QFETCH(QString, text);
    QFETCH(qint64, chinese);
    QFETCH(qint64, all);

    const CharacterCount count = countText(text);
    QCOMPARE(count.chinese, chinese);
    QCOMPARE(count.all, all);
    if (!text.contains(QChar(0xD800))) {
        QCOMPARE(qint64(countCharacters(fromUnicode(text))), all);
    }
}

// Counted line by line, as the content box counts its blocks, a text counts as it does whole.
void TestCharacterCount::piecesAddUp() {
    const QString text = u"第一行，有字。\n\nSecond line 2!\n　第三行😀"_s;
    CharacterCount sum;
    for (const QString& line : text.split(u'\n')) {
        sum += countText(line);
    }
    QCOMPARE(sum, countText(text));
    QCOMPARE(sum.chinese, qint64(8));
}

QTEST_GUILESS_MAIN(TestCharacterCount)
#include "tst_character_count.moc"
