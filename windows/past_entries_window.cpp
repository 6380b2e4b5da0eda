#include "past_entries_window.h"

#include "book_printing.h"
#include "damaged_book.h"
#include "greeting_label.h"
#include "greetings.h"
#include "lunar_calendar.h"
#include "past_entries_model.h"
#include "shortcuts.h"
#include "widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace wendlow {

namespace {

// The list's name tells a screen reader what a day or a search leaves in it; the focus stays
// in the calendar or the search box, and the name's change is read out.
QString listName(std::optional<QDate> day, const QString& search, int count) {
    QString name = QStringLiteral("往事列表");
    if (!day && search.isEmpty()) {
        return name;
    }
    QString which;
    if (day) {
        which = QStringLiteral("%1月%2日").arg(day->month()).arg(day->day());
    }
    if (!search.isEmpty()) {
        which += QStringLiteral("含“") + search + QStringLiteral("”");
    }
    return name + QStringLiteral("，%1的日记，%2篇").arg(which, QString::number(count));
}

} // namespace

PastEntriesWindow::PastEntriesWindow(Services services)
    : FixedWindow(QStringLiteral("窗口_往事登记"), QStringLiteral("往事登记"), QSize(372, 454)),
      services_(std::move(services)) {
    calendar_ = place(new LunarCalendar(this), QStringLiteral("农历月历1"), 0, 0, 365, 262);
    calendar_->setDayMark(QStringLiteral("有日记"));
    // A double click on a day counts as one click: the calendar reports its first click only.
    connect(calendar_, &QCalendarWidget::clicked, this, &PastEntriesWindow::dayClicked);
    connect(calendar_, &LunarCalendar::dayChosenByKey, this, &PastEntriesWindow::dayClicked);
    greetingLabel_ = place(new GreetingLabel(QStringLiteral("标签"), this), QStringLiteral("标签1"),
                           2, 264, 360, 24);

    list_ = place(new QListView(this), QStringLiteral("列表框1"), 0, 288, 366, 110);
    list_->setAccessibleName(QStringLiteral("往事列表"));
    model_ = new PastEntriesModel(list_);
    list_->setModel(model_);
    // Ctrl and Shift clicks choose several lines, for mailing them together.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Every line is one title of the same height: only the lines in sight are asked for.
    list_->setUniformItemSizes(true);
    list_->setContextMenuPolicy(Qt::PreventContextMenu);
    // A right press selects the line under the pointer, and the menu acts on that line. From
    // the keyboard, Enter opens the selected line, Delete deletes it, and the Menu key or
    // Shift+F10 opens the menu.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        chooseLine(index.row());
        openPastEntry();
    });

    searchBox_ = place(new QLineEdit(this), QStringLiteral("Text_查找"), 0, 400, 366, 24);
    searchBox_->setPlaceholderText(QStringLiteral("查找日记"));
    searchBox_->setAccessibleName(QStringLiteral("查找日记"));
    searchBox_->setClearButtonEnabled(true);
    connect(searchBox_, &QLineEdit::textChanged, this, &PastEntriesWindow::searchChanged);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("右键菜单"));
    QAction* open = menu_->addAction(QStringLiteral("打开"));
    open->setObjectName(QStringLiteral("打开"));
    QAction* remove = menu_->addAction(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("删除"));
    QAction* mail = menu_->addAction(QStringLiteral("发送给好友"));
    mail->setObjectName(QStringLiteral("发送给好友"));
    connect(open, &QAction::triggered, this, &PastEntriesWindow::openPastEntry);
    connect(remove, &QAction::triggered, this, &PastEntriesWindow::deletePastEntry);
    connect(mail, &QAction::triggered, this, &PastEntriesWindow::mailChosenEntries);
    addWholeBookItems(menu_, this, services_);
    addPrintShortcut(this, services_);
    addReviewShortcut(this, services_);

    addFindShortcut(this, services_.host);
    everySecond(this, &PastEntriesWindow::pastEntriesGreeting);

    // The list always belongs to the current book, so "打开" and "删除" never act on another
    // book's file; a line chosen in the book before is forgotten.
    BookSession& book = services_.book;
    connect(&book, &BookSession::bookChanged, this, &PastEntriesWindow::bookChanged);
    connect(&book, &BookSession::recordChanged, this, &PastEntriesWindow::bookChanged);
    connect(&book, &BookSession::entriesChanged, this, &PastEntriesWindow::entriesChanged);
    connect(&book, &BookSession::entryChanged, this, &PastEntriesWindow::entriesChanged);
}

void PastEntriesWindow::bookChanged() {
    if (listedBook_ != services_.book.name()) {
        chosenEntry_.reset();
    }
    entriesChanged();
}

void PastEntriesWindow::entriesChanged() {
    // A window not shown yet fills itself as it is created.
    if (isVisible()) {
        refreshPastEntries();
    }
}

void PastEntriesWindow::created() {
    // Beside the main window when it opens; where the pupil moves it afterwards, it stays.
    placeBesideMainWindow();
    refreshPastEntries();
}

void PastEntriesWindow::refreshPastEntries() {
    // One look at the file gives the count, the keys and the days; titles come when shown.
    listedBook_ = services_.book.name();
    listing_ = services_.book.listEntries(PastEntriesModel::kFirstTitles).value_or(EntryListing{});
    pastEntriesGreeting();
    std::vector<QDate> days;
    days.reserve(listing_.days.size());
    for (const EntryListing::Day& day : listing_.days) {
        days.push_back(day.day);
    }
    calendar_->setMarkedDays(std::move(days), QStringLiteral("有日记的日子"));
    showMatchingEntries(true);
}

std::vector<int> PastEntriesWindow::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void PastEntriesWindow::showMatchingEntries(bool titlesChanged) {
    std::vector<RecordKey> selected;
    for (const int row : selectedRows()) {
        selected.push_back(model_->keyAt(row));
    }
    std::optional<RecordKey> current;
    if (list_->currentIndex().isValid()) {
        current = model_->keyAt(list_->currentIndex().row());
    }

    std::vector<RecordKey> keys;
    const QString search = searchBox_->text();
    const bool everyEntry = search.isEmpty() && !chosenDay_;
    if (search.isEmpty()) {
        keys = listing_.keys;
    } else {
        keys = services_.book.findEntries(fromUnicode(search)).value_or(std::vector<RecordKey>{});
    }
    if (chosenDay_) {
        // Both lists stand in book order, the order of their keys.
        std::vector<RecordKey> onDay;
        for (const EntryListing::Day& day : listing_.days) {
            if (day.day == *chosenDay_) {
                onDay.push_back(day.key);
            }
        }
        std::vector<RecordKey> both;
        std::set_intersection(keys.begin(), keys.end(), onDay.begin(), onDay.end(),
                              std::back_inserter(both));
        keys = std::move(both);
    }

    if (titlesChanged) {
        // The listing brought the titles of the book's first entries along.
        model_->showEntries(
            std::move(keys),
            [book = &services_.book](std::span<const RecordKey> wanted) {
                return book->readTitles(wanted);
            },
            everyEntry ? std::span<const Text>(listing_.firstTitles) : std::span<const Text>());
    } else {
        model_->showEntries(std::move(keys));
    }
    const QString name = listName(chosenDay_, search, model_->rowCount(QModelIndex()));
    if (list_->accessibleName() != name) {
        list_->setAccessibleName(name);
    }
    // The chosen lines that are still listed stay chosen, the current one current.
    QItemSelection stillListed;
    for (const RecordKey& key : selected) {
        const int row = model_->rowOf(key);
        if (row >= 0) {
            stillListed.select(model_->index(row), model_->index(row));
        }
    }
    QItemSelectionModel* selection = list_->selectionModel();
    const int currentRow = current ? model_->rowOf(*current) : -1;
    if (currentRow >= 0) {
        selection->setCurrentIndex(model_->index(currentRow), QItemSelectionModel::NoUpdate);
    } else if (!stillListed.isEmpty()) {
        selection->setCurrentIndex(stillListed.indexes().first(), QItemSelectionModel::NoUpdate);
    }
    selection->select(stillListed, QItemSelectionModel::ClearAndSelect);
}

void PastEntriesWindow::searchChanged(const QString& text) {
    // An emptied box shows every entry again, whatever day was chosen.
    if (text.isEmpty() && chosenDay_) {
        chosenDay_.reset();
        calendar_->setChosenDay(std::nullopt);
    }
    showMatchingEntries(false);
}

void PastEntriesWindow::dayClicked(QDate day) {
    if (chosenDay_ == day) {
        chosenDay_.reset();
    } else if (calendar_->isMarked(day)) {
        chosenDay_ = day;
    } else {
        return;
    }
    calendar_->setChosenDay(chosenDay_);
    showMatchingEntries(false);
}

void PastEntriesWindow::pastEntriesGreeting() {
    const std::optional<Text> word = greetingWord(services_.clock.now().time().hour());
    if (word) {
        greetingLabel_->showGreeting(*word, greetedNow(services_.state));
    }
}

void PastEntriesWindow::placeBesideMainWindow() {
    const std::optional<QRect> main = services_.host.mainWindowFrame();
    if (!main) {
        return;
    }
    // To the right of the main window, or to its left where the right has no room. On a small
    // screen (1024 pixels wide) where neither side has room but both windows fit side by side,
    // the main window moves over to make room, so neither covers the other. The loading keeps
    // it on the screen in any case.
    const QRect area = availableArea(this);
    const int width = outerGeometry(this).width();
    constexpr int kGap = 11;
    int left = main->left() + main->width() + kGap;
    const int areaRight = area.left() + area.width();
    if (left + width > areaRight) {
        if (main->left() - kGap - width >= area.left()) {
            left = main->left() - kGap - width;
        } else if (main->width() + kGap + width <= area.width()) {
            const int mainLeft = area.left() + (area.width() - main->width() - kGap - width) / 2;
            services_.host.moveMainWindow(QPoint(mainLeft, main->top()));
            left = mainLeft + main->width() + kGap;
        }
    }
    move(left, main->top());
}

bool PastEntriesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex under = list_->indexAt(mouse->position().toPoint());
        if (under.isValid() && list_->selectionModel()->isSelected(under)) {
            // A press on one of several chosen lines keeps them all chosen, to mail them.
            list_->selectionModel()->setCurrentIndex(under, QItemSelectionModel::NoUpdate);
        } else if (under.isValid()) {
            list_->selectionModel()->setCurrentIndex(under, QItemSelectionModel::ClearAndSelect);
        } else {
            list_->selectionModel()->clearSelection();
        }
        rightClicked(mouse->globalPosition().toPoint());
        return true;
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        return listKeyPressed(*static_cast<QKeyEvent*>(event));
    }
    return FixedWindow::eventFilter(watched, event);
}

bool PastEntriesWindow::listKeyPressed(const QKeyEvent& key) {
    const bool menuKey = key.key() == Qt::Key_Menu ||
                         (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const bool lineKey =
        menuKey || ((enter || key.key() == Qt::Key_Delete) && key.modifiers() == Qt::NoModifier);
    // Tab brings the keyboard to the current line without choosing it; a key that acts on a
    // line chooses that one first.
    const QModelIndex current = list_->currentIndex();
    if (lineKey && current.isValid() && selectedRows().empty()) {
        list_->selectionModel()->select(current, QItemSelectionModel::Select);
    }
    const std::vector<int> rows = selectedRows();
    if (menuKey) {
        // The menu stands at the current line, or at the top of the list without one.
        const bool atLine = current.isValid() && !rows.empty();
        const QPoint at =
            atLine ? list_->visualRect(current).bottomLeft() + QPoint(8, 0) : QPoint(8, 8);
        rightClicked(list_->viewport()->mapToGlobal(at));
        return true;
    }
    if (lineKey) {
        // One line at a time: with several chosen, opening or deleting them all is not meant.
        if (rows.size() == 1) {
            chooseLine(rows.front());
            if (enter) {
                openPastEntry();
            } else {
                deletePastEntry();
            }
        }
        return true;
    }
    return false;
}

void PastEntriesWindow::rightClicked(const QPoint& globalPos) {
    const std::vector<int> rows = selectedRows();
    // The whole-book items work without a line; "打开" and "删除" need exactly one, "发送给好友"
    // one or more.
    const QList<QAction*> lineActions = menu_->actions().first(3);
    lineActions[0]->setEnabled(rows.size() == 1);
    lineActions[1]->setEnabled(rows.size() == 1);
    lineActions[2]->setEnabled(!rows.empty());
    if (rows.size() == 1) {
        chooseLine(rows.front());
    }
    menu_->popup(globalPos);
}

void PastEntriesWindow::mailChosenEntries() {
    if (listedBook_ != services_.book.name()) {
        refreshPastEntries();
        return;
    }
    std::vector<RecordKey> keys;
    for (const int row : selectedRows()) {
        keys.push_back(model_->keyAt(row));
    }
    if (keys.empty()) {
        return;
    }
    // In list order, which is the book's.
    services_.host.openMail({MailChoice::Kind::Entries, listedBook_, std::move(keys)});
}

void PastEntriesWindow::chooseLine(int row) {
    chosenEntry_ = model_->keyAt(row);
}

Text PastEntriesWindow::chosenTitle() const {
    const int row = model_->rowOf(*chosenEntry_);
    if (row >= 0) {
        return fromUnicode(model_->data(model_->index(row)).toString());
    }
    const std::optional<std::vector<Text>> titles =
        services_.book.readTitles(std::span<const RecordKey>(&*chosenEntry_, 1));
    return titles && !titles->empty() ? titles->front() : Text();
}

void PastEntriesWindow::entryGone() {
    services_.boxes.show(gbk("这篇日记已经不在日记本里了。"), MessageBoxes::Ok);
    refreshPastEntries();
}

void PastEntriesWindow::openPastEntry() {
    if (listedBook_ != services_.book.name()) {
        // The lines belong to another book; show the current one instead of acting on it.
        refreshPastEntries();
        return;
    }
    if (!chosenEntry_) {
        return;
    }
    const KeyedEntry read = services_.book.readEntry(*chosenEntry_);
    switch (read.outcome) {
    case EntryOutcome::Done:
        services_.host.openInEditor(read.entry, *chosenEntry_);
        return;
    case EntryOutcome::Gone:
        entryGone();
        return;
    case EntryOutcome::Unavailable:
    case EntryOutcome::Failed:
    case EntryOutcome::Damaged: // reading is never refused
        services_.boxes.show(gbk("这本日记本打不开，日记没有读出来。"), MessageBoxes::Ok);
        return;
    }
}

void PastEntriesWindow::deletePastEntry() {
    if (listedBook_ != services_.book.name()) {
        refreshPastEntries();
        return;
    }
    if (!chosenEntry_) {
        return;
    }
    if (services_.boxes.show(gbk("真的要删除《") + chosenTitle() + gbk("》这篇日记吗？"),
                             MessageBoxes::OkCancel) != MessageBoxes::AnsweredOk) {
        return;
    }
    switch (services_.book.deleteEntry(*chosenEntry_)) {
    case EntryOutcome::Done:
        // The book says its entries changed, and the list follows.
        return;
    case EntryOutcome::Gone:
        entryGone();
        return;
    case EntryOutcome::Unavailable:
        services_.boxes.show(gbk("这本日记本打不开，日记没有删掉。"), MessageBoxes::Ok);
        break;
    case EntryOutcome::Failed:
        services_.boxes.show(gbk("对不起！这篇日记没有删掉。"), MessageBoxes::Ok);
        break;
    case EntryOutcome::Damaged:
        if (const auto damaged = services_.book.foundDamaged()) {
            services_.boxes.show(damagedBookRefusal(*damaged), MessageBoxes::Ok);
        }
        break;
    }
    refreshPastEntries();
}

} // namespace wendlow
