// Entries written on composition paper (方格稿纸): every character and every punctuation mark in
// a square of its own, the rules of where marks may stand, paragraphs two squares in, and the
// sheets read back from a PDF as a reader's program sees them.

#include "book_pages.h"
#include "squared_paper.h"

#include "pdf_tools.h"

#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QtTest>

#include <map>
#include <set>

using namespace wendlow::print;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

const QString kClosing = u"，。、；：？！）》」』】〕〉”’…—·%,.;:?!)]}>"_s;
const QString kOpening = u"（《「『【〔〈“‘([{<"_s;

PrintedEntry entry(const QString& title, const QString& text) {
    PrintedEntry e;
    e.title = title;
    e.text = text;
    e.date = u"2027年1月15日"_s;
    e.schoolLine = u"2027年1月15日 星期五 天气：晴 心情：开心"_s;
    return e;
}

PrintedBook bookOf(std::vector<PrintedEntry> entries) {
    PrintedBook book;
    book.name = u"寒假"_s;
    book.owner = u"小明"_s;
    book.days = 31;
    book.entries = std::move(entries);
    book.paper = Paper::Squared;
    return book;
}

QStringList graphemesOf(const QString& text) {
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        result << text.mid(start, finder.position() - start);
        start = finder.position();
    }
    return result;
}

// What a pupil wrote that takes a square: every grapheme but blanks and line breaks.
QStringList written(const QString& text) {
    QStringList result;
    for (const QString& g : graphemesOf(text)) {
        if (!(g.size() == 1 && (g.front().isSpace() || g.front() == u'\u3000')) && g != u"\r\n"_s &&
            g != QString(QChar::LineSeparator)) {
            result << g;
        }
    }
    return result;
}

struct Place {
    int sheet;
    int row;
    int column;
    friend auto operator<=>(const Place&, const Place&) = default;
};

} // namespace

class TestSquaredPaper : public QObject {
    Q_OBJECT

  private slots:
    void everyCharacterInASquareOfItsOwn_data();
    void everyCharacterInASquareOfItsOwn();
    void eachEntryBeginsASheet();
    void paragraphsBeginTwoCharactersIn_data();
    void paragraphsBeginTwoCharactersIn();
    void sheetsReadBackFromThePdf();
};

void TestSquaredPaper::everyCharacterInASquareOfItsOwn_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString eighteen = u"一二三四五六七八九十一二三四五六七八"_s;
    QTest::newRow("a short paragraph") << u"堆雪人"_s << u"今天下雪了，我们堆了一个雪人。"_s;
    // The first row holds 18 characters after its two empty squares, the last one "好": the
    // mark that would begin the second row takes it along.
    QTest::newRow("full stop at a row's start") << u"题"_s << eighteen.left(17) + u"好。后面"_s;
    // "好”" fill the row's last squares; "。" takes both down with it.
    QTest::newRow("two closing marks at a row's start")
        << u"题"_s << eighteen.left(15) + u"“好”。后"_s;
    QTest::newRow("opening mark at a row's end")
        << u"题"_s << eighteen.left(17) + u"《西游记》很好看。"_s;
    QTest::newRow("emoji, accents and Latin words")
        << u"Holiday ☃️"_s << u"Café e\u0301 👨‍👩‍👧 snow, 123 OK!"_s;
    QTest::newRow("blank lines and blanks at a line's start")
        << u"早上"_s << u"  第一段\r\n\r\n\r\n\u3000\u3000第二段\n\t第三段"_s;
    QTest::newRow("a title longer than a row") << u"标题"_s.repeated(12) << u"短"_s;
    QTest::newRow("more than a sheet")
        << u"长"_s << u"我们全家去公园放风筝，风很大。"_s.repeated(40);
    QTest::newRow("only marks") << u"题"_s << u"。。。。。。。。。。。。。。。。。。。。。。。"_s;
}

// Every character written comes back once, in reading order, each in its own square inside the
// grid; no closing mark begins a row and no opening mark ends one.
void TestSquaredPaper::everyCharacterInASquareOfItsOwn() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    const std::vector<SquaredPage> sheets = squaredPages(bookOf({entry(title, text)}));
    QVERIFY(!sheets.empty());

    std::set<Place> taken;
    QStringList read;
    for (int s = 0; s < static_cast<int>(sheets.size()); ++s) {
        std::map<std::pair<int, int>, QString> squares;
        for (const Square& square : sheets[s].squares) {
            QVERIFY(square.row >= 0 && square.row < kSquareRows);
            QVERIFY(square.column >= 0 && square.column < kSquareColumns);
            QVERIFY2(taken.insert({s, square.row, square.column}).second, "two in one square");
            QCOMPARE(graphemesOf(square.text).size(), 1);
            squares[{square.row, square.column}] = square.text;
        }
        for (const auto& [place, character] : squares) {
            read << character;
            const QString where = u"sheet %1 row %2 column %3: %4"_s.arg(s)
                                      .arg(place.first)
                                      .arg(place.second)
                                      .arg(character);
            // The title's row aside, a mark at the start of a row only when marks fill all of
            // the row before (nothing could go down with it).
            if (place.second == 0 && kClosing.contains(character)) {
                QVERIFY2(title.count(u'。') == 0 && text.startsWith(u'。'), qPrintable(where));
            }
            QVERIFY2(!(place.second == kSquareColumns - 1 && kOpening.contains(character)),
                     qPrintable(where));
        }
    }
    const QString shownTitle = title.simplified();
    QCOMPARE(read, written(shownTitle) + written(text));
}

void TestSquaredPaper::eachEntryBeginsASheet() {
    const std::vector<SquaredPage> sheets =
        squaredPages(bookOf({entry(u"一"_s, u"短。"_s), entry(u"二"_s, u"长"_s.repeated(500)),
                             entry(QString(), u"没有标题"_s)}));
    // 500 characters take 27 rows after the title's: two sheets.
    QCOMPARE(sheets.size(), std::size_t(4));
    QCOMPARE(sheets[0].header, u"2027年1月15日 星期五 天气：晴 心情：开心"_s);
    QCOMPARE(sheets[1].header, sheets[0].header);
    QCOMPARE(sheets[2].header, u"二（续）"_s);
    // The title is centred in the first row; an entry without one says so.
    QCOMPARE(sheets[0].squares.front().row, 0);
    QCOMPARE(sheets[0].squares.front().column, 9);
    QCOMPARE(sheets[3].squares.front().text, u"（"_s);
    for (const SquaredPage& sheet : sheets) {
        QVERIFY(sheet.squares.size() <= std::size_t(kSquareColumns * kSquareRows));
    }
}

void TestSquaredPaper::paragraphsBeginTwoCharactersIn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("indented");
    const QString sep(QChar::LineSeparator);
    QTest::newRow("two paragraphs")
        << u"一"_s + sep + u"二"_s << u"\u3000\u3000一"_s + sep + u"\u3000\u3000二"_s;
    QTest::newRow("blanks the pupil put first")
        << u"  一"_s + sep + u"\u3000二"_s + sep + u"\t三"_s
        << u"\u3000\u3000一"_s + sep + u"\u3000\u3000二"_s + sep + u"\u3000\u3000三"_s;
    QTest::newRow("empty lines stay empty")
        << u"一"_s + sep + u"  "_s + sep + u"二"_s
        << u"\u3000\u3000一"_s + sep + sep + u"\u3000\u3000二"_s;
}

void TestSquaredPaper::paragraphsBeginTwoCharactersIn() {
    QFETCH(QString, text);
    QFETCH(QString, indented);
    QCOMPARE(indentedParagraphs(text), indented);

    // On composition paper: the first row of each paragraph leaves its first two squares empty.
    QString stored = text;
    stored.replace(QChar::LineSeparator, u"\r\n"_s);
    const std::vector<SquaredPage> sheets = squaredPages(bookOf({entry(u"题"_s, stored)}));
    QCOMPARE(sheets.size(), std::size_t(1));
    std::map<int, int> firstColumn;
    for (const Square& square : sheets[0].squares) {
        if (square.row > 0 && !firstColumn.contains(square.row)) {
            firstColumn[square.row] = square.column;
        }
    }
    for (const auto& [row, column] : firstColumn) {
        QCOMPARE(column, 2);
    }
}

// Read back from the PDF: the cover, then one sheet per entry; every character a word of its
// own (two in one square would be read as one word), in reading order, none overlapping another.
void TestSquaredPaper::sheetsReadBackFromThePdf() {
    const QString text = u"今天下雪了，我们堆了一个雪人。“真好玩！”《雪》Snow"_s;
    PrintedBook book = bookOf({entry(u"堆雪人"_s, text), entry(u"放鞭炮"_s, u"噼里啪啦！"_s)});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"squared.pdf"_s);
    QVERIFY(writeBookPdf(book, pdf));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages[1].contains(u"2027年1月15日 星期五 天气：晴 心情：开心"_s));

    const std::vector<PdfPageWords> words = pdfWords(pdf);
    QCOMPARE(words.size(), std::size_t(3));
    const qreal headerBottom = words[1].words.front().box.bottom();
    QStringList seen;
    std::vector<QRectF> boxes;
    for (const PdfWord& word : words[1].words) {
        // The header above the grid; the count of squares and the page number below it.
        const bool footer = word.text.contains(u'×') || word.text.front().isDigit() ||
                            QStringList{u"第"_s, u"页"_s, u"/"_s, u"共"_s}.contains(word.text);
        if (word.box.top() < headerBottom || footer) {
            continue;
        }
        seen << word.text;
        for (const QRectF& other : boxes) {
            QVERIFY2(!other.intersects(word.box), qPrintable(word.text));
        }
        boxes.push_back(word.box);
    }
    QCOMPARE(seen, written(u"堆雪人"_s + text));
}

QTEST_MAIN(TestSquaredPaper)
#include "tst_squared_paper.moc"
