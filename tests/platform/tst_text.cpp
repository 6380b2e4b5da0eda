/*
 * Checks the GBK helpers from text.h: conversion between QString and Text, walking the bytes one
 * character at a time, testing for whole characters, folding ASCII case, converting line breaks
 * and reading numbers. Each check is a data-driven pair of a _data slot and the slot that fetches
 * its rows, and no state is shared between them. The rows centre on the parts of GBK a byte-wise
 * scan gets wrong: characters cut at the end, trail bytes that fall in the ASCII range, and
 * four-byte forms whose bytes look like digits and lead bytes.
 */
#include "text.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace wendlow;

// Known GBK bytes, written out so that the conversions are checked against the code page itself
// rather than against each other.
namespace {
const QByteArray kXiaoMing("\xD0\xA1\xC3\xF7");                     // 小明
const QByteArray kHappyHoliday("\xBF\xAA\xD0\xC4\xBC\xD9\xC6\xDA"); // 开心假期
const QByteArray kGrinningFace("\x94\x39\xFC\x36");                 // 😀, four-byte form
const QByteArray kExtBChar("\x95\x32\x82\x36");                     // 𠀀, four-byte form
const QByteArray kTrailUpperA("\x81\x41");                          // 丄
// The expected value when an exponent overflows.
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

class TestText : public QObject {
    Q_OBJECT

  private slots:
    void conversionsMatchGbk_data();
    void conversionsMatchGbk();
    void cutCharacterShowsNothing_data();
    void cutCharacterShowsNothing();
    void characterOutsideGbkIsKept();
    void isWholeText_data();
    void isWholeText();
    void nextCharacter_data();
    void nextCharacter();
    void lineBreaks_data();
    void lineBreaks();
    void foldAsciiCase_data();
    void foldAsciiCase();
    void textToNumber_data();
    void textToNumber();
};

void TestText::conversionsMatchGbk_data() {
    QTest::addColumn<QString>("unicode");
    QTest::addColumn<QByteArray>("bytes");
    // Both sides are null here, so empty input must convert to empty output in both directions.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << QStringLiteral("Infor 1.0") << QByteArray("Infor 1.0");
    QTest::newRow("chinese") << QStringLiteral("开心假期") << kHappyHoliday;
    QTest::newRow("mixed") << QStringLiteral("Hi小明!") << QByteArray("Hi" + kXiaoMing + "!");
    // Full-width digits are two-byte characters and must not turn into ASCII digits.
    QTest::newRow("full-width digits") << QStringLiteral("３１") << QByteArray("\xA3\xB3\xA3\xB1");
    QTest::newRow("ascii-like trail bytes")
        << QStringLiteral("擺淺沒") << QByteArray("\x94\x5B\x9C\x5C\x9B\x5D");
}

void TestText::conversionsMatchGbk() {
    QFETCH(QString, unicode);
    QFETCH(QByteArray, bytes);
    QCOMPARE(fromUnicode(unicode), bytes);
    QCOMPARE(toUnicode(bytes), unicode);
    // gbk takes UTF-8 source text, so all three routes must give the same bytes.
    QCOMPARE(gbk(unicode.toUtf8().constData()), bytes);
}

void TestText::cutCharacterShowsNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // An incomplete character at the end is dropped, not shown as a replacement: three of
    // kXiaoMing's four bytes show only its first character.
    QTest::newRow("lead byte alone") << kXiaoMing.left(1) << QString();
    QTest::newRow("cut after one character") << kXiaoMing.left(3) << QStringLiteral("小");
    QTest::newRow("ascii then cut") << QByteArray("ab" + kXiaoMing.left(1)) << QStringLiteral("ab");
    QTest::newRow("four-byte form cut") << kGrinningFace.left(3) << QString();
}

void TestText::cutCharacterShowsNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(toUnicode(bytes), shown);
}

void TestText::characterOutsideGbkIsKept() {
    // A character outside the two-byte range must be stored in its four-byte form, with no '?' in
    // its place, and come back unchanged.
    const QString typed = QStringLiteral("小明😀");
    const Text stored = fromUnicode(typed);
    QCOMPARE(stored, QByteArray(kXiaoMing + kGrinningFace));
    QVERIFY(!stored.contains('?'));
    QCOMPARE(toUnicode(stored), typed);
}

void TestText::isWholeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("whole");
    // Empty input counts as whole.
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ascii") << QByteArray("abc") << true;
    QTest::newRow("chinese") << kHappyHoliday << true;
    QTest::newRow("mixed") << QByteArray("1" + kXiaoMing + "x") << true;
    QTest::newRow("four-byte form") << QByteArray(kGrinningFace + kExtBChar) << true;
    // An incomplete character at the end or a pair that is not a GBK character makes the text not
    // whole.
    QTest::newRow("dangling lead at end") << kXiaoMing.left(3) << false;
    QTest::newRow("lone lead byte") << QByteArray("\xD0") << false;
    QTest::newRow("half of a four-byte form") << kGrinningFace.left(2) << false;
    QTest::newRow("three of a four-byte form") << kGrinningFace.left(3) << false;
    QTest::newRow("invalid trail byte") << QByteArray("\xD0\x7F") << false;
    QTest::newRow("invalid pair") << QByteArray("\xFF\xFF") << false;
}

void TestText::isWholeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, whole);
    QCOMPARE(wendlow::isWholeText(bytes), whole);
}

void TestText::nextCharacter_data() {
    QTest::addColumn<QByteArray>("bytes");
    // pos is where a character starts; next is the index just past it.
    QTest::addColumn<qsizetype>("pos");
    QTest::addColumn<qsizetype>("next");
    const QByteArray mixed("a" + kXiaoMing + "b");
    QTest::newRow("ascii") << mixed << qsizetype(0) << qsizetype(1);
    // In "a", kXiaoMing, "b" the walk goes 0 to 1, 1 to 3, 3 to 5 and 5 to 6, one character at
    // each step.
    QTest::newRow("two-byte") << mixed << qsizetype(1) << qsizetype(3);
    QTest::newRow("second two-byte") << mixed << qsizetype(3) << qsizetype(5);
    QTest::newRow("ascii after two-byte") << mixed << qsizetype(5) << qsizetype(6);
    QTest::newRow("trail byte like a letter") << kTrailUpperA << qsizetype(0) << qsizetype(2);
    // A trail byte GBK does not use still goes with its lead byte.
    QTest::newRow("trail byte outside GBK")
        << QByteArray("\x81\x2E.") << qsizetype(0) << qsizetype(2);

    // Four-byte forms are one character: their third byte is a lead byte, never a start.
    const QByteArray fourByte(kGrinningFace + "a" + kExtBChar);
    QTest::newRow("four-byte") << fourByte << qsizetype(0) << qsizetype(4);
    QTest::newRow("ascii after four-byte") << fourByte << qsizetype(4) << qsizetype(5);
    // fourByte holds 4 + 1 + 4 = 9 bytes, so the last character runs from 5 to the end at 9.
    QTest::newRow("four-byte at the end") << fourByte << qsizetype(5) << qsizetype(9);
    // A lead byte and a digit without a lead byte and a digit after them are two bytes.
    QTest::newRow("digit trail, then ascii") << QByteArray("\x81\x30"
                                                           "AB")
                                             << qsizetype(0) << qsizetype(2);
    QTest::newRow("digit trail, lead, no digit")
        << QByteArray("\x81\x30\x81\x41") << qsizetype(0) << qsizetype(2);
    // 0x80 and 0xFF start no character; they take the next byte along all the same.
    QTest::newRow("0x80") << QByteArray("\x80-a") << qsizetype(0) << qsizetype(2);
    QTest::newRow("0xFF") << QByteArray("\xFF\x30\x81\x30") << qsizetype(0) << qsizetype(2);

    // What a cut at a byte limit leaves at the end reaches to the end and never past it.
    QTest::newRow("lone lead byte at the end")
        << QByteArray("a" + kXiaoMing.left(1)) << qsizetype(1) << qsizetype(2);
    QTest::newRow("two bytes of a four-byte form")
        << QByteArray("a" + kGrinningFace.left(2)) << qsizetype(1) << qsizetype(3);
    // "a" plus three bytes of a four-byte form is 4 bytes long, and position 1 steps to 4.
    QTest::newRow("three bytes of a four-byte form")
        << QByteArray("a" + kGrinningFace.left(3)) << qsizetype(1) << qsizetype(4);
}

void TestText::nextCharacter() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, pos);
    QFETCH(qsizetype, next);
    QCOMPARE(wendlow::nextCharacter(bytes, pos), next);
}

void TestText::lineBreaks_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one line") << QStringLiteral("今天") << QStringLiteral("今天");
    // CR LF pairs become LF and back again.
    QTest::newRow("lines") << QStringLiteral("一\r\n二\r\n") << QStringLiteral("一\n二\n");
    QTest::newRow("blank line") << QStringLiteral("一\r\n\r\n二") << QStringLiteral("一\n\n二");
    QTest::newRow("break first") << QStringLiteral("\r\n一") << QStringLiteral("\n一");
    // A CR without an LF is left alone in both directions.
    QTest::newRow("lone CR kept") << QStringLiteral("一\r二") << QStringLiteral("一\r二");
}

// Stored texts break lines with CR LF, widgets with LF; each way undoes the other.
void TestText::lineBreaks() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(withShownLineBreaks(stored), shown);
    // Both directions use the same row, so each conversion reverses the other on these inputs.
    QCOMPARE(withStoredLineBreaks(shown), stored);
}

void TestText::foldAsciiCase_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("folded");
    // Digits, spaces and the point pass through unchanged.
    QTest::newRow("ascii") << QByteArray("XuanZhong 1.0") << QByteArray("xuanzhong 1.0");
    QTest::newRow("trail byte A kept") << kTrailUpperA << kTrailUpperA;
    QTest::newRow("trail byte kept, letters around folded")
        << QByteArray("Z" + kTrailUpperA + "A") << QByteArray("z" + kTrailUpperA + "a");
    QTest::newRow("chinese then letters")
        << QByteArray(kXiaoMing + "MING") << QByteArray(kXiaoMing + "ming");
    QTest::newRow("four-byte form then letter")
        << QByteArray(kGrinningFace + "Q") << QByteArray(kGrinningFace + "q");
    // A lead byte with nothing after it is kept, and the letters before it still fold.
    QTest::newRow("dangling lead at end") << QByteArray("AB\xD0") << QByteArray("ab\xD0");
}

void TestText::foldAsciiCase() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, folded);
    QCOMPARE(wendlow::foldAsciiCase(bytes), folded);
}

void TestText::textToNumber_data() {
    QTest::addColumn<QByteArray>("text");
    // number is what the leading part of text reads as; 0 when no number starts it.
    QTest::addColumn<double>("number");

    // Plain ASCII numbers.
    QTest::newRow("integer") << QByteArray("31") << 31.0;
    QTest::newRow("decimal") << QByteArray("2.9") << 2.9;
    QTest::newRow("decimal 7.9") << QByteArray("7.9") << 7.9;
    QTest::newRow("negative decimal") << QByteArray("-0.5") << -0.5;
    QTest::newRow("plus sign") << QByteArray("+3") << 3.0;
    QTest::newRow("no integer part") << QByteArray(".5") << 0.5;
    QTest::newRow("no fraction digits") << QByteArray("1.") << 1.0;
    QTest::newRow("leading zeros") << QByteArray("007") << 7.0;

    // Exponents, complete or not.
    QTest::newRow("exponent") << QByteArray("1e3") << 1000.0;
    QTest::newRow("capital exponent") << QByteArray("1E3") << 1000.0;
    QTest::newRow("signed exponent") << QByteArray("1e+3") << 1000.0;
    QTest::newRow("negative exponent") << QByteArray("25e-2") << 0.25;
    QTest::newRow("decimal with exponent") << QByteArray(".5e1") << 5.0;
    // An exponent with no digits is ignored, and the number ends before the 'e'.
    QTest::newRow("bare e") << QByteArray("1e") << 1.0;
    QTest::newRow("e and sign only") << QByteArray("1e+") << 1.0;
    QTest::newRow("e then blank") << QByteArray("1e 3") << 1.0;
    // Overflow gives an infinity of the same sign, and underflow gives 0.
    QTest::newRow("huge") << QByteArray("1e999") << kInf;
    QTest::newRow("huge negative") << QByteArray("-1e999") << -kInf;
    QTest::newRow("tiny") << QByteArray("1e-999") << 0.0;

    // Leading blanks.
    QTest::newRow("spaces") << QByteArray("  42") << 42.0;
    QTest::newRow("tab and newline") << QByteArray("\t\n7") << 7.0;
    // Full-width blanks are skipped like ASCII ones before the number.
    QTest::newRow("full-width space") << QByteArray("\xA1\xA1\xA1\xA1"
                                                    "42")
                                      << 42.0;

    // Stops at the first other character.
    QTest::newRow("then chinese") << QByteArray("3" + gbk("次")) << 3.0;
    QTest::newRow("second point") << QByteArray("1.0.1") << 1.0;
    QTest::newRow("line end") << QByteArray("1.1\r\n") << 1.1;
    QTest::newRow("blank inside") << QByteArray("12 34") << 12.0;
    // Only "0" is read, since the 'x' ends the number.
    QTest::newRow("hex is not read") << QByteArray("0x10") << 0.0;
    // The exponent takes no fraction, so reading stops at the point after 1e3.
    QTest::newRow("exponent with point") << QByteArray("1e3.5") << 1000.0;

    // Full-width forms count as their ASCII characters.
    QTest::newRow("full-width digits") << QByteArray("\xA3\xB3\xA3\xB1") << 31.0;
    QTest::newRow("full-width digits then chinese")
        << QByteArray("\xA3\xB3\xA3\xB1" + gbk("天")) << 31.0;
    QTest::newRow("full-width minus and point")
        << QByteArray("\xA3\xAD\xA3\xB0\xA3\xAE\xA3\xB5") << -0.5;
    QTest::newRow("ascii and full-width mixed") << QByteArray("1\xA3\xAE"
                                                              "5")
                                                << 1.5;
    // A full-width exponent letter counts as 'e': 2e2 gives 200.
    QTest::newRow("full-width exponent") << QByteArray("2\xA3\xC5"
                                                       "2")
                                         << 200.0;
    QTest::newRow("full-width blank then full-width digits")
        << QByteArray("\xA1\xA1\xA3\xB7") << 7.0;

    // Not a number.
    QTest::newRow("letters") << QByteArray("abc") << 0.0;
    QTest::newRow("empty") << QByteArray() << 0.0;
    QTest::newRow("sign only") << QByteArray("-") << 0.0;
    QTest::newRow("point only") << QByteArray(".") << 0.0;
    QTest::newRow("sign and point") << QByteArray("+.") << 0.0;
    // Blanks are skipped only before the sign, never between the sign and the digits.
    QTest::newRow("sign then blank") << QByteArray("- 3") << 0.0;
    QTest::newRow("exponent only") << QByteArray("e5") << 0.0;
    // Words that name special values give 0 like any other letters.
    QTest::newRow("inf is not a number") << QByteArray("inf") << 0.0;
    QTest::newRow("nan is not a number") << QByteArray("nan") << 0.0;
    QTest::newRow("chinese numeral") << gbk("三") << 0.0;

    // Bytes of other characters must never be taken for digits: the four-byte forms carry digit
    // bytes in their second and fourth place, and 0xA3 also starts four-byte forms.
    QTest::newRow("four-byte character") << kExtBChar << 0.0;
    QTest::newRow("digits then four-byte character") << QByteArray("7" + kExtBChar) << 7.0;
    QTest::newRow("four-byte form led by 0xA3") << QByteArray("\xA3\x35\x81\x30") << 0.0;
    QTest::newRow("dangling full-width lead") << QByteArray("\xA3") << 0.0;
    // A lead byte with nothing after it ends the number without adding to it.
    QTest::newRow("digit then dangling lead") << QByteArray("5\xA3") << 5.0;
}

void TestText::textToNumber() {
    QFETCH(QByteArray, text);
    QFETCH(double, number);
    const double got = wendlow::textToNumber(text);
    // Exact: the value must be the double nearest to the decimal text, as a correctly rounded
    // conversion gives it.
    if (got != number) {
        QFAIL(qPrintable(
            QStringLiteral("got %1, expected %2").arg(got, 0, 'g', 17).arg(number, 0, 'g', 17)));
    }
}

// Builds a main with a QCoreApplication and no GUI; the moc include is needed for the Q_OBJECT
// class declared in this file.
QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
