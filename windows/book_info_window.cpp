#include "book_info_window.h"

#include "book_fields.h"
#include "book_names.h"
#include "book_refusals.h"
#include "book_registry.h"
#include "book_shelf.h"
#include "byte_limit.h"
#include "credits.h"
#include "entry_controller.h"
#include "widgets.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace wendlow {

BookInfoWindow::BookInfoWindow(Services services)
    : FixedWindow(QStringLiteral("窗口_修改信息"), QStringLiteral("修改信息"), QSize(283, 445)),
      services_(std::move(services)) {
    auto* group = place(new QGroupBox(QStringLiteral("基本信息"), this), QStringLiteral("分组框2"),
                        8, 8, 264, 266);
    label(group, QStringLiteral("标签9"), QStringLiteral("日记本名称"), 2, 23, 64, 24);
    name_ = place(new QLineEdit(group), QStringLiteral("编辑框1"), 66, 27, 190, 20);
    name_->setAccessibleName(QStringLiteral("日记本名称"));
    name_->setValidator(new GbkByteLimit(8, GbkByteLimit::Longer::Cut, name_));
    label(group, QStringLiteral("标签10"), QStringLiteral("可爱小主人"), 3, 53, 64, 24);
    owner_ = place(new QLineEdit(group), QStringLiteral("编辑框2"), 66, 55, 190, 20);
    owner_->setAccessibleName(QStringLiteral("可爱小主人"));
    owner_->setValidator(new GbkByteLimit(8, GbkByteLimit::Longer::Cut, owner_));
    label(group, QStringLiteral("标签11"), QStringLiteral("天数"), 35, 83, 29, 24);
    days_ = place(new QLineEdit(group), QStringLiteral("编辑框3"), 66, 84, 190, 20);
    days_->setAccessibleName(QStringLiteral("天数"));
    // The book's newer fields come after its days; what follows moves down.
    QLabel* goalLabel =
        label(group, QStringLiteral("标签_字数目标"), QStringLiteral("字数目标"), 10, 110, 51, 24);
    goal_ = dailyGoalBox(group, QStringLiteral("Spin_字数目标"), 66, 113, 80, 20);
    goalLabel->setBuddy(goal_);
    QLabel* startLabel =
        label(group, QStringLiteral("标签_假期开始"), QStringLiteral("假期开始"), 10, 139, 51, 24);
    start_ = holidayStartBox(group, QStringLiteral("Date_假期开始"), 66, 142, 150, 20);
    startLabel->setBuddy(start_);
    label(group, QStringLiteral("标签12"), QStringLiteral("开锁密码"), 10, 168, 51, 18);
    password_ = place(new QLineEdit(group), QStringLiteral("编辑框4"), 66, 171, 190, 20);
    password_->setAccessibleName(QStringLiteral("开锁密码"));
    label(group, QStringLiteral("标签1"), QStringLiteral("留点信息"), 16, 194, 48, 16);
    note_ = place(new QPlainTextEdit(group), QStringLiteral("编辑框5"), 66, 194, 190, 64);
    note_->setAccessibleName(QStringLiteral("留点信息"));
    note_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* saveButton = place(new QPushButton(QStringLiteral("修改信息"), this),
                             QStringLiteral("按钮6"), 98, 278, 80, 32);
    connect(saveButton, &QPushButton::clicked, this, &BookInfoWindow::save);
    auto* deleteButton = place(new QPushButton(QStringLiteral("删除日记本"), this),
                               QStringLiteral("按钮7"), 192, 278, 80, 32);
    connect(deleteButton, &QPushButton::clicked, this, &BookInfoWindow::deleteBook);

    auto* credits =
        place(new QGroupBox(credits::kTeam, this), QStringLiteral("分组框3"), 8, 314, 264, 96);
    const struct {
        const char* name;
        QString text;
        QRect at;
        QUrl page;
        bool hand;
    } links[] = {
        {"标签13", credits::kAuthor, {31, 21, 48, 16}, credits::kMakersPage, true},
        {"标签14", credits::kContributor, {104, 21, 60, 16}, credits::kContributorPage, false},
        {"标签4",
         credits::kSecondContributor,
         {192, 21, 40, 16},
         credits::kSecondContributorPage,
         true},
        {"标签3", credits::kMakersPageText, {76, 74, 108, 16}, credits::kMakersPage, true},
    };
    for (const auto& link : links) {
        auto* labelWidget =
            place(new LinkLabel(link.text, credits, link.hand), QString::fromUtf8(link.name),
                  link.at.x(), link.at.y(), link.at.width(), link.at.height());
        // The address is the longest text; a smaller face keeps it whole in its 108 pixels.
        if (link.text == credits::kMakersPageText) {
            QFont small = labelWidget->font();
            small.setPixelSize(10);
            labelWidget->setFont(small);
        }
        const QUrl page = link.page;
        connect(labelWidget, &LinkLabel::pressed, this,
                [this, page] { services_.launcher.openUrl(page); });
    }
    QLabel* thanks = label(credits, QStringLiteral("标签2"), credits::kThanks, 11, 48, 240, 24);
    thanks->setWordWrap(true);
}

void BookInfoWindow::created() {
    // The record as the registry holds it now, its days as stored.
    services_.book.reload();
    const BookRecord& book = services_.book.record();
    name_->setText(toUnicode(book.name));
    owner_->setText(toUnicode(book.owner));
    days_->setText(QString::number(book.days));
    password_->setText(toUnicode(book.password));
    note_->setPlainText(withShownLineBreaks(toUnicode(book.note)));
    goal_->setValue(book.dailyGoal);
    start_->setDate(holidaySpanOf(services_.book, services_.clock.now().date()).first);
}

void BookInfoWindow::save() {
    writeBook();
    // Whatever the outcome, the main window is set up again from the program state.
    services_.host.prepareMainWindow();
}

void BookInfoWindow::writeBook() {
    MessageBoxes& boxes = services_.boxes;
    BookRecord book;
    // Composed as they are stored, so that look-alike names are one name.
    book.name = storedName(name_->text());
    book.owner = storedName(owner_->text());
    if (book.name.isEmpty() || book.owner.isEmpty()) {
        boxes.show(gbk("日记本名称和可爱小主人一定要填写哦！"), MessageBoxes::Ok);
        return;
    }
    book.days = BookRegistry::daysFromNumber(textToNumber(fromUnicode(days_->text())));
    book.password = fromUnicode(password_->text());
    book.note = fromUnicode(withStoredLineBreaks(note_->toPlainText()));
    book.dailyGoal = goal_->value();
    book.holidayStart = start_->date();

    // A new name takes the folder along, so the entries stay with the book; a rename cut short
    // is mended at the next start.
    const BookShelf::Outcome outcome =
        BookShelf(services_.data)
            .updateBook(services_.book.position(), services_.book.name(), book);
    switch (outcome) {
    case BookShelf::Outcome::Done:
        boxes.show(gbk("数据修改成功！"), MessageBoxes::Ok);
        services_.book.reload();
        break;
    case BookShelf::Outcome::OpenFailed:
        boxes.show(gbk("无法打开数据库！请检查原因"), MessageBoxes::Ok);
        break;
    case BookShelf::Outcome::WriteFailed:
        boxes.show(gbk("无法修改数据！请检查原因"), MessageBoxes::Ok);
        break;
    case BookShelf::Outcome::FolderFailed:
        boxes.show(gbk("日记本的文件夹无法改名！请检查原因"), MessageBoxes::Ok);
        break;
    default:
        boxes.show(bookRefusalMessage(outcome), MessageBoxes::Ok);
        break;
    }
}

namespace {

// Why the book was not deleted; empty when it was.
Text deletionFailure(BookShelf::Outcome outcome) {
    using Outcome = BookShelf::Outcome;
    switch (outcome) {
    case Outcome::Done:
        return {};
    case Outcome::LastBook:
        return gbk("只剩这一本日记本了，不能删除哦！");
    case Outcome::SharedName:
        return gbk("还有别的日记本和这本用着同一个名字，这本日记本不能删除。");
    case Outcome::TrashFailed:
        return gbk("日记本没办法放进回收站，所以什么都没有删除。请检查回收站能不能用。");
    case Outcome::OpenFailed:
        return gbk("无法打开数据库！请检查原因");
    default:
        break;
    }
    return gbk("无法修改数据！日记本没有删除，请检查原因");
}

} // namespace

void BookInfoWindow::deleteBook() {
    MessageBoxes& boxes = services_.boxes;
    BookSession& book = services_.book;
    const Text refused = deletionFailure(book.mayDelete());
    if (!refused.isEmpty()) {
        boxes.show(refused, MessageBoxes::Ok);
        return;
    }
    const Text name = book.name();
    Text question = gbk("真的要删除日记本《") + name + gbk("》吗？它里面有") +
                    Text::number(book.entryCount()) + gbk("篇日记。\r\n日记本会被放进回收站。");
    const std::optional<DiaryEntry> writing = services_.host.editorEntry();
    if (writing && holdsWriting(*writing)) {
        question += gbk("\r\n正在写的日记还没有保存，也会跟着一起删除。");
    }
    if (boxes.show(question, MessageBoxes::OkCancel) != MessageBoxes::AnsweredOk) {
        return;
    }
    const BookShelf::Deleted deleted = book.deleteCurrent();
    const Text failure = deletionFailure(deleted.outcome);
    if (!failure.isEmpty()) {
        boxes.show(failure, MessageBoxes::Ok);
        return;
    }
    // Another book is current now; the main window is set up for it, as after a save.
    services_.host.prepareMainWindow();
    boxes.show(deleted.trashed.isEmpty() ? gbk("日记本《") + name + gbk("》已经删除了。")
                                         : gbk("日记本《") + name + gbk("》已经放进回收站了。"),
               MessageBoxes::Ok);
    // What it shows is gone.
    destroyWindow(this);
}

} // namespace wendlow
