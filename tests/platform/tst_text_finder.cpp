#include "text_finder.h"

#include <QtTest>

using namespace wendlow;

Q_DECLARE_METATYPE(wendlow::Text)

namespace {

Text unicode(std::initializer_list<char32_t> codePoints) {
    QString s;
    for (const char32_t c : codePoints) {
        s += QString::fromUcs4(&c, 1);
    }
    return fromUnicode(s);
}

} // namespace

class TestTextFinder : public QObject {
    Q_OBJECT

  private slots:
    void findsWholeCharactersOnly_data();
    void findsWholeCharactersOnly();
    void oneFinderServesManyTexts();
};

void TestTextFinder::findsWholeCharactersOnly_data() {
    QTest::addColumn<Text>("haystack");
    QTest::addColumn<Text>("needle");
    QTest::addColumn<bool>("found");

    QTest::newRow("a word of two characters") << gbk("今天吃了西瓜。") << gbk("西瓜") << true;
    QTest::newRow("one character") << gbk("今天吃了西瓜。") << gbk("吃") << true;
    QTest::newRow("absent") << gbk("今天吃了西瓜。") << gbk("苹果") << false;
    QTest::newRow("empty needle") << gbk("今天") << Text() << true;
    QTest::newRow("empty haystack") << Text() << gbk("天") << false;
    QTest::newRow("needle longer than haystack") << gbk("天") << gbk("今天") << false;
    QTest::newRow("at the very end") << gbk("放风筝") << gbk("筝") << true;

    // "中文" is D6 D0 CE C4; "形" is D0 CE, the trail byte of one and the lead of the next.
    QTest::newRow("across two characters") << gbk("中文") << gbk("形") << false;
    QTest::newRow("across, then whole") << gbk("中文和形状") << gbk("形") << true;
    // "癮" is B0 61: its trail byte is the letter a, which is no letter of the text.
    QTest::newRow("letter inside a character") << gbk("癮") << Text("a") << false;
    QTest::newRow("upper letter inside a character") << gbk("癮") << Text("A") << false;
    QTest::newRow("letter beside such a character") << gbk("癮a") << Text("A") << true;
    // "癆" is B0 41: a folding that reached trail bytes would make it B0 61, "癮".
    QTest::newRow("trail byte never folded") << gbk("癆") << gbk("癮") << false;
    QTest::newRow("character with a letter trail byte") << gbk("x癆y") << gbk("癆") << true;
    QTest::newRow("trail byte never folded, needle with letters")
        << gbk("癆x") << gbk("癮x") << false;
    QTest::newRow("letter trail byte and a letter") << gbk("癮X") << gbk("癮x") << true;
    // U+0081 U+0080 are 81 30 81 31 81 30 81 30; U+060A is 81 31 81 30, across the two.
    QTest::newRow("across four-byte characters")
        << unicode({0x81, 0x80}) << unicode({0x60A}) << false;
    QTest::newRow("four-byte character")
        << unicode({0x81, 0x60A, 0x80}) << unicode({0x60A}) << true;
    QTest::newRow("emoji") << (gbk("今天") + unicode({0x1F600})) << unicode({0x1F600}) << true;

    QTest::newRow("ASCII, other case") << Text("We went to the PARK.") << Text("park") << true;
    QTest::newRow("ASCII, mixed case") << Text("holiday") << Text("HoLi") << true;
    QTest::newRow("letters amid Chinese") << gbk("去了ABC公园") << gbk("abc公园") << true;
    QTest::newRow("full-width, other case") << gbk("ＰＡＲＫ") << gbk("ｐａｒｋ") << true;
    QTest::newRow("full-width is not ASCII") << gbk("ＰＡＲＫ") << Text("park") << false;
    QTest::newRow("digits") << gbk("第12天") << Text("12") << true;
    // A title cut to 20 bytes may end on a lone lead byte.
    QTest::newRow("cut title") << (gbk("一二三四五六七八九") + gbk("十").left(1)) << gbk("十")
                               << false;
}

void TestTextFinder::findsWholeCharactersOnly() {
    QFETCH(Text, haystack);
    QFETCH(Text, needle);
    QFETCH(bool, found);
    QCOMPARE(TextFinder(needle).foundIn(haystack), found);
}

// A finder keeps a folded copy between texts; a long text must not leave anything behind for a
// shorter one.
void TestTextFinder::oneFinderServesManyTexts() {
    const TextFinder finder(Text("Park"));
    QVERIFY(finder.foundIn(gbk("我们去了公园PARK，玩得很开心，天气很好，一直到晚上")));
    QVERIFY(!finder.foundIn(Text("Pa")));
    QVERIFY(!finder.foundIn(gbk("公园")));
    QVERIFY(finder.foundIn(Text("park")));
    QVERIFY(!finder.isEmpty());
    QVERIFY(TextFinder(Text()).isEmpty());
}

QTEST_GUILESS_MAIN(TestTextFinder)
#include "tst_text_finder.moc"
