#include "main_window.h"

#include "blank_page_prompts.h"
#include "book_fields.h"
#include "book_printing.h"
#include "colour_picker.h"
#include "content_box_keys.h"
#include "content_counter.h"
#include "credits.h"
#include "entry_kinds.h"
#include "greetings.h"
#include "shortcuts.h"
#include "status_line.h"
#include "toolbar_pictures.h"
#include "widgets.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace wendlow {

// An entry without a caption is the separator; it has no picture and does nothing.
struct MainWindow::ToolbarEntry {
    QStringView caption;
    ToolbarPicture picture;
    void (*clicked)(MainWindow& window);
};

std::span<const MainWindow::ToolbarEntry> MainWindow::toolbarEntries() {
    using P = ToolbarPicture;
    static constexpr ToolbarEntry entries[] = {
        {u"新建文件", P::NewPage, [](MainWindow& w) { w.controller_->newEntry(); }},
        {u"保存文件", P::Save, [](MainWindow& w) { w.controller_->saveEntry(); }},
        {u"导入导出", P::ImportExport, [](MainWindow& w) { w.open(WindowKind::ExportImport); }},
        {},
        {u"背景颜色", P::Colours, [](MainWindow& w) { w.toggle(w.backgroundPicker_); }},
        {u"字体颜色", P::Colours, [](MainWindow& w) { w.toggle(w.textColourPicker_); }},
        {u"字体设置", P::Font, [](MainWindow& w) { w.chooseFont(); }},
        {u"加入日期", P::DateStamp, [](MainWindow& w) { w.stampDate(); }},
        {u"发送日记", P::Mail, [](MainWindow& w) { w.services_.host.openMail({}); }},
        {u"相关属性", P::Properties, [](MainWindow& w) { w.open(WindowKind::BookInfo); }},
    };
    return entries;
}

MainWindow::MainWindow(Services services)
    : FixedWindow(QStringLiteral("窗口_写日记"), QStringLiteral("Wendlow-快乐寒假-32天假期"),
                  QSize(525, 611)),
      services_(std::move(services)) {
    controller_ = new EntryController(services_.book, services_.boxes, *this, this);
    greetingLabel_ =
        label(this, QStringLiteral("标签_开始信息"),
              QStringLiteral("早上好啊，小小主人。今天我们又将记录你的心情！想查看以前的日记双击"
                             "左边的日记就可以了！"),
              3, -1, 512, 24);
    buildEntryGroup();
    buildToolbar();
    addPrintShortcut(this, services_);
    addReviewShortcut(this, services_);

    contentEdit_ = place(new QPlainTextEdit(this), QStringLiteral("Text_内容"), 8, 154, 504, 372);
    contentEdit_->setAccessibleName(QStringLiteral("日记内容"));
    contentEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabLeavesTheBox(contentEdit_);
    contentFont_ = contentEdit_->font();
    fieldControls_ = {{EntryField::Title, titleEdit_},
                      {EntryField::Date, dateEdit_},
                      {EntryField::Mood, moodCombo_},
                      {EntryField::Weather, weatherCombo_},
                      {EntryField::Content, contentEdit_}};
    for (const FieldControl& control : fieldControls_) {
        limitTyping(control.control, control.field);
    }

    // The pickers drop over the top of the content box, so they stack above it.
    backgroundPicker_ =
        place(new ColourPicker(this), QStringLiteral("颜色选择器1"), 183, 149, 80, 24);
    textColourPicker_ =
        place(new ColourPicker(this), QStringLiteral("颜色选择器2"), 235, 149, 80, 24);
    backgroundPicker_->setAccessibleName(QStringLiteral("背景颜色"));
    textColourPicker_->setAccessibleName(QStringLiteral("字体颜色"));
    for (ColourPicker* picker : {backgroundPicker_, textColourPicker_}) {
        picker->hide();
        picker->raise();
        connect(picker, &ColourPicker::lostFocus, picker, &QWidget::hide);
    }
    connect(backgroundPicker_, &ColourPicker::colourChosen, this, [this](const QColor& c) {
        contentBackground_ = c;
        applyContentColours();
        backgroundPicker_->hide();
    });
    connect(textColourPicker_, &ColourPicker::colourChosen, this, [this](const QColor& c) {
        contentText_ = c;
        applyContentColours();
        textColourPicker_->hide();
    });

    buildMusicGroup();
    addFindShortcut(this, services_.host);

    // The save result for a screen reader, whose focus stays where it was.
    auto* saveResult = place(new StatusLine(this), QStringLiteral("保存结果"), 0, 0, 0, 0);
    connect(controller_, &EntryController::entryStored, saveResult, [this, saveResult] {
        const QString title = titleEdit_->text();
        saveResult->announce(title.isEmpty() ? QStringLiteral("日记已保存")
                                             : QStringLiteral("《%1》已保存").arg(title));
    });

    // Under the content box, which gives up a line for it, at a place and size of its own: a
    // count of any length moves nothing.
    countLabel_ = label(this, QStringLiteral("标签_字数"), QString(), 12, 528, 300, 18);
    countLabel_->setAccessibleName(QStringLiteral("字数"));
    counter_ = new ContentCounter(contentEdit_, countLabel_);
    holidayLabel_ = label(this, QStringLiteral("标签_假期第几天"), QString(), 312, 528, 196, 18);
    holidayLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The holiday's day follows at the next tick: for a book without a start of its own it
    // means reading the book, which the start of the program does not wait for.
    const auto bookShown = [this] {
        counter_->setGoal(services_.book.record().dailyGoal);
        holiday_.reset();
    };
    bookShown();
    connect(&services_.book, &BookSession::bookChanged, this, bookShown);
    connect(&services_.book, &BookSession::recordChanged, this, bookShown);
    // Only a book without a start of its own takes it from its first entry.
    connect(&services_.book, &BookSession::entriesChanged, this, [this] {
        if (!services_.book.record().holidayStart.isValid()) {
            holiday_.reset();
        }
    });

    showBlankPagePrompt();
    everySecond(this, &MainWindow::tick);
}

void MainWindow::tick() {
    mainWindowGreeting();
    showBlankPagePrompt();
    showHolidayDay();
}

void MainWindow::showHolidayDay() {
    const QDate today = services_.clock.now().date();
    if (!holiday_) {
        holiday_ = holidaySpanOf(services_.book, today);
    }
    const QString text = holidayDayText(*holiday_, today);
    if (holidayLabel_->text() != text) {
        holidayLabel_->setText(text);
    }
}

void MainWindow::showBlankPagePrompt() {
    const QDate today = services_.clock.now().date();
    if (today == promptDay_) {
        return;
    }
    promptDay_ = today;
    // Placeholder text, never content: it goes as soon as the pupil types, and is never saved.
    contentEdit_->setPlaceholderText(blankPagePrompt(today, lunarDays_.festivalOn(today)));
}

void MainWindow::buildEntryGroup() {
    auto* group = place(new QGroupBox(this), QStringLiteral("分组框1"), 8, 16, 496, 70);
    // Each label names its control for a screen reader.
    QLabel* titleLabel =
        label(group, QStringLiteral("标签1"), QStringLiteral("标题"), 10, 16, 24, 16);
    titleEdit_ = place(new QLineEdit(QStringLiteral("我的一天"), group),
                       QStringLiteral("Text_标题"), 40, 14, 168, 24);
    titleLabel->setBuddy(titleEdit_);
    QLabel* dateLabel =
        label(group, QStringLiteral("标签2"), QStringLiteral("日期"), 10, 43, 24, 16);
    dateEdit_ = place(new QLineEdit(group), QStringLiteral("Text_日期"), 40, 40, 168, 24);
    dateLabel->setBuddy(dateEdit_);
    QLabel* moodLabel =
        label(group, QStringLiteral("标签3"), QStringLiteral("心情"), 216, 18, 24, 16);
    moodCombo_ = place(new QComboBox(group), QStringLiteral("组合Text_心情"), 248, 16, 88, 20);
    moodLabel->setBuddy(moodCombo_);
    moodCombo_->setEditable(true);
    moodCombo_->setInsertPolicy(QComboBox::NoInsert);
    keepTypedText(moodCombo_);
    // The review sorts moods and weathers into the kinds these lists offer.
    moodCombo_->addItems(moodKinds().items());
    QLabel* weatherLabel =
        label(group, QStringLiteral("标签6"), QStringLiteral("天气"), 216, 42, 24, 16);
    weatherCombo_ = place(new QComboBox(group), QStringLiteral("组合Text_天气"), 248, 41, 88, 20);
    weatherLabel->setBuddy(weatherCombo_);
    weatherCombo_->setEditable(true);
    weatherCombo_->setInsertPolicy(QComboBox::NoInsert);
    keepTypedText(weatherCombo_);
    weatherCombo_->addItems(weatherKinds().items());
    auto* welcomeButton = place(new QPushButton(QStringLiteral("欢迎窗口"), group),
                                QStringLiteral("按钮4"), 342, 18, 72, 40);
    auto* pastEntriesButton = place(new QPushButton(QStringLiteral("日期窗口"), group),
                                    QStringLiteral("按钮5"), 419, 18, 72, 40);
    connect(welcomeButton, &QPushButton::clicked, this, [this] { open(WindowKind::Welcome); });
    connect(pastEntriesButton, &QPushButton::clicked, this,
            [this] { open(WindowKind::PastEntries); });
}

void MainWindow::buildToolbar() {
    auto* group = place(new QGroupBox(this), QStringLiteral("分组框2"), 0, 85, 520, 64);
    toolbar_ = place(new QToolBar(group), QStringLiteral("记事工具"), 2, 10, 510, 48);
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    QFont small = toolbar_->font();
    small.setPixelSize(10);
    toolbar_->setFont(small);
    toolbar_->setStyleSheet(QStringLiteral("QToolBar { border: none; spacing: 0; padding: 0; }"
                                           "QToolButton { padding: 0; margin: 0; }"));
    // Under the program's sheet, a sheet of its own does not make the bar measure its margins
    // again until it is polished; without this, they stay those of the program's sheet.
    toolbar_->ensurePolished();
    QEvent styleChanged(QEvent::StyleChange);
    QCoreApplication::sendEvent(toolbar_, &styleChanged);
    const std::span<const ToolbarEntry> entries = toolbarEntries();
    for (int index = 0; index < static_cast<int>(entries.size()); ++index) {
        const ToolbarEntry& entry = entries[index];
        if (entry.caption.isEmpty()) {
            toolbar_->addSeparator();
            continue;
        }
        const QString caption = entry.caption.toString();
        QAction* action = toolbar_->addAction(toolbarPicture(entry.picture), caption);
        action->setObjectName(caption);
        connect(action, &QAction::triggered, this, [this, index] { toolbarClicked(index); });
        // Nine buttons share the 510 pixels of the bar, so none falls into an overflow menu.
        if (QWidget* button = toolbar_->widgetForAction(action)) {
            button->setObjectName(caption);
            button->setFixedSize(54, 48);
        }
    }
    giveToolbarShortcuts(toolbar_);
}

void MainWindow::buildMusicGroup() {
    auto* group = place(new QGroupBox(this), QStringLiteral("分组框3"), 8, 546, 496, 32);
    label(group, QStringLiteral("标签4"), QStringLiteral("音乐"), 8, 10, 24, 16);
    musicPathEdit_ = place(new QLineEdit(group), QStringLiteral("Text_地址"), 34, 7, 126, 20);
    musicPathEdit_->setAccessibleName(QStringLiteral("音乐文件"));
    auto* play = place(new QPushButton(QStringLiteral("播放"), group), QStringLiteral("按钮1"), 164,
                       6, 40, 22);
    connect(play, &QPushButton::clicked, this, &MainWindow::chooseMusic);
    // Without it the only way to silence the music was typing 0 into the count box.
    auto* stop = place(new QPushButton(QStringLiteral("停止"), group), QStringLiteral("按钮2"), 206,
                       6, 40, 22);
    stop->setToolTip(QStringLiteral("停止播放音乐"));
    connect(stop, &QPushButton::clicked, this, [this] { services_.player.play(0, QString()); });
    label(group, QStringLiteral("标签8"), QStringLiteral("次数"), 252, 10, 24, 16);
    playCountEdit_ =
        place(new QLineEdit(QStringLiteral("1"), group), QStringLiteral("编辑框5"), 278, 7, 40, 20);
    playCountEdit_->setAccessibleName(QStringLiteral("播放次数"));
    // Every change of the count, each key typed included, starts the music again.
    connect(playCountEdit_, &QLineEdit::textChanged, this, &MainWindow::playMusic);
    label(group, QStringLiteral("标签7"), QStringLiteral("次"), 322, 10, 16, 16);
    auto* credit = place(new LinkLabel(QStringLiteral("  Wendlow 荣誉出品"), group),
                         QStringLiteral("标签5"), 366, 13, 128, 16);
    connect(credit, &LinkLabel::pressed, this,
            [this] { services_.launcher.openUrl(credits::kMakersPage); });
}

DiaryEntry MainWindow::entry() const {
    DiaryEntry shown;
    for (const FieldControl& control : fieldControls_) {
        shown.*entryFieldSpec(control.field).text = storedText(control.control);
    }
    return shown;
}

bool MainWindow::openFromList(const DiaryEntry& entry, const OpenedEntry& from) {
    if (!controller_->mayLeaveEntry()) {
        return false;
    }
    setOpenedEntry(entry, from);
    return true;
}

void MainWindow::setOpenedEntry(const DiaryEntry& entry, const OpenedEntry& from) {
    setEntry(entry);
    controller_->setOpened(from);
}

void MainWindow::setEntry(const DiaryEntry& entry) {
    controller_->setOpened(std::nullopt);
    for (const FieldControl& control : fieldControls_) {
        showStoredText(control.control, fieldText(entry, control.field));
    }
}

void MainWindow::clearEditor() {
    controller_->setOpened(std::nullopt);
    titleEdit_->clear();
    setDateToNow();
    contentEdit_->clear();
}

void MainWindow::open(WindowKind kind) {
    services_.host.openWindow(kind, WindowMode::Modal);
}

void MainWindow::setDateToNow() {
    setTextFromStart(dateEdit_, toUnicode(formatDateTime(services_.clock.now())));
}

void MainWindow::selectFirstMoodAndWeather() {
    moodCombo_->setCurrentIndex(0);
    weatherCombo_->setCurrentIndex(0);
    // An edited text is replaced by the item even when the index did not change.
    moodCombo_->setEditText(moodCombo_->itemText(0));
    weatherCombo_->setEditText(weatherCombo_->itemText(0));
}

void MainWindow::mainWindowGreeting() {
    const std::optional<Text> word = greetingWord(services_.clock.now().time().hour());
    if (word) {
        greetingLabel_->setText(toUnicode(
            mainGreetingText(*word, services_.state.ownerName(), services_.state.greetingTail)));
    }
}

void MainWindow::toolbarClicked(int index) {
    const std::span<const ToolbarEntry> entries = toolbarEntries();
    if (index >= 0 && index < static_cast<int>(entries.size()) && entries[index].clicked) {
        entries[index].clicked(*this);
    }
}

void MainWindow::toggle(ColourPicker* picker) {
    if (picker->isVisible()) {
        picker->hide();
    } else {
        picker->show();
        picker->raise();
        picker->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::chooseFont() {
    const std::optional<QFont> chosen = services_.dialogs.chooseFont(this, contentFont_);
    if (!chosen) {
        return;
    }
    // Only the face, size and the four styles are taken; a colour chosen there is not.
    QFont font(chosen->family());
    font.setPointSizeF(chosen->pointSizeF() > 0 ? chosen->pointSizeF() : contentFont_.pointSizeF());
    font.setBold(chosen->bold());
    font.setItalic(chosen->italic());
    font.setStrikeOut(chosen->strikeOut());
    font.setUnderline(chosen->underline());
    contentFont_ = font;
    contentEdit_->setFont(font);
}

void MainWindow::stampDate() {
    QTextCursor cursor = contentEdit_->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(toUnicode(formatDateTime(services_.clock.now())));
    contentEdit_->setTextCursor(cursor);
    contentEdit_->ensureCursorVisible();
}

void MainWindow::applyContentColours() {
    // A sheet of the box's own, so it wins over the program's flat style.
    contentEdit_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; }")
                                    .arg(contentBackground_.name(), contentText_.name()));
}

qint32 MainWindow::repeatCount(const Text& countText) {
    if (countText.isEmpty()) {
        return 1;
    }
    return wholeNumberLow32(textToNumber(countText));
}

void MainWindow::playMusic() {
    services_.player.play(repeatCount(fromUnicode(playCountEdit_->text())), musicPathEdit_->text());
}

void MainWindow::chooseMusic() {
    const std::optional<QString> path = services_.dialogs.openFile(this);
    if (!path || path->isEmpty()) {
        return;
    }
    musicPathEdit_->setText(*path);
    playMusic();
}

void MainWindow::willBeDestroyed() {
    emit mainWindowClosed();
}

} // namespace wendlow
