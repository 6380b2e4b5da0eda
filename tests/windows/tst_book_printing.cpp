// The whole current book from the past-entries window's pop-up menu and Ctrl+P: Qt's print
// preview, a PDF file and a Markdown file, chosen through the file dialog.

#include "book_registry.h"
#include "diary_store.h"
#include "past_entries_menu.h"
#include "past_entries_window.h"
#include "pdf_tools.h"
#include "program_fixture.h"
#include "program_settings.h"

#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>

using namespace wendlow;
using namespace wendlow::test;
using namespace Qt::StringLiterals;

namespace {

const QString kPrint = u"打印这个假期…"_s;
const QString kPdf = u"存成PDF…"_s;
const QString kMarkdown = u"导出整本…"_s;

struct PreviewSeen {
    bool shown = false;
    bool modal = false;
    QString title;
    int pages = 0;
};

// Runs `load`, which is to open the print preview, and notes what the preview shows.
PreviewSeen visitPreview(const std::function<void()>& load) {
    PreviewSeen seen;
    // The callback is handed the preview window; the page count is read from the
    // QPrintPreviewWidget inside it, and pages stays 0 if there is none.
    const ModalVisit visit = visitModal(u"打印预览"_s, load, [&seen](QWidget* window) {
        seen.title = window->windowTitle();
        if (auto* preview = window->findChild<QPrintPreviewWidget*>()) {
            seen.pages = preview->pageCount();
        }
    });
    // When no preview appears, shown and modal stay false, title stays empty and pages stays 0,
    // which is what bookThatCannotBeRead expects.
    seen.shown = visit.shown;
    seen.modal = visit.modal;
    return seen;
}

// Ctrl+P, typed in the window as the user types it.
void pressCtrlP(QWidget* window) {
    // The window must be active before the key click so the shortcut reaches it; a failed QVERIFY
    // here returns from this helper only, but the failure is still recorded for the running test.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
}

} // namespace

class TestBookPrinting : public QObject {
    Q_OBJECT

  private slots:
    void menuOffersTheWholeBook_data();
    void menuOffersTheWholeBook();
    void printPreviewShowsTheWholeBook_data();
    void printPreviewShowsTheWholeBook();
    void savesTheCurrentBookAsPdf();
    void printStyleShapesThePdf_data();
    void printStyleShapesThePdf();
    void exportsTheCurrentBookAsMarkdown();
    void fileNotWritten_data();
    void fileNotWritten();
    void bookThatCannotBeRead_data();
    void bookThatCannotBeRead();
};

void TestBookPrinting::menuOffersTheWholeBook_data() {
    // Each row pairs a selection size with the line items expected to be enabled; the whole-book
    // items are expected enabled in every row.
    QTest::addColumn<int>("linesSelected");
    QTest::addColumn<QStringList>("lineItems");
    // "打开" and "删除" act on exactly one line, "发送给好友" on one or more.
    QTest::newRow("a line selected") << 1 << QStringList{u"打开"_s, u"删除"_s, u"发送给好友"_s};
    QTest::newRow("two lines selected") << 2 << QStringList{u"发送给好友"_s};
    QTest::newRow("no line selected") << 0 << QStringList{};
}

void TestBookPrinting::menuOffersTheWholeBook() {
    QFETCH(int, linesSelected);
    QFETCH(QStringList, lineItems);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A", "B"}}));
    PastEntriesWindow* window = f.pastEntries();
    QWidget* viewport = window->list()->viewport();
    // The centre of the row's visual rect, in viewport coordinates, so a click lands on that line.
    const auto lineAt = [window](int row) {
        return window->list()->visualRect(window->list()->model()->index(row, 0)).center();
    };
    if (linesSelected == 2) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, lineAt(0));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, lineAt(1));
    }
    // On a line, the right click chooses it (or keeps the lines chosen with it); below the last
    // line there is none.
    const QPoint at = linesSelected > 0 ? lineAt(1) : QPoint(20, viewport->height() - 5);
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QMenu* menu = window->menu();
    QVERIFY(menu->isVisible());
    // items collects every non-separator text in menu order and enabled only the usable ones, so
    // the two comparisons tell "is listed" apart from "can be used".
    QStringList items;
    QStringList enabled;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (!action->isSeparator()) {
            items << action->text();
        }
        if (action->isEnabled() && !action->isSeparator()) {
            enabled << action->text();
        }
    }
    // The whole-book block always follows the three line items and comes before the style submenu,
    // and it stays enabled even when nothing is selected.
    const QStringList wholeBook{u"假期回顾"_s, kPrint, kPdf, kMarkdown,
                                u"把这个假期发给老师或家长…"_s};
    // The full list is the same in every row, so line items that do not suit the selection are
    // disabled, not hidden.
    QCOMPARE(items, QStringList({u"打开"_s, u"删除"_s, u"发送给好友"_s}) + wholeBook +
                        QStringList{u"打印样式"_s});
    QCOMPARE(enabled, lineItems + wholeBook + QStringList{u"打印样式"_s});
    menu->close();
}

void TestBookPrinting::printPreviewShowsTheWholeBook_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("menu") << u"menu"_s;
    QTest::newRow("Ctrl+P in the main window") << u"main"_s;
    QTest::newRow("Ctrl+P in the past-entries window") << u"past"_s;
}

// The preview shows the current book, cover and entries on the same pages as its PDF; it
// blocks the program until it is closed.
void TestBookPrinting::printPreviewShowsTheWholeBook() {
    QFETCH(QString, how);
    ProgramFixture f;
    // Thirty long titles plus thirty extra entries of twelve repeated lines make the book run past
    // two pages, so a matching page count means something.
    std::vector<const char*> titles(30, "长长的一篇");
    QVERIFY(f.start({.entries = titles}));
    DiaryStore store(f.context());
    for (int i = 0; i < 30; ++i) {
        DiaryEntry e = entryTitled("一篇");
        e.content = gbk("今天写了很多字。\r\n").repeated(12);
        QVERIFY(store.appendEntry(defaultBook().name, e));
    }
    PastEntriesWindow* window = f.pastEntries();

    const PreviewSeen seen = visitPreview([&] {
        if (how == u"menu"_s) {
            QVERIFY(chooseFromListMenu(window, kPrint));
        } else {
            // The cast gives both branches of the conditional the same pointer type.
            pressCtrlP(how == u"main"_s ? static_cast<QWidget*>(&f.main()) : window);
        }
    });
    QVERIFY(seen.shown);
    QVERIFY(seen.modal);
    QVERIFY2(seen.title.contains(u"开心假期"_s), qPrintable(seen.title));

    QTemporaryDir dir;
    // The fixture's dialogs hand out this queued path instead of asking the user; the PDF saved
    // from the same book is the reference page count for the preview.
    f.dialogs.savePaths.push_back(dir.filePath(u"book.pdf"_s));
    QVERIFY(chooseFromListMenu(window, kPdf));
    const qsizetype pdfPagesCount = pdfPages(dir.filePath(u"book.pdf"_s)).size();
    // More than two pages rules out a match where both the preview and the PDF hold only a cover
    // and one page.
    QVERIFY(pdfPagesCount > 2);
    QCOMPARE(seen.pages, pdfPagesCount);
    // Nothing reached the fixture's fatal handler during the preview or the save.
    QVERIFY(f.fatal.calls.empty());
}

// The book that is current now, whichever list the window shows.
void TestBookPrinting::savesTheCurrentBookAsPdf() {
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"甲", "乙"}}));
    // A second book with 12 days; openBook(1) makes it current, so the export must show it rather
    // than the first book with its two entries.
    const BookRecord second{gbk("第二本"), gbk("大大主人"), gbk("另一本"), 12, {}};
    QVERIFY(BookRegistry(f.context()).appendBook(second) == RegistryResult::Ok);
    QVERIFY(f.fillBook(second.name, {"一月", "二月", "三月"}));
    f.app().openBook(1);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"第二本.pdf"_s);
    f.dialogs.savePaths.push_back(path);
    QVERIFY(chooseFromListMenu(f.pastEntries(), kPdf));
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("PDF文件保存成功！")});

    const QStringList pages = pdfPages(path);
    QVERIFY(pages.size() >= 2);
    // Pages are joined with form feeds so each piece may fall on any page; comparing with an empty
    // QString expects every piece found in this order: name, owner, 12 days, 3 entries, then the
    // three entries.
    QCOMPARE(firstMissingInOrder(pages.join(u'\f'),
                                 {u"第二本"_s, u"小主人：大大主人"_s, u"假期天数：12天"_s,
                                  u"日记篇数：3篇"_s, u"一月"_s, u"二月"_s, u"三月"_s}),
             QString());
    // No text from the first book may leak into the second book's PDF.
    QVERIFY(!pages.join(u'\f').contains(u"甲"_s));
    for (const PdfFont& font : pdfFonts(path)) {
        QVERIFY(font.embedded);
    }
}

void TestBookPrinting::printStyleShapesThePdf_data() {
    // Each row lists the style items to tick and the two settings, and the page layout, they
    // should lead to.
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<bool>("squared");
    QTest::addColumn<bool>("reviewFirst");
    QTest::newRow("plain pages") << QStringList{} << false << false;
    QTest::newRow("composition paper") << QStringList{u"方格稿纸"_s} << true << false;
    QTest::newRow("review first") << QStringList{u"第一页放假期回顾"_s} << false << true;
    QTest::newRow("both") << QStringList{u"方格稿纸"_s, u"第一页放假期回顾"_s} << true << true;
}

// Ticked in the "打印样式" menu, remembered in the settings, followed by "存成PDF…": each entry
// begins with its day, weekday, weather and mood, on plain pages or on composition paper, after
// the holiday review when that is asked for.
void TestBookPrinting::printStyleShapesThePdf() {
    QFETCH(QStringList, ticked);
    QFETCH(bool, squared);
    QFETCH(bool, reviewFirst);
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true, .entries = {"甲", "乙"}}));
    PastEntriesWindow* window = f.pastEntries();
    for (const QString& item : ticked) {
        // The menu is opened anew for each item and closed after it, so every tick goes through a
        // popup of its own.
        QTest::mousePress(window->list()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
        // The submenu and its actions are found by object names equal to their texts.
        QMenu* style = window->menu()->findChild<QMenu*>(u"打印样式"_s);
        QVERIFY(style);
        style->popup(QPoint(0, 0));
        QAction* action = style->findChild<QAction*>(item);
        // Each action starts unchecked, so triggering turns it on; the "both" row checks that one
        // tick does not undo the other.
        QVERIFY(action && !action->isChecked());
        action->trigger();
        style->close();
        window->menu()->close();
    }
    // Settings are read back through a fresh ProgramSettings on the same context, so the ticks
    // must have been stored, not only shown.
    const ProgramSettings settings(f.context());
    QCOMPARE(settings.printsOnSquaredPaper(), squared);
    QCOMPARE(settings.printsReviewFirst(), reviewFirst);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.pdf"_s);
    f.dialogs.savePaths.push_back(path);
    QVERIFY(chooseFromListMenu(window, kPdf));
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("PDF文件保存成功！")});
    const QStringList pages = pdfPages(path);
    // front counts the review page placed before the cover: with reviewFirst, front is 1, the
    // review is page 0, the cover page 1 and the entries start at page 2.
    const int front = reviewFirst ? 1 : 0;
    QVERIFY(pages.size() >= front + 2);
    QCOMPARE(pages[0].contains(u"》假期回顾"_s), reviewFirst);
    QVERIFY(pages[front].contains(u"日记篇数：2篇"_s));
    const QString entries = pages.mid(front + 1).join(u'\f');
    // 2010年2月1日 was a Monday.
    QCOMPARE(
        firstMissingInOrder(entries, {u"2010年2月1日 星期一 天气：晴朗 心情：开心"_s, u"甲"_s,
                                      u"2010年2月1日 星期一 天气：晴朗 心情：开心"_s, u"乙"_s}),
        QString());
    // The grid marking appears only on composition paper.
    QCOMPARE(entries.contains(u"20×20＝400"_s), squared);
    // On composition paper each entry has a sheet of its own.
    if (squared) {
        // Two entries on sheets of their own plus the cover give 3 pages, or 4 with the review in
        // front.
        QCOMPARE(pages.size(), front + 3);
    }
}

void TestBookPrinting::exportsTheCurrentBookAsMarkdown() {
    ProgramFixture f;
    // The first title begins with '#', which the export must escape so it is not read as a
    // heading.
    QVERIFY(f.start({.entries = {"# 一", "二"}}));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.md"_s);
    // A file already at the path must be replaced; the title heading at the very start shows the
    // old text is gone.
    QVERIFY(writeFile(path, "old"));
    f.dialogs.savePaths.push_back(path);
    QVERIFY(chooseFromListMenu(f.pastEntries(), kMarkdown));
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("整本日记导出成功！")});

    const QString markdown = QString::fromUtf8(readFile(path));
    // The book title is the level-one heading; each entry follows as a level-two heading with its
    // escaped title, then its date, mood, weather and content.
    QVERIFY2(markdown.startsWith(u"# 开心假期\n"_s), qPrintable(markdown));
    QCOMPARE(firstMissingInOrder(markdown, {u"\n## \\# 一\n"_s, u"2010年2月1日"_s, u"开心"_s,
                                            u"晴朗"_s, u"\n内容\n"_s, u"\n## 二\n"_s}),
             QString());
}

void TestBookPrinting::fileNotWritten_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file"); // empty: the dialog is cancelled
    QTest::addColumn<QByteArray>("message");

    // A cancelled dialog shows no message; every other row expects the failure message of its own
    // item.
    QTest::newRow("PDF, cancelled") << kPdf << QString() << QByteArray();
    QTest::newRow("PDF, a folder") << kPdf << u"folder"_s << QByteArray("PDF文件保存失败！");
    QTest::newRow("PDF, no such folder")
        << kPdf << u"none/book.pdf"_s << QByteArray("PDF文件保存失败！");
    QTest::newRow("Markdown, cancelled") << kMarkdown << QString() << QByteArray();
    QTest::newRow("Markdown, a folder")
        << kMarkdown << u"folder"_s << QByteArray("整本日记导出失败！");
}

void TestBookPrinting::fileNotWritten() {
    QFETCH(QString, item);
    QFETCH(QString, file);
    QFETCH(QByteArray, message);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A"}}));
    QTemporaryDir dir;
    // "folder" names an existing directory, which cannot be written as a file, and "none/book.pdf"
    // points into a folder that does not exist.
    QVERIFY(QDir().mkpath(dir.filePath(u"folder"_s)));
    // The tree must be the same afterwards, so a failed save leaves no partial file behind.
    const QStringList before = treeOf(dir.path());
    // std::nullopt in the save queue stands for a cancelled dialog.
    f.dialogs.savePaths.push_back(file.isEmpty() ? std::nullopt
                                                 : std::optional(dir.filePath(file)));
    QVERIFY(chooseFromListMenu(f.pastEntries(), item));
    QCOMPARE(f.boxes.shown,
             message.isEmpty() ? std::vector<Text>{} : std::vector<Text>{gbk(message.constData())});
    QCOMPARE(treeOf(dir.path()), before);
}

void TestBookPrinting::bookThatCannotBeRead_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("print") << kPrint;
    QTest::newRow("PDF") << kPdf;
    QTest::newRow("Markdown") << kMarkdown;
}

// The book's file went away: the user is told, no preview opens and no file is written.
void TestBookPrinting::bookThatCannotBeRead() {
    QFETCH(QString, item);
    ProgramFixture f;
    QVERIFY(f.start({.entries = {"A"}}));
    // Removing the default book's entry file after start makes reading the book fail at the moment
    // of printing or export.
    QVERIFY(QFile::remove(DiaryStore(f.context()).entryFilePath(defaultBook().name)));
    QTemporaryDir dir;
    // A save path is queued anyway, so if the book were read and written the empty-tree check
    // would catch it.
    f.dialogs.savePaths.push_back(dir.filePath(u"book"_s));

    const PreviewSeen seen =
        visitPreview([&] { QVERIFY(chooseFromListMenu(f.pastEntries(), item)); });
    QVERIFY(!seen.shown);
    QCOMPARE(f.boxes.shown, std::vector<Text>{gbk("这本日记本打不开，日记没有读出来。")});
    QCOMPARE(treeOf(dir.path()), QStringList{});
    QVERIFY(f.fatal.calls.empty());
}

QTEST_MAIN(TestBookPrinting)
#include "tst_book_printing.moc"
