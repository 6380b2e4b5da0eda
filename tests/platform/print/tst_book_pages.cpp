// Books laid out on pages and written as PDF, read back with poppler's tools: what a reader can
// find and copy out of the file, and where it stands on the pages.

#include "book_pages.h"

#include "pdf_tools.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace wendlow::print;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

// A4 in points, and the text area's margins (20 mm at the sides, 18 mm above, 15 mm below).
constexpr qreal kPageWidth = 595;
constexpr qreal kPageHeight = 842;
constexpr qreal kSide = 20 / 25.4 * 72;
constexpr qreal kTop = 18 / 25.4 * 72;
constexpr qreal kBottom = 15 / 25.4 * 72;

QString marker(int n) {
    return u"【%1号】"_s.arg(n);
}

// Entry n of a book of a few dozen entries with every kind of content: a long paragraph, short
// lines with blank lines between them, a long word without a break point, none at all, tabs and
// Latin words.
PrintedEntry sampleEntry(int n) {
    const QString date = u"2010年1月%1日9时5分"_s.arg(n % 28 + 1);
    PrintedEntry e{
        u"第%1天的日记"_s.arg(n + 1, 2, 10, QLatin1Char('0')),
        {{u"日期："_s, date},
         {u"心情："_s, QStringList{u"开心"_s, u"不错"_s, u"兴奋"_s}[n % 3]},
         {u"天气："_s, QStringList{u"晴朗"_s, u"多云"_s, u"阴天"_s, u"随人而异"_s}[n % 4]}},
        {},
        date};
    switch (n % 5) {
    case 0:
        e.text = marker(n) + u"今天我们全家去公园放风筝，风很大，风筝飞得很高。"_s.repeated(25);
        break;
    case 1:
        e.text = marker(n) + u"\r\n早上：写作业\r\n\r\n中午：吃饺子\n晚上：看星星\r\n"_s;
        break;
    case 2:
        e.text = marker(n) + u"网址 https://example.org/"_s + u"a"_s.repeated(300);
        break;
    case 3:
        e.text = marker(n);
        break;
    default:
        e.text = marker(n) + u"\tHoliday homework: maths, English and 语文。"_s;
        break;
    }
    return e;
}

PrintedBook sampleBook(int entries) {
    PrintedBook book{u"开心假期"_s, u"小小主人"_s, u"这个假期我要快乐！"_s, 7, {}};
    for (int n = 0; n < entries; ++n) {
        book.entries.push_back(sampleEntry(n));
    }
    return book;
}

// The book written as a PDF file in `dir`; empty when it was not written.
QString pdfOf(const PrintedBook& book, const QTemporaryDir& dir) {
    const QString path = dir.filePath(u"book.pdf"_s);
    return writeBookPdf(book, path) ? path : QString();
}

// The page (0-based) whose text holds `text`; -1 when none does.
qsizetype pageHolding(const QStringList& pages, const QString& text) {
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (pages[i].contains(text)) {
            return i;
        }
    }
    return -1;
}

} // namespace

class TestBookPages : public QObject {
    Q_OBJECT

  private slots:
    void bookOfAFewDozenEntries();
    void textStaysInsideTheTextArea_data();
    void textStaysInsideTheTextArea();
    void contentKeepsItsLineBreaks();
    void headingNeverStandsAloneAtThePageEnd();
    void emptyBookIsItsCover();
    void unwritableFile();
};

// Cover, every entry in order with its date, mood, weather and content, page numbers, and the
// one Chinese font embedded with its map back to the characters.
void TestBookPages::bookOfAFewDozenEntries() {
    const PrintedBook book = sampleBook(36);
    QTemporaryDir dir;
    const QString pdf = pdfOf(book, dir);
    QVERIFY(!pdf.isEmpty());

    const std::vector<PdfFont> fonts = pdfFonts(pdf);
    QVERIFY(!fonts.empty());
    for (const PdfFont& font : fonts) {
        QVERIFY2(font.embedded, qPrintable(font.name));
        QVERIFY2(font.unicode, qPrintable(font.name));
    }

    const QStringList pages = pdfPages(pdf);
    QVERIFY(pages.size() > 3);
    const QString& cover = pages.first();
    QCOMPARE(firstMissingInOrder(cover, {u"开心假期"_s, u"这个假期我要快乐！"_s,
                                         u"小主人：小小主人"_s, u"假期天数：7天"_s,
                                         u"日记篇数：36篇"_s, u"第一篇：2010年1月1日9时5分"_s,
                                         u"最后一篇：2010年1月8日9时5分"_s}),
             QString());
    QVERIFY(!cover.contains(u"页"_s));
    QVERIFY(!cover.contains(u"第01天"_s));

    QStringList expected;
    for (const PrintedEntry& e : book.entries) {
        expected << e.title;
        for (const PrintedDetail& detail : e.details) {
            expected << detail.label + detail.value;
        }
        expected << e.text.left(e.text.indexOf(u"】"_s) + 1);
    }
    const QString text = pages.join(QLatin1Char('\f'));
    QCOMPARE(firstMissingInOrder(text, expected), QString());
    // Chinese text of a content comes out as it went in.
    QVERIFY(text.contains(u"今天我们全家去公园放风筝"_s));
    QVERIFY(text.contains(u"Holiday homework: maths, English and 语文。"_s));

    // Blanks between Chinese characters and digits are pdftotext's guess; they do not count.
    for (qsizetype page = 1; page < pages.size(); ++page) {
        QVERIFY2(QString(pages[page])
                     .remove(u' ')
                     .contains(u"第%1页/共%2页"_s.arg(page + 1).arg(pages.size())),
                 qPrintable(pages[page]));
    }
}

void TestBookPages::textStaysInsideTheTextArea_data() {
    QTest::addColumn<int>("noteLines");
    QTest::newRow("a few dozen entries") << 1;
    QTest::newRow("a note longer than the cover page") << 80;
}

// Nothing runs off the paper: every word, long ones included, within the margins; the text
// above the footer, the page number below it.
void TestBookPages::textStaysInsideTheTextArea() {
    QFETCH(int, noteLines);
    PrintedBook book = sampleBook(36);
    book.note = u"这个假期我要快乐！\n"_s.repeated(noteLines);
    QTemporaryDir dir;
    const QString pdf = pdfOf(book, dir);
    QVERIFY(!pdf.isEmpty());
    const std::vector<PdfPageWords> pages = pdfWords(pdf);
    QVERIFY(pages.size() > 3);
    const qreal tolerance = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
        QCOMPARE(pages[p].size, QSizeF(kPageWidth, kPageHeight));
        QVERIFY(!pages[p].words.empty());
        qreal lowestText = 0;
        qreal footerTop = kPageHeight;
        for (const PdfWord& word : pages[p].words) {
            const QString where = u"page %1: %2 at %3,%4-%5,%6"_s.arg(p + 1)
                                      .arg(word.text)
                                      .arg(word.box.left())
                                      .arg(word.box.top())
                                      .arg(word.box.right())
                                      .arg(word.box.bottom());
            QVERIFY2(word.box.left() >= kSide - tolerance, qPrintable(where));
            QVERIFY2(word.box.right() <= kPageWidth - kSide + tolerance, qPrintable(where));
            QVERIFY2(word.box.top() >= kTop - tolerance, qPrintable(where));
            QVERIFY2(word.box.bottom() <= kPageHeight - kBottom + tolerance, qPrintable(where));
            if (word.text == u"第"_s && word.box.top() > kPageHeight / 2) {
                footerTop = std::min(footerTop, word.box.top());
            } else if (!QStringList{u"页"_s, u"/"_s, u"共"_s}.contains(word.text) &&
                       !word.text.front().isDigit()) {
                lowestText = std::max(lowestText, word.box.bottom());
            }
        }
        if (p > 0) {
            QVERIFY2(lowestText < footerTop, qPrintable(u"page %1"_s.arg(p + 1)));
        }
    }
}

void TestBookPages::contentKeepsItsLineBreaks() {
    PrintedBook book = sampleBook(0);
    book.entries.push_back(
        {u"一篇"_s,
         {},
         u"第一行\r\n第二行\r\n\r\n第四行，前面空了一行\n第五行\r第六行\r\n\r\n"_s,
         {}});
    QTemporaryDir dir;
    const QString pdf = pdfOf(book, dir);
    QVERIFY(!pdf.isEmpty());
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 2);
    QVERIFY2(pages[1].contains(u"第一行\n第二行\n第四行，前面空了一行\n第五行\n第六行\n"_s),
             qPrintable(pages[1]));
    // No date, mood or weather: no line for them.
    QVERIFY(!pages[1].contains(u"日期"_s));

    // The empty line keeps its height.
    const std::vector<PdfPageWords> words = pdfWords(pdf);
    QCOMPARE(words.size(), size_t(2));
    std::map<QString, qreal> top;
    for (const PdfWord& word : words[1].words) {
        top[word.text] = word.box.top();
    }
    const qreal line = top[u"第二行"_s] - top[u"第一行"_s];
    QVERIFY(line > 0);
    QVERIFY(qAbs(top[u"第五行"_s] - top[u"第四行，前面空了一行"_s] - line) < 0.5);
    QVERIFY(qAbs(top[u"第四行，前面空了一行"_s] - top[u"第二行"_s] - 2 * line) < 0.5);
}

// The entry before grows line by line, pushing the next heading down over the end of a page:
// wherever it lands, the heading stands on the page of its date line and its content's first
// line.
void TestBookPages::headingNeverStandsAloneAtThePageEnd() {
    QTemporaryDir dir;
    for (int lines = 30; lines <= 48; ++lines) {
        PrintedBook book = sampleBook(0);
        book.entries.push_back(
            {u"前一篇"_s, {{u"日期："_s, u"1日"_s}}, u"一行\n"_s.repeated(lines), u"1日"_s});
        book.entries.push_back(
            {u"后一篇"_s, {{u"日期："_s, u"2日"_s}}, u"后一篇的第一行\n第二行"_s, u"2日"_s});
        const QString pdf = pdfOf(book, dir);
        QVERIFY(!pdf.isEmpty());
        const QStringList pages = pdfPages(pdf);
        const qsizetype heading = pageHolding(pages, u"后一篇\n"_s);
        QVERIFY2(heading > 0, qPrintable(u"%1 lines"_s.arg(lines)));
        QCOMPARE(pageHolding(pages, u"日期：2日"_s), heading);
        QCOMPARE(pageHolding(pages, u"后一篇的第一行"_s), heading);
    }
}

void TestBookPages::emptyBookIsItsCover() {
    QTemporaryDir dir;
    const QString pdf = pdfOf(PrintedBook{u"空本子"_s, u"主人"_s, {}, 1, {}}, dir);
    QVERIFY(!pdf.isEmpty());
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(firstMissingInOrder(pages.first(), {u"空本子"_s, u"小主人：主人"_s, u"假期天数：1天"_s,
                                                 u"日记篇数：0篇"_s, u"还没有写日记"_s}),
             QString());
}

void TestBookPages::unwritableFile() {
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(u"folder"_s)));
    QVERIFY(!writeBookPdf(sampleBook(2), dir.filePath(u"folder"_s)));
    QVERIFY(!writeBookPdf(sampleBook(2), dir.filePath(u"none/book.pdf"_s)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"folder"_s});
    QVERIFY(QDir(dir.filePath(u"folder"_s)).isEmpty());
}

QTEST_MAIN(TestBookPages)
#include "tst_book_pages.moc"
