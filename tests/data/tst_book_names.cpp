#include "book_names.h"

#include <QtTest>

using namespace wendlow;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(wendlow::Text)

class TestBookNames : public QObject {
    Q_OBJECT

  private slots:
    void safety_data();
    void safety();
    void folderNameIsTheBookNameInUnicode();
    void lookAlikes_data();
    void lookAlikes();
};

void TestBookNames::safety_data() {
    QTest::addColumn<Text>("name");
    QTest::addColumn<bool>("safe");

    QTest::newRow("chinese") << gbk("开心假期") << true;
    QTest::newRow("short chinese") << gbk("寒假") << true;
    QTest::newRow("ascii") << Text("abc") << true;
    QTest::newRow("inner blank") << Text("a b") << true;
    QTest::newRow("inner dot") << Text("a.b") << true;

    QTest::newRow("empty") << Text() << false;
    QTest::newRow("dot") << Text(".") << false;
    QTest::newRow("dot dot") << Text("..") << false;
    QTest::newRow("climbs out") << Text("../x") << false;
    QTest::newRow("slash") << Text("a/b") << false;
    QTest::newRow("backslash") << Text("a\\b") << false;
    QTest::newRow("colon") << Text("a:b") << false;
    QTest::newRow("star") << Text("a*b") << false;
    QTest::newRow("question") << Text("a?b") << false;
    QTest::newRow("quote") << Text("a\"b") << false;
    QTest::newRow("less") << Text("a<b") << false;
    QTest::newRow("greater") << Text("a>b") << false;
    QTest::newRow("pipe") << Text("a|b") << false;
    QTest::newRow("tab") << Text("a\tb") << false;
    QTest::newRow("newline") << Text("a\nb") << false;
    QTest::newRow("leading blank") << Text(" lead") << false;
    QTest::newRow("trailing blank") << Text("trail ") << false;
    QTest::newRow("trailing dot") << Text("trail.") << false;
    QTest::newRow("leading dot") << Text(".hidden") << false;
    QTest::newRow("CON") << Text("CON") << false;
    QTest::newRow("con") << Text("con") << false;
    QTest::newRow("device with extension") << Text("nul.txt") << false;
    QTest::newRow("COM1") << Text("COM1") << false;
    QTest::newRow("LPT9") << Text("LPT9") << false;
    QTest::newRow("settings folder") << Text("DATEINI") << false;
    QTest::newRow("settings folder lower case") << Text("dateini") << false;
    QTest::newRow("full-width space first") << gbk("\u3000假期") << false;
    QTest::newRow("full-width space last") << gbk("假期\u3000") << false;
    QTest::newRow("cut in a character") << gbk("开心假期").left(3) << false;
}

void TestBookNames::safety() {
    QFETCH(Text, name);
    QFETCH(bool, safe);
    QCOMPARE(isSafeBookName(name), safe);
}

void TestBookNames::folderNameIsTheBookNameInUnicode() {
    QCOMPARE(bookFolderName(gbk("开心假期")), QStringLiteral("开心假期"));
}

void TestBookNames::lookAlikes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // as composed; the same as typed when nothing changes
    QTest::addColumn<bool>("invisible");

    QTest::newRow("chinese") << u"开心假期"_s << u"开心假期"_s << false;
    QTest::newRow("composed é") << u"café"_s << u"café"_s << false;
    QTest::newRow("decomposed é") << u"cafe\u0301"_s << u"caf\u00e9"_s << false;
    QTest::newRow("decomposed ü") << u"Mu\u0308ller"_s << u"M\u00fcller"_s << false;
    QTest::newRow("Hangul jamo") << u"\u1112\u1161\u11ab"_s << u"\ud55c"_s << false;
    QTest::newRow("emoji") << u"假期\U0001F600"_s << u"假期\U0001F600"_s << false;
    QTest::newRow("ideographic space") << u"寒\u3000假"_s << u"寒\u3000假"_s << false;

    const struct {
        const char* row;
        char16_t c;
    } invisibles[] = {
        {"zero-width space", 0x200B},
        {"zero-width non-joiner", 0x200C},
        {"zero-width joiner", 0x200D},
        {"left-to-right mark", 0x200E},
        {"right-to-left mark", 0x200F},
        {"left-to-right embedding", 0x202A},
        {"right-to-left override", 0x202E},
        {"word joiner", 0x2060},
        {"invisible plus", 0x2064},
        {"left-to-right isolate", 0x2066},
        {"pop directional isolate", 0x2069},
        {"Arabic letter mark", 0x061C},
        {"soft hyphen", 0x00AD},
        {"zero-width no-break space", 0xFEFF},
        {"Mongolian vowel separator", 0x180E},
        {"combining grapheme joiner", 0x034F},
        {"Hangul filler", 0x3164},
    };
    for (const auto& [row, c] : invisibles) {
        const QString name = u"寒"_s + QChar(c) + u"假"_s;
        QTest::newRow(row) << name << name << true;
    }
    // A format character beyond the first plane, one a tag sequence is made of.
    QTest::newRow("language tag") << u"寒假\U000E0001"_s << u"寒假\U000E0001"_s << true;
}

// Two names that look the same are one name: stored composed, and refused when they hold a
// character that shows as nothing, whether typed in a box or handed over as bytes.
void TestBookNames::lookAlikes() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, invisible);

    QCOMPARE(storedName(typed), fromUnicode(stored));
    QCOMPARE(storedName(fromUnicode(typed)), fromUnicode(stored));
    QCOMPARE(hasInvisibleCharacters(storedName(typed)), invisible);
}

QTEST_GUILESS_MAIN(TestBookNames)
#include "tst_book_names.moc"
