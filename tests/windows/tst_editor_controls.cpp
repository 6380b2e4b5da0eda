// What a pupil meets in the main window's controls: what is shown, typed and saved agree, and
// the controls sit where the layout puts them.

#include "byte_limit.h"
#include "colour_picker.h"
#include "diary_store.h"
#include "font_dialog_driver.h"
#include "program_fixture.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

const Text kBook = gbk("开心假期");
// The longest date text a four-digit year gives: wider than the date box.
const QDateTime kLongDate(QDate(2026, 12, 11), QTime(18, 51, 5));

struct Program {
    ProgramFixture fx;
    bool started = false;

    explicit Program(const QDateTime& now = kLongDate) {
        started = fx.start({.welcomeHidden = true, .now = now});
    }

    MainWindow& main() { return fx.main(); }
    template <typename W> W* child(const char* name) {
        return main().findChild<W*>(QString::fromUtf8(name));
    }
    QLineEdit* title() { return child<QLineEdit>("Text_标题"); }
    // The main window active, as when the pupil types into it.
    bool activate() {
        main().activateWindow();
        return QTest::qWaitForWindowActive(&main());
    }
    QLineEdit* date() { return child<QLineEdit>("Text_日期"); }
    void press(const char* caption) {
        QToolButton* button = child<QToolButton>(caption);
        QVERIFY2(button, caption);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    DiaryStore store() { return DiaryStore(fx.context()); }
};

// Whether the box shows the beginning of its text: what it shows does not change when it is
// scrolled to the beginning.
bool showsItsBeginning(QLineEdit* box) {
    const QImage shown = box->grab().toImage();
    const int cursor = box->cursorPosition();
    box->home(false);
    const QImage fromStart = box->grab().toImage();
    box->setCursorPosition(cursor);
    return shown == fromStart;
}

bool widerThanItsBox(QLineEdit* box) {
    return box->fontMetrics().horizontalAdvance(box->text()) > box->contentsRect().width();
}

// The editable line of a combo box or a line edit, found by name in a window.
QLineEdit* editLine(QWidget* window, const QString& name) {
    if (auto* combo = window->findChild<QComboBox*>(name)) {
        return combo->lineEdit();
    }
    return window->findChild<QLineEdit*>(name);
}

// Presses and releases the left button over `target` through its window, as a hand does: the
// release comes once the press has been handled.
void clickThroughWindow(QWidget* target) {
    QWindow* window = target->window()->windowHandle();
    const QPoint at = window->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

// Types into the box as the pupil does and leaves it with Tab.
void typeAndLeave(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

} // namespace

class TestEditorControls : public QObject {
    Q_OBJECT

  private slots:
    void dateBoxShowsTheBeginning_data();
    void dateBoxShowsTheBeginning();

    void typedTextIsNotCompleted_data();
    void typedTextIsNotCompleted();

    void boxesTakeOnlyWhatIsStored_data();
    void boxesTakeOnlyWhatIsStored();
    void longTextsSetByTheProgramStayWhole();

    void colourGridLeftByAClick_data();
    void colourGridLeftByAClick();

    void chineseContentBoldAndItalic();

    void toolbarTooltipsShowTheKeys();
    void toolbarFromTheKeyboard();
    void keysOfTheToolbar_data();
    void keysOfTheToolbar();
    void tabLeavesTheContentBox();
    void findKeyGoesToTheSearchBox_data();
    void findKeyGoesToTheSearchBox();

    void creditLabelPlace();
};

void TestEditorControls::dateBoxShowsTheBeginning_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("at start") << QStringLiteral("start");
    QTest::newRow("after a save") << QStringLiteral("save");
    QTest::newRow("an entry put in") << QStringLiteral("entry");
}

// From 10 o'clock on the date is wider than its box: the year must stay in view, and the text
// is kept exactly as it is.
void TestEditorControls::dateBoxShowsTheBeginning() {
    QFETCH(QString, how);
    Program p(how == QLatin1String("start") ? kLongDate : kLongDate.addDays(-1));
    QVERIFY(p.started);
    if (how == QLatin1String("save")) {
        p.fx.clock.set(kLongDate);
        p.title()->setText(QStringLiteral("堆雪人"));
        p.press("保存文件");
    } else if (how == QLatin1String("entry")) {
        p.main().setEntry({gbk("一个比二十个字节长得多得多的标题啊"), formatDateTime(kLongDate),
                           gbk("开心"), gbk("晴朗"), Text()});
    }
    QCOMPARE(p.date()->text(), QStringLiteral("2026年12月11日18时51分5秒"));
    QVERIFY(widerThanItsBox(p.date()));
    QVERIFY(showsItsBeginning(p.date()));
    QCOMPARE(p.main().entry().date, formatDateTime(kLongDate));
    if (how == QLatin1String("entry")) {
        QVERIFY(widerThanItsBox(p.title()));
        QVERIFY(showsItsBeginning(p.title()));
    }
}

void TestEditorControls::typedTextIsNotCompleted_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");

    // Each typed text begins an item of its box ("不错", "阴天", "64", "小小主人", a host).
    QTest::newRow("mood") << QString() << QStringLiteral("组合Text_心情") << QStringLiteral("不");
    QTest::newRow("weather") << QString() << QStringLiteral("组合Text_天气")
                             << QStringLiteral("阴");
    QTest::newRow("holiday days") << QStringLiteral("窗口_新日记本")
                                  << QStringLiteral("组合Text_天数") << QStringLiteral("6");
    QTest::newRow("owner") << QStringLiteral("窗口_新日记本")
                           << QStringLiteral("组合Text_可爱小主人") << QStringLiteral("小");
    QTest::newRow("mail server") << QStringLiteral("窗口_发送好友") << QStringLiteral("组合框1")
                                 << QStringLiteral("smtp.");
}

// What is typed into a combo box is what it holds afterwards: nothing is completed in.
void TestEditorControls::typedTextIsNotCompleted() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, typed);

    Program p;
    QVERIFY(p.started);
    QString held;
    auto typeInto = [&](QWidget* in) {
        auto* combo = in->findChild<QComboBox*>(box);
        QVERIFY(combo);
        bool begins = false;
        for (int i = 0; i < combo->count(); ++i) {
            begins =
                begins || (combo->itemText(i).startsWith(typed) && combo->itemText(i) != typed);
        }
        QVERIFY2(begins, "the typed text must begin an item");
        in->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(in));
        typeAndLeave(combo->lineEdit(), typed);

        held = combo->currentText();
    };
    if (window.isEmpty()) {
        typeInto(&p.main());
        QCOMPARE(held, typed);
        // Saved as typed.
        p.title()->setText(QStringLiteral("心情和天气"));
        p.press("保存文件");
        const std::optional<DiaryEntry> saved = entryAt(p.store(), kBook, 0);
        QVERIFY(saved);
        QCOMPARE(toUnicode(box == QStringLiteral("组合Text_心情") ? saved->mood : saved->weather),
                 typed);
        return;
    }
    const ModalVisit visit = visitModal(
        window,
        [&] {
            if (window == QStringLiteral("窗口_新日记本")) {
                p.fx.app().openWindow(WindowKind::NewBook, WindowMode::Modal);
            } else {
                p.fx.app().openWindow(WindowKind::SendMail, WindowMode::Modal);
            }
        },
        typeInto);
    QVERIFY(visit.shown);
    QCOMPARE(held, typed);
}

void TestEditorControls::boxesTakeOnlyWhatIsStored_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    const QString tenChinese = QStringLiteral("今天我们去了动物园看");
    QTest::newRow("title of 17 characters")
        << QStringLiteral("Text_标题") << tenChinese + QStringLiteral("大熊猫和小猴子")
        << tenChinese;
    QTest::newRow("title of ASCII and Chinese")
        << QStringLiteral("Text_标题") << QStringLiteral("abcdefghijklmnopqrs熊猫")
        << QStringLiteral("abcdefghijklmnopqrs");
    QTest::newRow("title of exactly 20 bytes")
        << QStringLiteral("Text_标题") << QStringLiteral("abcdefghijklmnopqr熊")
        << QStringLiteral("abcdefghijklmnopqr熊");
    QTest::newRow("mood") << QStringLiteral("组合Text_心情")
                          << QStringLiteral("又高兴又难过又兴奋又紧张")
                          << QStringLiteral("又高兴又难过又兴奋又");
    QTest::newRow("weather") << QStringLiteral("组合Text_天气")
                             << QStringLiteral("上午下雨下午晴晚上刮风")
                             << QStringLiteral("上午下雨下午晴晚上刮");
}

// The title, mood and weather boxes take at most the 20 bytes of GBK that the book keeps, so
// the saved entry holds exactly what was on screen; the limit is told before and when it stops
// the typing.
void TestEditorControls::boxesTakeOnlyWhatIsStored() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    // A morning date fits its field, so the whole entry can be compared.
    Program p(QDateTime(QDate(2010, 2, 14), QTime(9, 5)));
    QVERIFY(p.started);
    QVERIFY(p.activate());
    QLineEdit* edit = editLine(&p.main(), box);
    QVERIFY(edit);
    QWidget* control = p.main().findChild<QWidget*>(box);
    QCOMPARE(control->toolTip(), QStringLiteral("最多10个汉字（20个字母）"));
    edit->setFocus(Qt::TabFocusReason);
    retype(edit, typed);
    // A refused key says why, under the box.
    const bool cut = typed != shown;
    QCOMPARE(QToolTip::isVisible() && QToolTip::text() == GbkByteLimit::refusedText(20), cut);
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(edit->text(), shown);
    QVERIFY(fromUnicode(shown).size() <= 20);

    if (box != QLatin1String("Text_标题")) {
        p.title()->setText(QStringLiteral("心情和天气"));
    }
    const DiaryEntry onScreen = p.main().entry();
    p.press("保存文件");
    const std::optional<DiaryEntry> saved = entryAt(p.store(), kBook, 0);
    QVERIFY(saved);
    QCOMPARE(*saved, onScreen);
}

// An entry opened from the book or imported from a file is shown as it is, also when it is
// longer than what typing allows; leaving the box does not cut it.
void TestEditorControls::longTextsSetByTheProgramStayWhole() {
    Program p;
    QVERIFY(p.started);
    const DiaryEntry imported{gbk("一个比二十个字节长得多的标题"), gbk("2010年2月14日"),
                              gbk("有点开心又有点难过的一天"), gbk("早上下雨中午放晴晚上刮风"),
                              gbk("内容")};
    p.main().setEntry(imported);
    QVERIFY(p.activate());
    for (const char* name : {"Text_标题", "组合Text_心情", "组合Text_天气"}) {
        QLineEdit* edit = editLine(&p.main(), QString::fromUtf8(name));
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    QCOMPARE(p.main().entry(), imported);
}

void TestEditorControls::colourGridLeftByAClick_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("pickerShown");

    QTest::newRow("content box") << QStringLiteral("Text_内容") << false;
    QTest::newRow("加入日期") << QStringLiteral("加入日期") << false;
    QTest::newRow("the button that shows the picker") << QStringLiteral("背景颜色") << false;
    QTest::newRow("title label") << QStringLiteral("标签1") << false;
    QTest::newRow("the picker itself") << QStringLiteral("颜色选择器1") << true;
}

// Leaving the open colour grid without choosing hides the picker, and the click that left it
// does what it does without the grid; a click on the picker only closes the grid.
void TestEditorControls::colourGridLeftByAClick() {
    QFETCH(QString, target);
    QFETCH(bool, pickerShown);

    Program p;
    QVERIFY(p.started);
    // On the test's small screen the past-entries window has no room beside the main window and
    // stands over part of it; the clicks here are on the main window alone.
    p.fx.pastEntries()->close();
    QTRY_VERIFY(!p.fx.pastEntries());
    QVERIFY(p.activate());
    auto* content = p.child<QPlainTextEdit>("Text_内容");
    content->setPlainText(QStringLiteral("今天"));
    auto* picker = p.child<ColourPicker>("颜色选择器1");
    p.press("背景颜色");
    QVERIFY(picker->isVisible());
    QTest::mouseClick(picker, Qt::LeftButton);
    auto* grid = picker->findChild<QFrame*>(QStringLiteral("颜色列表"));
    QVERIFY(grid && grid->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), grid);
    // The pupil looks at the grid before clicking: the window system has settled.
    QTest::qWait(20);

    QWidget* pressed = p.main().findChild<QWidget*>(target);
    QVERIFY(pressed && pressed->isVisible());
    clickThroughWindow(pressed);

    QVERIFY(!grid->isVisible());
    QTRY_COMPARE(picker->isVisible(), pickerShown);
    QTest::qWait(50);
    QCOMPARE(picker->isVisible(), pickerShown);
    QCOMPARE(content->hasFocus(), target == QStringLiteral("Text_内容"));
    QCOMPARE(content->toPlainText(),
             target == QStringLiteral("加入日期")
                 ? QStringLiteral("今天") + toUnicode(formatDateTime(kLongDate))
                 : QStringLiteral("今天"));
    // No colour was chosen.
    QCOMPARE(content->styleSheet(), QString());
}

namespace {

// Chooses a font for the content box through the toolbar and the real dialog.
bool chooseContentFont(Program& p, const FontPick& pick) {
    bool picked = false;
    // Whatever dialog comes up is closed in the end, so another dialog fails instead of hanging.
    whenReady([] { return QApplication::activeModalWidget() != nullptr; },
              [&] {
                  QWidget* dialog = QApplication::activeModalWidget();
                  picked = dialog->objectName() == kFontDialog && pickInFontDialog(dialog, pick);
                  if (dialog->isVisible()) {
                      dialog->close();
                  }
              });
    p.press("字体设置");
    return picked;
}

// How many pixels of the content box's text are dark.
int darkPixels(QPlainTextEdit* box) {
    const QImage image = box->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return dark;
}

} // namespace

// The installed Chinese face has a regular face only; chosen bold and italic in the dialog, the
// content is drawn emboldened and slanted, with the two lines.
void TestEditorControls::chineseContentBoldAndItalic() {
    Program p;
    QVERIFY(p.started);
    QtDialogs real;
    p.fx.dialogs.realFonts = &real;
    auto* content = p.child<QPlainTextEdit>("Text_内容");
    content->setPlainText(QStringLiteral("今天我们去了动物园看大熊猫"));
    const QString family = QStringLiteral("WenQuanYi Micro Hei");

    QVERIFY(chooseContentFont(
        p, {.family = family, .style = QStringLiteral("常规"), .size = QStringLiteral("16")}));
    QCOMPARE(content->font().family(), family);
    QCOMPARE(content->font().pointSize(), 16);
    QVERIFY(!content->font().bold());
    const QImage regular = content->viewport()->grab().toImage();
    const int regularDark = darkPixels(content);

    QVERIFY(chooseContentFont(p, {.family = family,
                                  .style = QStringLiteral("粗斜体"),
                                  .size = QStringLiteral("16"),
                                  .strikeOut = true,
                                  .underline = true}));
    const QFont chosen = content->font();
    QCOMPARE(chosen.family(), family);
    QCOMPARE(chosen.pointSize(), 16);
    QVERIFY(chosen.bold());
    QVERIFY(chosen.italic());
    QVERIFY(chosen.strikeOut());
    QVERIFY(chosen.underline());
    QVERIFY(QFontInfo(chosen).bold());
    QVERIFY(QFontInfo(chosen).italic());
    // Drawn heavier, not merely flagged.
    QVERIFY2(darkPixels(content) > regularDark * 5 / 4,
             qPrintable(QStringLiteral("%1 against %2").arg(darkPixels(content)).arg(regularDark)));
    QVERIFY(content->viewport()->grab().toImage() != regular);
}

// The tooltip a button shows when the pointer rests on it; empty when none comes up.
QString tooltipShown(QWidget* button) {
    QToolTip::hideText();
    QHelpEvent rest(QEvent::ToolTip, button->rect().center(),
                    button->mapToGlobal(button->rect().center()));
    QCoreApplication::sendEvent(button, &rest);
    QString text = rest.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// Only the two buttons with keys have a tooltip, and it names the key.
void TestEditorControls::toolbarTooltipsShowTheKeys() {
    Program p;
    QVERIFY(p.started);
    auto* bar = p.child<QToolBar>("记事工具");
    QVERIFY(bar);
    QStringList tips;
    const QList<QAction*> actions = bar->actions();
    for (QAction* action : actions) {
        if (!action->isSeparator()) {
            tips << tooltipShown(bar->widgetForAction(action));
        }
    }
    QCOMPARE(
        tips,
        QStringList(
            {QStringLiteral("新建文件 (Ctrl+N)"), QStringLiteral("保存文件 (Ctrl+S)"),
             QStringLiteral("导入导出 (Ctrl+Shift+E)"), QStringLiteral("背景颜色 (Ctrl+Shift+B)"),
             QStringLiteral("字体颜色 (Ctrl+Shift+C)"), QStringLiteral("字体设置 (Ctrl+Shift+F)"),
             QStringLiteral("加入日期 (Ctrl+Shift+D)"), QStringLiteral("发送日记 (Ctrl+Shift+M)"),
             QStringLiteral("相关属性 (Ctrl+Shift+I)")}));
}

// The toolbar without a mouse: its buttons are in the Tab order and act on Space and Enter, and
// its keys work from the content box.
void TestEditorControls::toolbarFromTheKeyboard() {
    Program p;
    QVERIFY(p.started);
    QVERIFY(p.activate());
    auto* content = p.child<QPlainTextEdit>("Text_内容");
    auto* bar = p.child<QToolBar>("记事工具");
    QWidget* stamp = bar->widgetForAction(bar->findChild<QAction*>(QStringLiteral("加入日期")));
    QVERIFY(stamp);
    QCOMPARE(stamp->focusPolicy(), Qt::TabFocus);
    const QString date = toUnicode(formatDateTime(p.fx.clock.now()));

    stamp->setFocus(Qt::TabFocusReason);
    QTest::keyClick(stamp, Qt::Key_Space);
    QCOMPARE(content->toPlainText(), date);
    QTest::keyClick(stamp, Qt::Key_Return);
    QCOMPARE(content->toPlainText(), date + date);
    content->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(content, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(content->toPlainText(), date + date + date);
}

void TestEditorControls::keysOfTheToolbar_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::vector<Text>>("said");
    QTest::addColumn<int>("stored");
    const QString written = QStringLiteral("今天很好");
    QTest::newRow("Ctrl+S saves") << int(Qt::Key_S) << written
                                  << std::vector<Text>{gbk("恭喜你！写完了一篇日记！")} << 1;
    QTest::newRow("Ctrl+N starts a new entry")
        << int(Qt::Key_N) << written
        << std::vector<Text>{gbk("刚刚写的日记还没保存呢！点击确定保存")} << 0;
    // The page as the program starts: "我的一天" and nothing else written.
    QTest::newRow("Ctrl+S on an untouched page")
        << int(Qt::Key_S) << QString()
        << std::vector<Text>{gbk("这一页还什么都没写呢，没有要保存的日记哦！")} << 0;
    QTest::newRow("Ctrl+N on an untouched page")
        << int(Qt::Key_N) << QString() << std::vector<Text>{} << 0;
}

// The keys act as their buttons do, also while the pupil types in the content box.
void TestEditorControls::keysOfTheToolbar() {
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(std::vector<Text>, said);
    QFETCH(int, stored);

    Program p;
    QVERIFY(p.started);
    QVERIFY(p.activate());
    auto* content = p.child<QPlainTextEdit>("Text_内容");
    content->setFocus(Qt::MouseFocusReason);
    typeText(content, typed);
    p.fx.boxes.answers = {MessageBoxes::AnsweredCancel};
    QTest::keyClick(content, static_cast<Qt::Key>(key), Qt::ControlModifier);

    QCOMPARE(p.fx.boxes.shown, said);
    QCOMPARE(p.store().countEntries(kBook), stored);
    if (stored == 1) {
        QCOMPARE(entryAt(p.store(), kBook, 0)->content, fromUnicode(typed));
    }
}

// Tab leaves the content box for the next control instead of typing; Ctrl+Tab types a tab.
void TestEditorControls::tabLeavesTheContentBox() {
    Program p;
    QVERIFY(p.started);
    QVERIFY(p.activate());
    auto* content = p.child<QPlainTextEdit>("Text_内容");
    content->setFocus(Qt::MouseFocusReason);
    typeText(content, QStringLiteral("一"));
    QTest::keyClick(content, Qt::Key_Tab, Qt::ControlModifier);
    typeText(content, QStringLiteral("二"));
    QCOMPARE(content->toPlainText(), QStringLiteral("一\t二"));
    QTest::keyClick(content, Qt::Key_Tab);
    QVERIFY(!content->hasFocus());
    QCOMPARE(content->toPlainText(), QStringLiteral("一\t二"));
}

void TestEditorControls::findKeyGoesToTheSearchBox_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("box");
    QTest::newRow("from the content box") << QStringLiteral("main") << QStringLiteral("shown");
    QTest::newRow("from the list") << QStringLiteral("past") << QStringLiteral("shown");
    QTest::newRow("no search box") << QStringLiteral("main") << QStringLiteral("none");
    QTest::newRow("search box hidden") << QStringLiteral("main") << QStringLiteral("hidden");
}

// Ctrl+F in the main window or the past-entries window activates the past-entries window and
// puts the keyboard into its search box, its text selected for typing over; without a search
// box it changes nothing.
void TestEditorControls::findKeyGoesToTheSearchBox() {
    QFETCH(QString, from);
    QFETCH(QString, box);

    Program p;
    QVERIFY(p.started);
    PastEntriesWindow* past = p.fx.pastEntries();
    QVERIFY(past && past->isVisible());
    auto* search = past->findChild<QLineEdit*>(QStringLiteral("Text_查找"));
    // The search box of the window, or one placed as it will be.
    if (!search && box != QLatin1String("none")) {
        search = new QLineEdit(past);
        search->setObjectName(QStringLiteral("Text_查找"));
        search->setGeometry(2, 264, 120, 20);
        search->show();
    }
    if (search) {
        search->setText(QStringLiteral("西瓜"));
        search->setVisible(box == QLatin1String("shown"));
    }

    QWidget* window = from == QLatin1String("main") ? static_cast<QWidget*>(&p.main()) : past;
    QWidget* focused = from == QLatin1String("main")
                           ? static_cast<QWidget*>(p.child<QPlainTextEdit>("Text_内容"))
                           : static_cast<QWidget*>(past->list());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    focused->setFocus(Qt::MouseFocusReason);
    QVERIFY(focused->hasFocus());
    QTest::keyClick(focused, Qt::Key_F, Qt::ControlModifier);

    if (box == QLatin1String("shown")) {
        QTRY_VERIFY(search->hasFocus());
        QCOMPARE(QApplication::activeWindow(), past);
        QTRY_COMPARE(search->selectedText(), QStringLiteral("西瓜"));
    } else {
        QTest::qWait(20);
        QCOMPARE(QApplication::activeWindow(), window);
        QVERIFY(focused->hasFocus());
    }
    QVERIFY(p.fx.boxes.shown.empty());
}

void TestEditorControls::creditLabelPlace() {
    Program p;
    QVERIFY(p.started);
    auto* credit = p.child<QLabel>("标签5");
    QVERIFY(credit);
    QCOMPARE(credit->parentWidget()->objectName(), QStringLiteral("分组框3"));
    QCOMPARE(credit->geometry(), QRect(366, 13, 128, 16));
}

QTEST_MAIN(TestEditorControls)
#include "tst_editor_controls.moc"
