/*
 * Presents a calendar widget's grid of days to a screen reader as a table. dayGridInterface wraps
 * the calendar's own item view in a DayGrid, which creates one DayCell per model cell on first
 * request, registers it with QAccessible and deletes it with the grid. A cell finds its date each
 * time it is asked, from where the model's "1" stands in the first two weeks and the month the
 * calendar shows, so it follows month changes without being rebuilt. announceSelectedDay sends
 * Focus and Selection events for the selected day's cell, and sends nothing unless the view's
 * interface is a DayGrid.
 */
#include "lunar_calendar_accessible.h"

#include "lunar_calendar.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QPointer>

#include <map>
#include <optional>

namespace wendlow {

namespace {

// The calendar always shows six weeks, under one line of weekday names.
constexpr int weeks = 6;

// The calendar of the grid. Any calendar's grid reads as a table; the lunar line and the marks
// come only from a lunar calendar. (The grid is looked at while the calendar is still being
// built, when it is not a lunar calendar yet, so what kind it is is asked each time.)
QCalendarWidget* calendarOf(const QAbstractItemView* view) {
    // Only the direct parent is tried: a view not placed right under a QCalendarWidget has no
    // calendar here, and every cell and table query on it then comes back empty.
    return view ? qobject_cast<QCalendarWidget*>(view->parentWidget()) : nullptr;
}

const LunarCalendar* lunarCalendarOf(const QAbstractItemView* view) {
    // qobject_cast goes by the object's class at call time, so this is null for a plain
    // QCalendarWidget, and then cells carry only the date.
    return qobject_cast<const LunarCalendar*>(calendarOf(view));
}

int headerRows(const QAbstractItemModel& model) {
    // With the weekday line shown the model has 7 rows and this is 1; with it hidden, 6 rows give
    // 0. The clamp keeps a short model from giving a negative count.
    return std::max(0, model.rowCount() - weeks);
}

// The day of a cell of the model, found from where the 1st of the month shown stands: it lies
// in the first two weeks, where no day of the month before is a 1st.
std::optional<QDate> dayOfCell(const QAbstractItemView& view, int row, int column) {
    const QCalendarWidget* calendar = calendarOf(&view);
    const QAbstractItemModel* model = view.model();
    if (!calendar || !model) {
        return std::nullopt;
    }
    const int firstWeek = headerRows(*model);
    if (row < firstWeek || row >= model->rowCount() || column < 0 ||
        column >= model->columnCount()) {
        return std::nullopt;
    }
    // Only the first two week rows are searched: a "1" there can only be the 1st of the shown
    // month, while a "1" in a later row belongs to the next month.
    for (int r = firstWeek; r < firstWeek + 2; ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            // The match is on the cell's display text, so it depends on the model showing bare day
            // numbers.
            if (model->index(r, c).data().toString() == QLatin1String("1")) {
                const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
                // Example: the "1" at row 1, column 3; the cell at row 3, column 5 lies 7*2 + 2 =
                // 16 days later, the 17th. Cells before the 1st get negative offsets and land in
                // the month before.
                return first.addDays(7 * (row - r) + column - c);
            }
        }
    }
    // No "1" in the first two weeks, for instance in an empty model, leaves every cell without a
    // date.
    return std::nullopt;
}

class DayGrid;

// One cell of the grid: a weekday name in the first line, a day below it.
class DayCell final : public QAccessibleInterface,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
  public:
    // Holds only a guarded view pointer and a model row and column, with the weekday line counted
    // as row 0 when shown. Everything else is read from the view on each call.
    DayCell(QAbstractItemView* view, int row, int column)
        : view_(view), row_(row), column_(column) {}

    // False once the view is destroyed (the QPointer clears), or when it has no calendar parent or
    // no model. The other members check this before using view_.
    bool isValid() const override { return view_ && calendarOf(view_) && view_->model(); }
    // A cell has no QObject of its own. It exists only as an interface registered by
    // DayGrid::child.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid()) {
            return {};
        }
        const std::optional<QDate> day = dayOfCell(*view_, row_, column_);
        if (!day) {
            // A weekday-name cell, or any cell when no date can be found, is named by its model
            // text.
            return view_->model()->index(row_, column_).data().toString();
        }
        // For example, 13 December gives "12月13日". The lunar text and the mark follow, each after
        // one space, and only when they are not empty.
        QString name = QStringLiteral("%1月%2日").arg(day->month()).arg(day->day());
        const LunarCalendar* calendar = lunarCalendarOf(view_);
        if (!calendar) {
            return name;
        }
        const QString lunar = calendar->lunarText(*day);
        if (!lunar.isEmpty()) {
            name += QLatin1Char(' ') + lunar;
        }
        if (calendar->isMarked(*day) && !calendar->dayMark().isEmpty()) {
            name += QLatin1Char(' ') + calendar->dayMark();
        }
        return name;
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect local = view_->visualRect(view_->model()->index(row_, column_));
        // visualRect is in viewport coordinates, so it is mapped to the screen from the viewport
        // rather than from the view itself.
        return {view_->viewport()->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::Role role() const override {
        // Cells of the weekday line report as column headers. They are neither selectable nor
        // pressable.
        return isDay() ? QAccessible::Cell : QAccessible::ColumnHeader;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid() || !view_->isVisible()) {
            state.invisible = true;
            return state;
        }
        if (!isDay()) {
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        if (isSelected()) {
            state.selected = true;
            // Focused only when the cell is also the selected day, which matches
            // DayGrid::focusChild.
            state.focused = view_->hasFocus();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Header cells return null for both interfaces, so a screen reader finds no press action
        // on a weekday name.
        if (type == QAccessible::TableCellInterface && isDay()) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        if (type == QAccessible::ActionInterface && isDay()) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    // As a cell of the table
    bool isSelected() const override {
        const std::optional<QDate> day =
            isValid() ? dayOfCell(*view_, row_, column_) : std::nullopt;
        // calendarOf cannot be null here, because a date is only found when isValid held.
        return day && *day == calendarOf(view_)->selectedDate();
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    // Table rows exclude the weekday line: with the header shown, model row 1 is table row 0.
    int rowIndex() const override { return isValid() ? row_ - headerRows(*view_->model()) : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Its actions
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid()) {
            return;
        }
        const std::optional<QDate> day = dayOfCell(*view_, row_, column_);
        if (!day) {
            return;
        }
        QCalendarWidget* calendar = calendarOf(view_);
        // A lunar calendar goes through clickDay. Any other calendar gets the same pair of steps
        // directly: select, then emit clicked.
        if (auto* lunar = qobject_cast<LunarCalendar*>(calendar)) {
            lunar->clickDay(*day);
        } else {
            calendar->setSelectedDate(*day);
            emit calendar->clicked(*day);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        // Only the press action has a key binding.
        return name == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }

  private:
    // A cell is a day cell when it lies below the weekday line. It is a day cell even if no date
    // could be found for it.
    bool isDay() const { return isValid() && row_ >= headerRows(*view_->model()); }

    QPointer<QAbstractItemView> view_;
    int row_;
    int column_;
};

// The view of the days as a table of weekday names over six weeks of days. Its children are the
// cells line by line, weekday names first, as the item view counts them in its own events.
class DayGrid final : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    // The accessible object is the calendar's item view itself, with the role Table.
    explicit DayGrid(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    // Cells were registered with QAccessible in child(), so each one is released through its id
    // rather than deleted directly.
    ~DayGrid() override {
        for (const auto& [index, id] : cells_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    DayGrid(const DayGrid&) = delete;
    DayGrid& operator=(const DayGrid&) = delete;

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QCalendarWidget* calendar = calendarOf(view());
            // The table takes its name from the calendar's accessible name, so it reads whatever
            // the calendar last set there.
            return calendar ? calendar->accessibleName() : QString();
        }
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override {
        const QAbstractItemModel* model = view()->model();
        // The count includes the weekday line: 7 rows by 7 columns give 49 children, 7 of them
        // headers.
        return model ? model->rowCount() * model->columnCount() : 0;
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        auto found = cells_.find(index);
        if (found == cells_.end()) {
            const int columns = view()->model()->columnCount();
            // Children run line by line over the model. With 7 columns, index 9 is model row 1,
            // column 2, the third day of the first week.
            auto* cell = new DayCell(view(), index / columns, index % columns);
            found = cells_.emplace(index, QAccessible::registerAccessibleInterface(cell)).first;
        }
        // Returns the interface registered for that index, whether just created or made by an
        // earlier call.
        return QAccessible::accessibleInterface(found->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // A linear search over the cells created so far. A cell that was never created cannot be
        // passed in anyway.
        for (const auto& [index, id] : cells_) {
            if (QAccessible::accessibleInterface(id) == child) {
                return index;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // indexAt takes viewport coordinates, so the global point is mapped through the viewport.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? cellOfModel(index.row(), index.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // Reports the selected day's cell as focused only while the view has the keyboard focus.
        return view()->hasFocus() ? selectedCell() : nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // As a table: the six weeks, with the weekday names as column headers.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        const QAbstractItemModel* model = view()->model();
        if (!model || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
            return nullptr;
        }
        // Shifts past the weekday line: table row 0 is model row 1 when the header is shown.
        return cellOfModel(row + headerRows(*model), column);
    }
    int selectedCellCount() const override { return selectedCell() ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override {
        QAccessibleInterface* cell = selectedCell();
        return cell ? QList<QAccessibleInterface*>{cell} : QList<QAccessibleInterface*>{};
    }
    QString columnDescription(int column) const override {
        const QAbstractItemModel* model = view()->model();
        // The weekday name from model row 0. It is empty when the header line is hidden, because
        // then row 0 is a week.
        return model && headerRows(*model) > 0 ? model->index(0, column).data().toString()
                                               : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override {
        return view()->model() ? view()->model()->columnCount() : 0;
    }
    int rowCount() const override {
        // Six with or without the weekday line, since the header rows are taken off.
        return view()->model() ? view()->model()->rowCount() - headerRows(*view()->model()) : 0;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Model changes need no handling: each cell re-reads its text, date and state from the model
    // when asked.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The child index of the cell showing the day, or -1.
    int indexOfDay(QDate day) const {
        const QAbstractItemModel* model = view()->model();
        if (!model) {
            return -1;
        }
        // Scans the 42 day cells, each one working out its date afresh. Cells with no date yield
        // nullopt, which never equals a day.
        for (int row = headerRows(*model); row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                if (dayOfCell(*view(), row, column) == day) {
                    // Example: a day at model row 2, column 4 of 7 columns is child 2*7 + 4 = 18.
                    return row * model->columnCount() + column;
                }
            }
        }
        return -1;
    }

  private:
    // widget() is the view that was passed to the constructor.
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }

    QAccessibleInterface* cellOfModel(int row, int column) const {
        // Takes model coordinates, weekday line included, unlike cellAt.
        return child(row * view()->model()->columnCount() + column);
    }

    QAccessibleInterface* selectedCell() const {
        const QCalendarWidget* calendar = calendarOf(view());
        // When the selected date is not in the six weeks shown, indexOfDay gives -1 and child(-1)
        // gives null.
        return calendar ? child(indexOfDay(calendar->selectedDate())) : nullptr;
    }

    // Mutable because the const child() creates cells on demand. It maps each child index to its
    // registered id.
    mutable std::map<int, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> DayCell::columnHeaderCells() const {
    if (!isValid() || headerRows(*view_->model()) == 0) {
        return {};
    }
    QAccessibleInterface* grid = parent();
    // The header of a column is child index column_, because the weekday line is model row 0 and
    // children run line by line.
    QAccessibleInterface* header = grid ? grid->child(column_) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

// The calendar's own view of its days, asked for by its class: its object name comes later.
QAbstractItemView* daysViewOf(QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    // The class name is checked because the object name is not set yet. The calendar check also
    // requires the view to sit directly under a QCalendarWidget.
    return view && view->inherits("QCalendarView") && calendarOf(view) ? view : nullptr;
}

} // namespace

QAccessibleInterface* dayGridInterface(QObject* object) {
    QAbstractItemView* view = daysViewOf(object);
    // A new DayGrid on each call; the caller takes it.
    return view ? new DayGrid(view) : nullptr;
}

void announceSelectedDay(LunarCalendar& calendar) {
    // findChild searches all descendants and takes the first item view it finds, which must be the
    // day grid.
    auto* view = calendar.findChild<QAbstractItemView*>();
    // Nothing is sent while the grid lacks the focus or no assistive client is listening.
    if (!view || !view->hasFocus() || !QAccessible::isActive()) {
        return;
    }
    // Null when the view's interface was not made by dayGridInterface, and then nothing is
    // announced.
    auto* grid = dynamic_cast<DayGrid*>(QAccessible::queryAccessibleInterface(view));
    const int index = grid ? grid->indexOfDay(calendar.selectedDate()) : -1;
    if (index < 0) {
        return;
    }
    // Focus first, then Selection, both naming the same child index, so the reader moves to the
    // cell and then hears that it is selected.
    for (const QAccessible::Event type : {QAccessible::Focus, QAccessible::Selection}) {
        QAccessibleEvent event(view, type);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace wendlow
