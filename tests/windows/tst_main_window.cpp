#include "colour_picker.h"
#include "diary_store.h"
#include "program_fixture.h"
#include "sqlite_handle.h"

#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace wendlow;
using namespace wendlow::test;

Q_DECLARE_METATYPE(wendlow::Text)

namespace {

const QDateTime kStart(QDate(2010, 2, 14), QTime(9, 5));
const Text kBook = gbk("开心假期");

// The program, started in its own directory, with the controls of the main window at hand.
struct Program {
    ProgramFixture fx;

    Program() { started = fx.start({.now = kStart}); }
    bool started = false;

    MainWindow& main() { return fx.main(); }
    QLineEdit* title() { return child<QLineEdit>("Text_标题"); }
    QLineEdit* date() { return child<QLineEdit>("Text_日期"); }
    QComboBox* mood() { return child<QComboBox>("组合Text_心情"); }
    QComboBox* weather() { return child<QComboBox>("组合Text_天气"); }
    QPlainTextEdit* content() { return child<QPlainTextEdit>("Text_内容"); }
    ColourPicker* picker(int n) {
        return n == 1 ? child<ColourPicker>("颜色选择器1") : child<ColourPicker>("颜色选择器2");
    }
    QToolButton* tool(const char* caption) { return child<QToolButton>(caption); }
    void press(const char* caption) {
        QToolButton* button = tool(caption);
        QVERIFY2(button, caption);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    PastEntriesWindow* past() { return fx.pastEntries(); }
    QStringList listed() { return listedTitles(past()); }
    DiaryStore store() { return DiaryStore(fx.context()); }

    template <typename W> W* child(const char* name) {
        return main().findChild<W*>(QString::fromUtf8(name));
    }
};

QString dateText(const QDateTime& when) {
    return toUnicode(formatDateTime(when));
}

DiaryEntry entry(const char* title, const char* date = "2010年2月1日", const char* mood = "开心",
                 const char* weather = "晴朗", const char* content = "") {
    return {gbk(title), gbk(date), gbk(mood), gbk(weather), gbk(content)};
}

// Compares field by field, so a failure names the field.
void compareEntries(const DiaryEntry& actual, const DiaryEntry& expected) {
    QCOMPARE(actual.title, expected.title);
    QCOMPARE(actual.date, expected.date);
    QCOMPARE(actual.mood, expected.mood);
    QCOMPARE(actual.weather, expected.weather);
    QCOMPARE(actual.content, expected.content);
}

// How many pixels of the content box's viewport have exactly this colour.
int pixelsOf(QPlainTextEdit* box, const QColor& colour) {
    const QImage image = box->viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                ++count;
            }
        }
    }
    return count;
}

// Clicks a swatch in the picker's drop-down, as the user does.
void chooseSwatch(ColourPicker* picker, int index) {
    picker->dropDown();
    auto* swatch = picker->findChild<QToolButton*>(QStringLiteral("色块%1").arg(index));
    QVERIFY(swatch);
    QVERIFY(swatch->isVisible());
    QTest::mouseClick(swatch, Qt::LeftButton);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

  private slots:

    void toolbarIsOneRowOfNineButtons();
    void toolbarClickByIndex_data();
    void toolbarClickByIndex();

    void saveAppendsTheEntryAndRefreshesTheList();
    void saveWithAnEmptyTitle();
    void failedSaveKeepsTheEditor_data();
    void failedSaveKeepsTheEditor();
    void saveWithThePastEntriesWindowClosedRecounts();

    void newEntryWhenEverythingIsEmpty();
    void newEntryAsks_data();
    void newEntryAsks();

    void dateStampsAppendAtTheEnd();

    void backgroundButtonOnlyToggles();
    void chosenColoursApplyToTheContent();
    void pickerHidesWhenItLosesFocus();

    void fontDialog();

    void contentLineBreaks();

    void pastEntriesButtonLoadsModallyWhenClosed();
    void pastEntriesButtonOnlyActivatesAnOpenWindow();
};

void TestMainWindow::toolbarIsOneRowOfNineButtons() {
    Program p;
    QVERIFY(p.started);
    auto* bar = p.child<QToolBar>("记事工具");
    QVERIFY(bar);
    QStringList captions;
    const QList<QAction*> actions = bar->actions();
    for (QAction* action : actions) {
        captions << (action->isSeparator() ? QStringLiteral("|") : action->text());
    }
    QCOMPARE(captions, QStringList({QStringLiteral("新建文件"), QStringLiteral("保存文件"),
                                    QStringLiteral("导入导出"), QStringLiteral("|"),
                                    QStringLiteral("背景颜色"), QStringLiteral("字体颜色"),
                                    QStringLiteral("字体设置"), QStringLiteral("加入日期"),
                                    QStringLiteral("发送日记"), QStringLiteral("相关属性")}));
    QList<QImage> pictures;
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        // Every button is on the bar itself, not in an overflow menu, and can be pressed.
        QToolButton* button = p.tool(action->text().toUtf8().constData());
        QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(action->text()));
        QVERIFY(bar->rect().contains(button->geometry()));
        QCOMPARE(button->iconSize(), QSize(32, 32));
        pictures << action->icon().pixmap(QSize(32, 32)).toImage();
    }
    // The two colour buttons share one picture; the other seven have one each.
    QCOMPARE(pictures.size(), 9);
    for (int i = 0; i < pictures.size(); ++i) {
        for (int j = i + 1; j < pictures.size(); ++j) {
            const bool colours = i == 3 && j == 4;
            QVERIFY2((pictures[i] == pictures[j]) == colours,
                     qPrintable(QStringLiteral("pictures of buttons %1 and %2").arg(i).arg(j)));
        }
    }
}

void TestMainWindow::toolbarClickByIndex_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("effect");

    QTest::newRow("4 背景颜色") << 4 << QStringLiteral("background picker");
    QTest::newRow("5 字体颜色") << 5 << QStringLiteral("text picker");
    QTest::newRow("7 加入日期") << 7 << QStringLiteral("date");
    QTest::newRow("3 separator") << 3 << QString();
    QTest::newRow("10 beyond the end") << 10 << QString();
    QTest::newRow("-1") << -1 << QString();
}

// A click is known by the entry's index, the separator counted; what is no button does nothing.
void TestMainWindow::toolbarClickByIndex() {
    QFETCH(int, index);
    QFETCH(QString, effect);

    Program p;
    QVERIFY(p.started);
    p.content()->setPlainText(QStringLiteral("今天"));
    p.main().toolbarClicked(index);

    QCOMPARE(p.picker(1)->isVisible(), effect == QLatin1String("background picker"));
    QCOMPARE(p.picker(2)->isVisible(), effect == QLatin1String("text picker"));
    QCOMPARE(p.content()->toPlainText(), effect == QLatin1String("date")
                                             ? QStringLiteral("今天") + dateText(kStart)
                                             : QStringLiteral("今天"));
    QVERIFY(p.fx.boxes.shown.empty());
    QVERIFY(p.fx.dialogs.fontInitials.empty());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::saveAppendsTheEntryAndRefreshesTheList() {
    Program p;
    QVERIFY(p.started);
    // Two entries written earlier; the list is filled from the file at start.
    QVERIFY(p.store().appendEntry(kBook, entry("第一天")));
    QVERIFY(p.store().appendEntry(kBook, entry("第二天")));
    p.past()->refreshPastEntries();
    QCOMPARE(p.listed(), QStringList({QStringLiteral("第一天"), QStringLiteral("第二天")}));

    p.title()->setText(QStringLiteral("去公园"));
    p.mood()->setEditText(QStringLiteral("很累"));
    p.weather()->setCurrentIndex(2);
    p.content()->setPlainText(QStringLiteral("上午去公园\n下午回家"));
    const DiaryEntry expected{gbk("去公园"), formatDateTime(kStart), gbk("很累"), gbk("多云"),
                              gbk("上午去公园\r\n下午回家")};

    const QDateTime saveTime(QDate(2010, 2, 14), QTime(15, 20, 30));
    p.fx.clock.set(saveTime);
    p.press("保存文件");

    QCOMPARE(p.fx.boxes.shown, std::vector<Text>{gbk("恭喜你！写完了一篇日记！")});
    QCOMPARE(p.fx.boxes.buttonsShown[0], MessageBoxes::Ok);
    QCOMPARE(p.store().countEntries(kBook), 3);
    const std::optional<DiaryEntry> saved = entryAt(p.store(), kBook, 2);
    QVERIFY(saved);
    compareEntries(*saved, expected);
    if (QTest::currentTestFailed()) {
        return;
    }

    QCOMPARE(p.listed(), QStringList({QStringLiteral("第一天"), QStringLiteral("第二天"),
                                      QStringLiteral("去公园")}));
    QCOMPARE(p.fx.state().entryCountText(), Text("3"));
    QCOMPARE(p.past()->findChild<QLabel*>(QStringLiteral("标签1"))->text(),
             QStringLiteral("下午好啊，小小主人！你在<《开心假期》日记本中写了3篇日记啦！"));

    // The editor is cleared: no design text in the title, the date of the save.
    QCOMPARE(p.title()->text(), QString());
    QCOMPARE(p.date()->text(), QStringLiteral("2010年2月14日15时20分30秒"));
    QCOMPARE(p.content()->toPlainText(), QString());
    QCOMPARE(p.mood()->currentText(), QStringLiteral("很累"));
    QCOMPARE(p.weather()->currentText(), QStringLiteral("多云"));
}

void TestMainWindow::saveWithAnEmptyTitle() {
    Program p;
    QVERIFY(p.started);
    p.title()->clear();
    p.content()->setPlainText(QStringLiteral("没有标题"));
    p.press("保存文件");

    QCOMPARE(p.fx.boxes.shown, std::vector<Text>{gbk("恭喜你！写完了一篇日记！")});
    QCOMPARE(p.store().countEntries(kBook), 1);
    compareEntries(*entryAt(p.store(), kBook, 0),
                   {Text(), formatDateTime(kStart), gbk("开心"), gbk("随人而异"), gbk("没有标题")});
    QCOMPARE(p.listed(), QStringList({QString()}));
    QCOMPARE(p.fx.state().entryCountText(), Text("1"));
}

void TestMainWindow::failedSaveKeepsTheEditor_data() {
    QTest::addColumn<QString>("cause");
    QTest::newRow("the book's folder is gone") << QStringLiteral("folder gone");
    QTest::newRow("another program holds the file") << QStringLiteral("file held");
}

// What could not be saved stays on screen; once the cause is gone, the same press saves it.
void TestMainWindow::failedSaveKeepsTheEditor() {
    QFETCH(QString, cause);
    Program p;
    QVERIFY(p.started);
    QVERIFY(p.store().appendEntry(kBook, entry("第一天")));
    p.past()->refreshPastEntries();
    const QString file = p.store().entryFilePath(kBook);
    const QByteArray before = readFile(file);
    Database holder;
    if (cause == QLatin1String("folder gone")) {
        QVERIFY(QDir(p.fx.path(QStringLiteral("开心假期"))).removeRecursively());
    } else {
        holder = Database::open(file, SQLITE_OPEN_READWRITE);
        QVERIFY(holder && holder.exec("BEGIN EXCLUSIVE"));
    }

    p.title()->setText(QStringLiteral("写不进去"));
    p.weather()->setCurrentIndex(2);
    p.content()->setPlainText(QStringLiteral("第一行\n第二行"));
    const DiaryEntry onScreen = p.main().entry();
    p.fx.clock.set(QDateTime(QDate(2010, 2, 14), QTime(10, 0)));
    p.press("保存文件");

    QCOMPARE(p.fx.boxes.shown, std::vector<Text>{gbk("对不起！日记无法写入数据库！")});
    compareEntries(p.main().entry(), onScreen);
    // Nothing was counted or listed anew, and no part of the entry reached the book.
    QCOMPARE(p.fx.state().entryCountText(), Text("1"));
    QCOMPARE(p.listed(), QStringList({QStringLiteral("第一天")}));
    if (cause == QLatin1String("folder gone")) {
        QVERIFY(!QFileInfo::exists(p.fx.path(QStringLiteral("开心假期"))));
        QVERIFY(p.store().createBookFiles(kBook));
    } else {
        QVERIFY(holder.exec("ROLLBACK") && holder.close());
        QCOMPARE(readFile(file), before);
    }

    p.fx.boxes.shown.clear();
    p.press("保存文件");
    QCOMPARE(p.fx.boxes.shown, std::vector<Text>{gbk("恭喜你！写完了一篇日记！")});
    const std::vector<Text> titles = entryTitles(p.store(), kBook);
    QVERIFY(!titles.empty());
    compareEntries(*entryAt(p.store(), kBook, int(titles.size()) - 1), onScreen);
    QCOMPARE(p.title()->text(), QString());
    QVERIFY(p.fx.fatal.calls.empty());
}

void TestMainWindow::saveWithThePastEntriesWindowClosedRecounts() {
    Program p;
    QVERIFY(p.started);
    p.past()->close();
    QTRY_VERIFY(!p.past());
    QCOMPARE(p.fx.state().entryCountText(), Text("0"));
    // Entries the window never saw: the count must come from the book, not from adding one.
    QVERIFY(p.store().appendEntry(kBook, entry("第一天")));
    QVERIFY(p.store().appendEntry(kBook, entry("第二天")));
    p.title()->setText(QStringLiteral("第三天"));

    p.press("保存文件");

    QCOMPARE(p.fx.boxes.shown, std::vector<Text>{gbk("恭喜你！写完了一篇日记！")});
    QCOMPARE(p.fx.state().entryCountText(), Text("3"));
    QVERIFY(!p.past());
    QCOMPARE(p.store().countEntries(kBook), 3);
}

void TestMainWindow::newEntryWhenEverythingIsEmpty() {
    Program p;
    QVERIFY(p.started);
    p.title()->clear();
    p.date()->clear();
    p.mood()->setEditText(QString());
    p.weather()->setEditText(QString());
    p.content()->clear();
    p.fx.clock.set(kStart.addSecs(3600));

    p.press("新建文件");

    QVERIFY(p.fx.boxes.shown.empty());
    QCOMPARE(p.date()->text(), QString());
    QCOMPARE(p.mood()->currentText(), QString());
    QCOMPARE(p.store().countEntries(kBook), 0);
}

void TestMainWindow::newEntryAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("bookWritable");
    QTest::addColumn<Text>("outcome");
    QTest::newRow("cancel") << int(MessageBoxes::AnsweredCancel) << true << Text();
    QTest::newRow("ok") << int(MessageBoxes::AnsweredOk) << true << gbk("保存成功！");
    QTest::newRow("ok, save fails") << int(MessageBoxes::AnsweredOk) << false << gbk("保存失败！");
}

void TestMainWindow::newEntryAsks() {
    QFETCH(int, answer);
    QFETCH(bool, bookWritable);
    QFETCH(Text, outcome);
    Program p;
    QVERIFY(p.started);
    p.title()->setText(QStringLiteral("半篇日记"));
    p.weather()->setCurrentIndex(1);
    p.content()->setPlainText(QStringLiteral("第一行\n第二行"));
    const DiaryEntry onScreen = p.main().entry();
    if (!bookWritable) {
        QVERIFY(QDir(p.fx.path(QStringLiteral("开心假期"))).removeRecursively());
    }
    const QStringList listedBefore = p.listed();
    const QDateTime pressTime(QDate(2010, 2, 14), QTime(11, 30, 15));
    p.fx.clock.set(pressTime);
    p.fx.boxes.answers = {answer};

    p.press("新建文件");

    std::vector<Text> expectedShown{gbk("刚刚写的日记还没保存呢！点击确定保存")};
    if (!outcome.isEmpty()) {
        expectedShown.push_back(outcome);
    }
    QCOMPARE(p.fx.boxes.shown, expectedShown);
    QCOMPARE(p.fx.boxes.buttonsShown[0], MessageBoxes::OkCancel);

    if (answer == MessageBoxes::AnsweredCancel || !bookWritable) {
        // Cancelled, or not saved: what was written stays on screen.
        compareEntries(p.main().entry(), onScreen);
        QCOMPARE(p.store().countEntries(kBook), 0);
    } else {
        QCOMPARE(p.title()->text(), QString());
        QCOMPARE(p.date()->text(), dateText(pressTime));
        QCOMPARE(p.content()->toPlainText(), QString());
        QCOMPARE(p.weather()->currentText(), QStringLiteral("晴朗"));
        QCOMPARE(p.store().countEntries(kBook), 1);
        compareEntries(*entryAt(p.store(), kBook, 0), onScreen);
    }
    // The past-entries window and the count follow the book: an entry saved here is listed.
    const bool saved = outcome == gbk("保存成功！");
    QCOMPARE(p.listed(),
             saved ? listedBefore + QStringList{QStringLiteral("半篇日记")} : listedBefore);
    QCOMPARE(p.fx.state().entryCountText(), Text(saved ? "1" : "0"));
}

void TestMainWindow::dateStampsAppendAtTheEnd() {
    Program p;
    QVERIFY(p.started);
    p.content()->setPlainText(QStringLiteral("今天\n很好"));
    // The caret is at the start; the stamp still goes to the end.
    p.content()->moveCursor(QTextCursor::Start);

    const QDateTime first(QDate(2010, 2, 14), QTime(11, 0, 5));
    const QDateTime second(QDate(2010, 2, 14), QTime(12, 0));
    p.fx.clock.set(first);
    p.press("加入日期");
    p.fx.clock.set(second);
    p.press("加入日期");

    QCOMPARE(p.content()->toPlainText(),
             QStringLiteral("今天\n很好2010年2月14日11时0分5秒2010年2月14日12时"));
    QVERIFY(p.content()->textCursor().atEnd());
    QVERIFY(p.fx.boxes.shown.empty());
}

void TestMainWindow::backgroundButtonOnlyToggles() {
    Program p;
    QVERIFY(p.started);
    ColourPicker* picker = p.picker(1);
    QVERIFY(picker->isHidden());
    QVERIFY(p.picker(2)->isHidden());
    const QColor colourBefore = picker->colour();
    const QString sheetBefore = p.content()->styleSheet();

    p.press("背景颜色");
    QVERIFY(picker->isVisible());
    QVERIFY(p.picker(2)->isHidden());
    p.press("背景颜色");
    QVERIFY(picker->isHidden());

    QCOMPARE(picker->colour(), colourBefore);
    QCOMPARE(p.content()->styleSheet(), sheetBefore);
}

void TestMainWindow::chosenColoursApplyToTheContent() {
    Program p;
    QVERIFY(p.started);
    // Full blocks give solid pixels in the text colour.
    p.content()->setPlainText(QStringLiteral("█████ █████"));
    QFont big = p.content()->font();
    big.setPointSize(24);
    p.content()->setFont(big);
    const QColor red(255, 0, 0);
    const QColor yellow(255, 255, 0);
    QCOMPARE(ColourPicker::colours().at(10), red);
    QCOMPARE(ColourPicker::colours().at(11), yellow);
    QCOMPARE(pixelsOf(p.content(), red), 0);

    p.press("字体颜色");
    QVERIFY(p.picker(2)->isVisible());
    chooseSwatch(p.picker(2), 10);
    QVERIFY(p.picker(2)->isHidden());
    QCOMPARE(p.picker(2)->colour(), red);
    QCOMPARE(p.content()->palette().color(QPalette::Text), red);
    QVERIFY(pixelsOf(p.content(), red) > 0);

    p.press("背景颜色");
    QVERIFY(p.picker(1)->isVisible());
    chooseSwatch(p.picker(1), 11);
    QVERIFY(p.picker(1)->isHidden());
    QCOMPARE(p.picker(1)->colour(), yellow);
    QCOMPARE(p.content()->palette().color(QPalette::Base), yellow);
    QCOMPARE(p.content()->palette().color(QPalette::Text), red);
    QVERIFY(pixelsOf(p.content(), yellow) > 0);
    QVERIFY(pixelsOf(p.content(), red) > 0);
    QCOMPARE(pixelsOf(p.content(), Qt::white), 0);
}

void TestMainWindow::pickerHidesWhenItLosesFocus() {
    Program p;
    QVERIFY(p.started);
    p.main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.main()));

    p.press("字体颜色");
    ColourPicker* picker = p.picker(2);
    QVERIFY(picker->isVisible());
    QTRY_VERIFY(picker->hasFocus());
    // The drop-down taking the focus does not count as leaving.
    picker->dropDown();
    QTest::keyClick(picker->findChild<QFrame*>(QStringLiteral("颜色列表")), Qt::Key_Escape);
    QVERIFY(picker->isVisible());

    p.content()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(picker->isHidden());
    QCOMPARE(picker->colour(), QColor(Qt::black));
    QCOMPARE(p.content()->styleSheet(), QString());
}

void TestMainWindow::fontDialog() {
    Program p;
    QVERIFY(p.started);
    const QFont initial = p.content()->font();

    // Cancelled: nothing changes.
    p.press("字体设置");
    QCOMPARE(p.fx.dialogs.fontInitials.size(), size_t(1));
    QCOMPARE(p.content()->font(), initial);

    const QStringList families = QFontDatabase::families();
    QVERIFY(!families.isEmpty());
    const QString family = families.contains(QStringLiteral("WenQuanYi Micro Hei"))
                               ? QStringLiteral("WenQuanYi Micro Hei")
                               : families.constLast();
    QFont chosen(family, 15);
    chosen.setBold(true);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    p.fx.dialogs.fonts.push_back(chosen);
    p.press("字体设置");

    const QFont applied = p.content()->font();
    QCOMPARE(applied.family(), family);
    QCOMPARE(applied.pointSize(), 15);
    QVERIFY(applied.bold());
    QVERIFY(applied.italic());
    QVERIFY(applied.underline());
    QVERIFY(!applied.strikeOut());

    // The next dialog starts with the last confirmed choice; cancelling it keeps that font.
    p.press("字体设置");
    QCOMPARE(p.fx.dialogs.fontInitials.size(), size_t(3));
    const QFont offered = p.fx.dialogs.fontInitials[2];
    QCOMPARE(offered.family(), family);
    QCOMPARE(offered.pointSize(), 15);
    QVERIFY(offered.bold());
    QVERIFY(offered.italic());
    QVERIFY(offered.underline());
    QCOMPARE(p.content()->font(), applied);
}

void TestMainWindow::contentLineBreaks() {
    Program p;
    QVERIFY(p.started);
    p.content()->setFocus();
    QTest::keyClicks(p.content(), QStringLiteral("a"));
    QTest::keyClick(p.content(), Qt::Key_Return);
    QTest::keyClicks(p.content(), QStringLiteral("b"));
    QCOMPARE(p.main().entry().content, Text("a\r\nb"));

    DiaryEntry loaded = entry("旧日记", "2010年1月1日", "不错", "阴天", "第一行\r\n第二行");
    p.main().setEntry(loaded);
    QCOMPARE(p.content()->document()->blockCount(), 2);
    QCOMPARE(p.content()->toPlainText(), QStringLiteral("第一行\n第二行"));
    compareEntries(p.main().entry(), loaded);
}

void TestMainWindow::pastEntriesButtonLoadsModallyWhenClosed() {
    Program p;
    QVERIFY(p.started);
    p.past()->close();
    QTRY_VERIFY(!p.past());
    QVERIFY(p.store().appendEntry(kBook, entry("第一天")));

    struct Seen {
        bool modal = false;
        QStringList lines;
        QPoint pos;
        QRect frame;
    };
    auto seen = std::make_shared<Seen>();
    Application* app = &p.fx.app();
    whenReady(
        [app] {
            return qobject_cast<PastEntriesWindow*>(app->window(WindowKind::PastEntries)) &&
                   qobject_cast<PastEntriesWindow*>(app->window(WindowKind::PastEntries))
                       ->isVisible() &&
                   QApplication::activeModalWidget() ==
                       qobject_cast<PastEntriesWindow*>(app->window(WindowKind::PastEntries));
        },
        [app, seen] {
            PastEntriesWindow* w =
                qobject_cast<PastEntriesWindow*>(app->window(WindowKind::PastEntries));
            seen->modal = w->isModal();
            seen->lines = listedTitles(w);
            seen->pos = w->pos();
            seen->frame = w->frameGeometry();
            w->close();
        });
    QTest::mouseClick(p.child<QPushButton>("按钮5"), Qt::LeftButton);

    // The click returned only once the modal window was closed.
    QVERIFY(seen->modal);
    QCOMPARE(seen->lines, QStringList({QStringLiteral("第一天")}));
    // Beside the main window, as far to the right as the screen lets all of it stand (the frame
    // it is placed with before it shows may be a few pixels wider than the one it gets).
    const QRect outer = p.main().frameGeometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int farthest = std::min(outer.left() + outer.width() + 11,
                                  area.left() + area.width() - seen->frame.width());
    QCOMPARE(seen->pos.y(), outer.top());
    QVERIFY(seen->pos.x() <= farthest && seen->pos.x() >= farthest - 6);
    QVERIFY(area.contains(seen->frame));
    QTRY_VERIFY(!p.past());
}

void TestMainWindow::pastEntriesButtonOnlyActivatesAnOpenWindow() {
    Program p;
    QVERIFY(p.started);
    PastEntriesWindow* open = p.past();
    QVERIFY(open->isVisible());
    // Written behind the window's back: an open window is not filled again.
    QVERIFY(p.store().appendEntry(kBook, entry("第一天")));
    // Should the window wrongly turn modal, close it so the test fails instead of hanging.
    auto wentModal = std::make_shared<bool>(false);
    auto armed = std::make_shared<bool>(true);
    whenReady([armed] { return *armed && QApplication::activeModalWidget() != nullptr; },
              [wentModal] {
                  *wentModal = true;
                  QApplication::activeModalWidget()->close();
              });

    QTest::mouseClick(p.child<QPushButton>("按钮5"), Qt::LeftButton);
    *armed = false;

    QVERIFY(!*wentModal);
    QCOMPARE(p.past(), open);
    QVERIFY(open->isVisible());
    QVERIFY(!open->isModal());
    QCOMPARE(p.listed(), QStringList());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
