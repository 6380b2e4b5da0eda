#include "new_book_window.h"

#include "book_fields.h"
#include "book_names.h"
#include "book_refusals.h"
#include "book_registry.h"
#include "book_shelf.h"
#include "byte_limit.h"
#include "picture_button.h"
#include "program_settings.h"
#include "widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace wendlow {

NewBookWindow::NewBookWindow(Services services)
    : FixedWindow(QStringLiteral("窗口_新日记本"), QStringLiteral("创建一本新的日记本"),
                  QSize(354, 284)),
      services_(std::move(services)) {
    auto* group = place(new QGroupBox(QStringLiteral("卡哇伊信息填写"), this),
                        QStringLiteral("分组框1"), 7, 8, 336, 212);
    label(group, QStringLiteral("标签1"), QStringLiteral("日记本名称"), 8, 24, 64, 24);
    name_ = place(new QLineEdit(group), QStringLiteral("Text_日记本名称"), 72, 24, 176, 24);
    name_->setAccessibleName(QStringLiteral("日记本名称"));
    name_->setValidator(new GbkByteLimit(8, GbkByteLimit::Longer::Cut, name_));
    label(group, QStringLiteral("标签4"), QStringLiteral("天数"), 252, 28, 24, 16);
    days_ = place(new QComboBox(group), QStringLiteral("组合Text_天数"), 280, 26, 40, 20);
    days_->setAccessibleName(QStringLiteral("天数"));
    days_->setEditable(true);
    days_->setInsertPolicy(QComboBox::NoInsert);
    keepTypedText(days_);
    days_->addItems({QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("1"),
                     QStringLiteral("31"), QStringLiteral("30"), QStringLiteral("64")});
    days_->setCurrentIndex(0);
    label(group, QStringLiteral("标签2"), QStringLiteral("可爱小主人"), 8, 56, 64, 24);
    owner_ = place(new QComboBox(group), QStringLiteral("组合Text_可爱小主人"), 72, 56, 144, 20);
    owner_->setAccessibleName(QStringLiteral("可爱小主人"));
    owner_->setEditable(true);
    owner_->setInsertPolicy(QComboBox::NoInsert);
    keepTypedText(owner_);
    owner_->setValidator(new GbkByteLimit(8, GbkByteLimit::Longer::Cut, owner_));
    rememberName_ = place(new QCheckBox(QStringLiteral("记下这个名字"), group),
                          QStringLiteral("选择框1"), 224, 56, 96, 24);
    rememberName_->setChecked(true);
    label(group, QStringLiteral("标签5"), QStringLiteral("开锁密码"), 20, 88, 48, 24);
    password_ = place(new QLineEdit(group), QStringLiteral("Text_开锁密码"), 72, 86, 248, 24);
    password_->setAccessibleName(QStringLiteral("开锁密码"));
    password_->setEchoMode(QLineEdit::Password);
    // Typed characters show as "*".
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // A row of the book's newer fields, which pushes the note and the buttons down.
    QLabel* goalLabel =
        label(group, QStringLiteral("标签_字数目标"), QStringLiteral("字数目标"), 20, 114, 48, 24);
    goal_ = dailyGoalBox(group, QStringLiteral("Spin_字数目标"), 72, 115, 64, 22);
    goalLabel->setBuddy(goal_);
    QLabel* startLabel =
        label(group, QStringLiteral("标签_假期开始"), QStringLiteral("假期开始"), 142, 114, 48, 24);
    // A new book's holiday starts the day it is made, unless the pupil says otherwise.
    start_ = holidayStartBox(group, QStringLiteral("Date_假期开始"), 190, 115, 130, 22);
    start_->setDate(services_.clock.now().date());
    startLabel->setBuddy(start_);
    label(group, QStringLiteral("标签3"), QStringLiteral("留点信息"), 22, 142, 48, 24);
    note_ = place(new QPlainTextEdit(group), QStringLiteral("Text_留点信息"), 72, 148, 248, 56);
    note_->setAccessibleName(QStringLiteral("留点信息"));
    note_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* clear = place(new PictureButton(QStringLiteral("填错了，全清空！"), this),
                        QStringLiteral("按钮_清空"), 7, 222, 104, 32);
    auto* make = place(new PictureButton(QStringLiteral("填好了，创建吧！"), this),
                       QStringLiteral("按钮_创建"), 127, 222, 104, 32);
    auto* later = place(new PictureButton(QStringLiteral("下次再创建吧！"), this),
                        QStringLiteral("按钮_退出"), 246, 222, 96, 32);

    // Toggled, not clicked: assistive tools change the box without a click.
    connect(rememberName_, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked) {
            ProgramSettings(services_.data).setRememberName(true);
        }
    });
    connect(clear, &PictureButton::clicked, this, &NewBookWindow::clearAll);
    connect(make, &PictureButton::clicked, this, &NewBookWindow::create);
    connect(later, &PictureButton::clicked, this, [this] {
        destroyWindow(this);
        services_.host.bringMainWindowToFront();
    });
}

void NewBookWindow::created() {
    BookRegistry registry(services_.data);
    const std::optional<std::vector<Text>> owners = registry.listOwnerNames();
    if (owners) {
        for (const Text& owner : *owners) {
            owner_->addItem(toUnicode(owner));
        }
    } else {
        registry.createRegistry();
    }
    const Text remembered = ProgramSettings(services_.data).rememberedOwner();
    if (!remembered.isEmpty()) {
        owner_->addItem(toUnicode(remembered));
        days_->setCurrentIndex(0);
        owner_->setCurrentIndex(0);
    } else {
        // Without a remembered name the owner box starts empty, whatever the list holds.
        owner_->setCurrentIndex(-1);
        owner_->setEditText(QString());
    }
}

void NewBookWindow::create() {
    // Composed as they are stored, so that look-alike names are one name.
    const Text name = storedName(name_->text());
    const Text owner = storedName(owner_->currentText());
    if (name.isEmpty() || owner.isEmpty()) {
        return;
    }
    BookRecord book;
    book.name = name;
    book.owner = owner;
    book.days = BookRegistry::daysFromNumber(textToNumber(fromUnicode(days_->currentText())));
    book.password = fromUnicode(password_->text());
    book.note = fromUnicode(withStoredLineBreaks(note_->toPlainText()));
    book.dailyGoal = goal_->value();
    book.holidayStart = start_->date();
    // The book's files are made and checked before its record is appended; whatever fails,
    // nothing of the new book is left behind and the window keeps what was typed.
    const BookShelf::Created created = BookShelf(services_.data).createBook(book);
    switch (created.outcome) {
    case BookShelf::Outcome::Done:
        break;
    case BookShelf::Outcome::OpenFailed:
        services_.boxes.show(gbk("无法连接数据库，请检查数据库是否存在！"), MessageBoxes::Ok);
        return;
    case BookShelf::Outcome::WriteFailed:
        services_.boxes.show(gbk("真糟糕，不知道是什么原因，数据无法写入。"), MessageBoxes::Ok);
        return;
    case BookShelf::Outcome::FolderFailed:
        services_.boxes.show(gbk("日记本的文件无法创建，可能是磁盘已经满了，或者没有写入的权限。"
                                 "这本日记本没有创建。"),
                             MessageBoxes::Ok);
        return;
    default:
        services_.boxes.show(bookRefusalMessage(created.outcome), MessageBoxes::Ok);
        return;
    }
    services_.boxes.show(gbk("恭喜你！成功拥有了一本新的日记本！点击确定翻开看看吧！"),
                         MessageBoxes::Ok);
    services_.state.bookCreated = 1;
    destroyWindow(this);
    // The new book becomes current without the main window being set up again; whoever shows
    // the book follows it.
    services_.book.open(created.position);
}

void NewBookWindow::clearAll() {
    if (services_.boxes.show(gbk("你还有一些内容没保存(关闭程序时默认保存),确定要清空吗？"),
                             MessageBoxes::OkCancel) != MessageBoxes::AnsweredOk) {
        return;
    }
    name_->clear();
    note_->clear();
    password_->clear();
    days_->setEditText(QString());
    owner_->setEditText(QString());
    goal_->setValue(0);
    start_->setDate(services_.clock.now().date());
}

void NewBookWindow::willBeDestroyed() {
    if (services_.state.bookCreated == 0) {
        ProgramSettings(services_.data).setRememberedOwner(fromUnicode(owner_->currentText()));
    }
}

} // namespace wendlow
