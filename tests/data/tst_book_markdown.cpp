// A whole book read in one pass and written as Markdown. The Markdown is rendered by a real
// CommonMark parser (cmark-gfm, with GitHub's extensions) to see that no text of an entry can
// break the document's structure.

#include "book_markdown.h"
#include "diary_store.h"

#include "test_support.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(wendlow::DiaryEntry)

namespace {

DiaryEntry entry(const char* title, const char* content, const char* date = "2010年2月1日") {
    return {gbk(title), gbk(date), gbk("开心"), gbk("晴朗"), gbk(content)};
}

BookRecord book() {
    return {gbk("开心假期"), gbk("小小主人"), gbk("这个假期我要快乐！"), 7, {}};
}

// The HTML a CommonMark reader with GitHub's extensions makes of the text; empty when the
// renderer could not run.
QString rendered(const QByteArray& markdown) {
    QProcess cmark;
    cmark.start(u"cmark-gfm"_s,
                {u"--to"_s, u"html"_s, u"-e"_s, u"table"_s, u"-e"_s, u"strikethrough"_s, u"-e"_s,
                 u"autolink"_s, u"-e"_s, u"tagfilter"_s, u"-e"_s, u"tasklist"_s});
    if (!cmark.waitForStarted()) {
        return {};
    }
    cmark.write(markdown);
    cmark.closeWriteChannel();
    if (!cmark.waitForFinished() || cmark.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

// The text a reader sees in a piece of that HTML: tags gone, line breaks kept.
QString visibleText(QString html) {
    html.replace(u"<br />\n"_s, u"\n"_s);
    html.replace(u"</p>\n<p>"_s, u"\n\n"_s);
    html.remove(QRegularExpression(u"<[^>]*>"_s));
    html.replace(u"&lt;"_s, u"<"_s);
    html.replace(u"&gt;"_s, u">"_s);
    html.replace(u"&quot;"_s, u"\""_s);
    html.replace(u"&amp;"_s, u"&"_s);
    return html.trimmed();
}

// What of a content a reader can see: lines without the blanks around them, paragraphs apart.
QString readable(QString content) {
    content.replace(u"\r\n"_s, u"\n"_s);
    content.replace(u'\r', u'\n');
    QStringList lines;
    for (const QString& line : content.split(u'\n')) {
        lines << line.trimmed();
    }
    return lines.join(u'\n').replace(QRegularExpression(u"\n\n+"_s), u"\n\n"_s).trimmed();
}

} // namespace

class TestBookMarkdown : public QObject {
    Q_OBJECT

  private slots:
    void readsEveryEntryInBookOrder();
    void bookThatCannotBeRead_data();
    void bookThatCannotBeRead();
    void markdownOfABook();
    void entriesKeepTheirPlaceWhateverTheyHold_data();
    void entriesKeepTheirPlaceWhateverTheyHold();
    void unwritableFile_data();
    void unwritableFile();
};

void TestBookMarkdown::readsEveryEntryInBookOrder() {
    TempDir dir;
    const DataContext context{dir.path(), dir.fatal.handler(), &dir.clock};
    DiaryStore store(context);
    const Text name = gbk("开心假期");
    QVERIFY(store.createBookFiles(name));
    QCOMPARE(DiaryStore(context).readAllEntries(name), std::vector<DiaryEntry>{});

    std::vector<DiaryEntry> written;
    for (int i = 0; i < 40; ++i) {
        DiaryEntry e = entry("第", "", "2010年2月1日9时5分3秒");
        e.title += Text::number(i) + gbk("篇，很长很长的标题");
        e.content = gbk("一行\r\n").repeated(qsizetype{50} * i) + Text(i, 'x');
        QVERIFY(store.appendEntry(name, e));
        // As stored: the texts cut to 20 bytes.
        e.title = e.title.left(20);
        e.date = e.date.left(20);
        written.push_back(e);
    }
    QCOMPARE(store.deleteEntry(name, store.listEntries(name)->keys[3]), EntryOutcome::Done);
    written.erase(written.begin() + 3);
    QCOMPARE(DiaryStore(context).readAllEntries(name), written);
    QVERIFY(dir.fatal.calls.empty());
}

void TestBookMarkdown::bookThatCannotBeRead_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("no folder") << u"没有这本"_s;
    QTest::newRow("a name that would leave the data folder") << u"../开心假期"_s;
    QTest::newRow("the settings folder") << u"DATEINI"_s;
}

void TestBookMarkdown::bookThatCannotBeRead() {
    QFETCH(QString, name);
    TempDir dir;
    const DataContext context{dir.path() + u"/data"_s, dir.fatal.handler(), &dir.clock};
    QVERIFY(QDir().mkpath(dir.path(u"data/DATEINI"_s)));
    // A real book beside the data folder, where "../开心假期" would lead.
    QVERIFY(DiaryStore({dir.path(), nullptr, nullptr}).createBookFiles(gbk("开心假期")));
    QVERIFY(!DiaryStore(context).readAllEntries(fromUnicode(name)));
    QVERIFY(dir.fatal.calls.empty());
}

// The whole format, byte for byte.
void TestBookMarkdown::markdownOfABook() {
    std::vector<DiaryEntry> entries{
        entry("我的一天", "今天去公园。\r\n晚上写日记。\r\n\r\n第二段。\r\n"),
        {gbk("第二天"), gbk("2010年2月2日"), {}, gbk("多云"), {}},
        entry("", "  没有标题", "2010年2月3日"),
    };
    const QByteArray expected = "# 开心假期\n"
                                "\n"
                                "这个假期我要快乐！\n"
                                "\n"
                                "- 小主人：小小主人\n"
                                "- 假期天数：7天\n"
                                "- 日记篇数：3篇\n"
                                "- 第一篇：2010年2月1日\n"
                                "- 最后一篇：2010年2月3日\n"
                                "\n"
                                "## 我的一天\n"
                                "\n"
                                "日期：2010年2月1日 · 心情：开心 · 天气：晴朗\n"
                                "\n"
                                "今天去公园。  \n"
                                "晚上写日记。\n"
                                "\n"
                                "第二段。\n"
                                "\n"
                                "## 第二天\n"
                                "\n"
                                "日期：2010年2月2日 · 天气：多云\n"
                                "\n"
                                "## （无标题）\n"
                                "\n"
                                "日期：2010年2月3日 · 心情：开心 · 天气：晴朗\n"
                                "\n"
                                "  没有标题\n";
    QCOMPARE(bookMarkdown(book(), entries), expected);

    const QByteArray empty = bookMarkdown({gbk("空"), gbk("主人"), {}, 1, {}}, {});
    QCOMPARE(empty, QByteArray("# 空\n\n- 小主人：主人\n- 假期天数：1天\n- 日记篇数：0篇\n"));
}

void TestBookMarkdown::entriesKeepTheirPlaceWhateverTheyHold_data() {
    QTest::addColumn<DiaryEntry>("tricky");

    // Titles are literal text, whatever marks they hold.
    for (const char* title : {"# 不是一级标题", "标题 #", "*星号*", "_下划线_", "[链接](x)",
                              "`代码`", "<b>粗</b>", "A&amp;B", "~~删除~~", "a\\b", "| 表 |"}) {
        QTest::newRow(title) << entry(title, "正文");
    }
    DiaryEntry broken = entry("两行", "正文");
    broken.title = gbk("上一行\n下一行");
    QTest::newRow("a line break in the title") << broken;

    // Lines of the content that would open a block of their own.
    const char* contents[] = {
        "# 不是标题\r\n## 也不是",
        "第一行\r\n===",
        "第一行\r\n---\r\n***\r\n___",
        "- 不是列表\r\n+ 也不是\r\n* 还不是\r\n- [ ] 不是任务",
        "1. 第一\r\n2) 第二\r\n123456789. 很多位",
        "> 不是引用",
        "```\r\n没关上的代码块",
        "~~~\r\n也没关上",
        "<div>\r\n没关上的HTML",
        "<!-- 没关上的注释",
        "| a | b |\r\n|---|---|\r\n| 1 | 2 |",
        "a | b\r\n:-- | --:",
        "[a]: http://example.org\r\n[a]",
        "   # 缩进三格的标题",
        "第一行\r\n    缩进四格接着上一段\r\n\t制表符也是",
        "旧的换行\r新的换行\n混着用\r\n",
        "\r\n\r\n前后都有空行\r\n\r\n\r\n",
    };
    for (const char* content : contents) {
        const QByteArray name = QByteArray(content).replace("\r\n", " ⏎ ").replace('\r', " ⏎ ");
        QTest::newRow(name.constData()) << entry("有陷阱的一篇", content);
    }
}

// The tricky entry stands between two plain ones: the document still has exactly one heading
// per entry with the entry's title, nothing but paragraphs under it, and the reader sees every
// line of the content as it was typed.
void TestBookMarkdown::entriesKeepTheirPlaceWhateverTheyHold() {
    QFETCH(DiaryEntry, tricky);

    const std::vector<DiaryEntry> entries{entry("前一篇", "前"), tricky, entry("后一篇", "后")};
    const QByteArray markdown = bookMarkdown(book(), entries);
    QVERIFY(QString::fromUtf8(markdown).toUtf8() == markdown);
    QVERIFY(!markdown.contains('\r'));
    const QString html = rendered(markdown);
    QVERIFY2(!html.isEmpty(), "cmark-gfm did not run");

    for (const char* tag : {"<h3", "<h4", "<h5", "<h6", "<hr", "<blockquote", "<pre", "<table",
                            "<ol", "<li><input", "<div", "<!--", "<del"}) {
        QVERIFY2(!html.contains(QString::fromUtf8(tag)),
                 qPrintable(QString::fromUtf8(tag) + u" in\n"_s + html));
    }
    QCOMPARE(html.count(u"<h1>"_s), 1);
    QCOMPARE(html.count(u"<ul>"_s), 1);

    static const QRegularExpression heading(u"<h2>(.*?)</h2>\n"_s);
    QStringList titles;
    QStringList sections;
    qsizetype previousEnd = -1;
    for (const QRegularExpressionMatch& m : heading.globalMatch(html)) {
        titles << visibleText(m.captured(1));
        if (previousEnd >= 0) {
            sections << html.mid(previousEnd, m.capturedStart() - previousEnd);
        }
        previousEnd = m.capturedEnd();
    }
    const QString trickyTitle = toUnicode(tricky.title).replace(u'\n', u' ');
    QCOMPARE(titles, (QStringList{u"前一篇"_s, trickyTitle, u"后一篇"_s}));

    // Under the tricky heading: the line of date, mood and weather, then the content.
    QVERIFY2(sections.size() == 2, qPrintable(html));
    const QString section = sections[1];
    QVERIFY2(section.startsWith(u"<p>日期：2010年2月1日 · 心情：开心 · 天气：晴朗</p>\n"_s),
             qPrintable(section));
    const QString body = section.section(u"</p>\n"_s, 1);
    QCOMPARE(visibleText(body), readable(toUnicode(tricky.content)));
}

void TestBookMarkdown::unwritableFile_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("in a folder that does not exist") << u"none/book.md"_s;
    QTest::newRow("no name") << QString();
}

void TestBookMarkdown::unwritableFile() {
    QFETCH(QString, relative);
    TempDir dir;
    QVERIFY(QDir().mkpath(dir.path(u"folder"_s)));
    const QStringList before = treeOf(dir.path());
    const QString path = relative.isEmpty() ? QString() : dir.path(relative);
    QVERIFY(!writeBookMarkdown(path, book(), {entry("一", "二")}));
    QCOMPARE(treeOf(dir.path()), before);
}

QTEST_GUILESS_MAIN(TestBookMarkdown)
#include "tst_book_markdown.moc"
