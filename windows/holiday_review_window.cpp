#include "holiday_review_window.h"

#include "entry_kinds.h"
#include "print_preview.h"
#include "review_texts.h"
#include "wait_cursor.h"
#include "whole_file.h"
#include "widgets.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>

#include <functional>

namespace wendlow {

namespace {

using Part = ReviewSheet::Part;

constexpr int kSheetLeft = 8;
constexpr int kSheetTop = 34;

// The sheet on the screen, one pixel to each of its units.
class SheetView final : public QWidget {
  public:
    SheetView(const std::optional<ReviewSheet>& sheet, QWidget* parent)
        : QWidget(parent), sheet_(sheet) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (sheet_) {
            QPainter painter(this);
            sheet_->paint(painter);
        }
    }

  private:
    const std::optional<ReviewSheet>& sheet_;
};

// One chart of the sheet, for the keyboard and the screen reader: it takes the focus, is named
// by what the chart says, shows a frame while it has the focus, and goes to the table of its
// data on Enter, Space or a double click.
class ChartArea final : public QWidget {
  public:
    ChartArea(std::function<void()> showTable, QWidget* parent)
        : QWidget(parent), showTable_(std::move(showTable)) {
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x34, 0x56, 0x76), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    void focusInEvent(QFocusEvent* event) override {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        update();
        QWidget::focusOutEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            showTable_();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { showTable_(); }

  private:
    std::function<void()> showTable_;
};

struct ChartName {
    Part part;
    const char16_t* name;
};
constexpr ChartName kChartNames[] = {
    {Part::Calendar, u"图表_日历"},         {Part::MoodDays, u"图表_每天的心情"},
    {Part::MoodCounts, u"图表_心情"},       {Part::WeatherCounts, u"图表_天气"},
    {Part::Characters, u"图表_每天写的字"}, {Part::Numbers, u"图表_数字"},
};

struct Button {
    const char16_t* name;
    const char16_t* text;
    void (HolidayReviewWindow::*action)();
};

QString chartMessage(Part part, const HolidayReview& review, std::optional<int> dailyGoal) {
    switch (part) {
    case Part::Calendar:
        // What the calendar leaves out is said with it.
        return calendarMessage(review) + reviewNotes(review).join(QString());
    case Part::MoodDays:
        return moodDaysMessage(review);
    case Part::MoodCounts:
        return moodCountsMessage(review);
    case Part::WeatherCounts:
        return weatherCountsMessage(review);
    case Part::Characters:
        return charactersMessage(review, dailyGoal);
    case Part::Numbers:
        return numbersMessage(review);
    }
    return {};
}

QTableWidget* makeTable(QWidget* parent, const QString& name, const QString& caption,
                        const QStringList& headers, QRect where) {
    auto* title = label(parent, name + QStringLiteral("_标题"), caption, where.left(), where.top(),
                        where.width(), 20);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(52,86,118);"));
    auto* table = place(new QTableWidget(0, static_cast<int>(headers.size()), parent), name,
                        where.left(), where.top() + 22, where.width(), where.height() - 22);
    title->setBuddy(table);
    table->setAccessibleName(caption);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(22);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control; the arrows move inside it.
    table->setTabKeyNavigation(false);
    table->setAlternatingRowColors(true);
    return table;
}

void setRow(QTableWidget* table, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        table->setItem(row, column, item);
    }
}

} // namespace

HolidayReviewWindow::HolidayReviewWindow(Services services)
    : FixedWindow(QStringLiteral("窗口_假期回顾"), QStringLiteral("假期回顾"), QSize(902, 662)),
      services_(std::move(services)) {
    pages_ = place(new QTabBar(this), QStringLiteral("选项卡_回顾"), kSheetLeft, 6, 240, 26);
    pages_->addTab(QStringLiteral("图表"));
    pages_->addTab(QStringLiteral("表格"));
    pages_->setAccessibleName(QStringLiteral("假期回顾的两页"));
    const QSize sheetSize = ReviewSheet::kSize.toSize();
    stack_ = place(new QStackedWidget(this), QStringLiteral("页面_回顾"), kSheetLeft, kSheetTop,
                   sheetSize.width(), sheetSize.height());
    connect(pages_, &QTabBar::currentChanged, stack_, &QStackedWidget::setCurrentIndex);
    buildSheetPage();
    buildTablePage();

    // The keyboard goes through the charts in reading order, then the tables, then the buttons.
    std::vector<QWidget*> order{pages_};
    order.insert(order.end(), charts_.begin(), charts_.end());
    order.insert(order.end(), {dayTable_, moodTable_, weatherTable_, numberTable_});
    const int buttonTop = kSheetTop + sheetSize.height() + 8;
    const Button buttons[] = {
        {u"按钮_打印", u"打印…", &HolidayReviewWindow::printReview},
        {u"按钮_存PDF", u"存成PDF…", &HolidayReviewWindow::saveAsPdf},
        {u"按钮_存图片", u"存成图片…", &HolidayReviewWindow::saveAsPng},
    };
    int left = kSheetLeft;
    for (const Button& b : buttons) {
        auto* button = place(new QPushButton(QString::fromUtf16(b.text), this),
                             QString::fromUtf16(b.name), left, buttonTop, 96, 28);
        connect(button, &QPushButton::clicked, this, b.action);
        order.push_back(button);
        left += 104;
    }
    auto* close = place(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("按钮_关闭"),
                        kSheetLeft + sheetSize.width() - 96, buttonTop, 96, 28);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    order.push_back(close);
    for (size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    // Ctrl+P here prints the review, not the whole book.
    auto* print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, this, &HolidayReviewWindow::printReview);

    BookSession& book = services_.book;
    connect(&book, &BookSession::bookChanged, this, &HolidayReviewWindow::bookChanged);
    connect(&book, &BookSession::recordChanged, this, &HolidayReviewWindow::bookChanged);
    connect(&book, &BookSession::entriesChanged, this, &HolidayReviewWindow::bookChanged);
    connect(&book, &BookSession::entryChanged, this, &HolidayReviewWindow::bookChanged);
}

void HolidayReviewWindow::buildSheetPage() {
    view_ = new SheetView(sheet_, stack_);
    view_->setObjectName(QStringLiteral("图表_假期回顾"));
    stack_->addWidget(view_);
    for (const ChartName& chart : kChartNames) {
        auto* area = new ChartArea([this, part = chart.part] { showTableOf(part); }, view_);
        area->setObjectName(QString::fromUtf16(chart.name));
        area->setGeometry(ReviewSheet::partRect(chart.part).toRect());
        charts_.push_back(area);
    }
}

void HolidayReviewWindow::buildTablePage() {
    auto* tables = new QWidget(stack_);
    tables->setObjectName(QStringLiteral("表格_假期回顾"));
    stack_->addWidget(tables);
    const int height = stack_->height();
    dayTable_ = makeTable(tables, QStringLiteral("表格_每天"), QStringLiteral("每一天"),
                          {QStringLiteral("日期"), QStringLiteral("星期"), QStringLiteral("日记"),
                           QStringLiteral("心情"), QStringLiteral("天气"), QStringLiteral("字数")},
                          QRect(0, 0, 430, height));
    moodTable_ =
        makeTable(tables, QStringLiteral("表格_心情"), QStringLiteral("心情（天数）"),
                  {QStringLiteral("心情"), QStringLiteral("天数")}, QRect(446, 0, 210, 268));
    weatherTable_ =
        makeTable(tables, QStringLiteral("表格_天气"), QStringLiteral("天气（天数）"),
                  {QStringLiteral("天气"), QStringLiteral("天数")}, QRect(670, 0, 210, 268));
    numberTable_ = makeTable(tables, QStringLiteral("表格_数字"), QStringLiteral("几个数字"),
                             {QStringLiteral("数字"), QStringLiteral("是什么")},
                             QRect(446, 280, 434, height - 280));
    // Fixed widths: measuring a year of rows would slow the opening down.
    const int dayColumns[] = {84, 60, 84, 64, 76};
    for (int column = 0; column < 5; ++column) {
        dayTable_->setColumnWidth(column, dayColumns[column]);
    }
    for (QTableWidget* table : {moodTable_, weatherTable_, numberTable_}) {
        table->setColumnWidth(0, 100);
    }
}

void HolidayReviewWindow::created() {
    showReview();
    charts_.front()->setFocus();
}

void HolidayReviewWindow::bookChanged() {
    // A window not shown yet reviews the book as it is created.
    if (isVisible()) {
        showReview();
    }
}

void HolidayReviewWindow::showReview() {
    std::optional<std::vector<DiaryEntry>> entries = services_.book.readAllEntries();
    if (!entries) {
        services_.boxes.show(gbk("这本日记本打不开，日记没有读出来。"), MessageBoxes::Ok);
        entries.emplace();
    }
    sheet_.emplace(reviewHoliday(*entries, services_.state.holidayDays(),
                                 services_.clock.now().date(),
                                 services_.book.record().holidayStart),
                   toUnicode(services_.book.name()));
    sheet_->dailyGoal = dailyGoalOf(services_.book.record());
    for (size_t i = 0; i < charts_.size(); ++i) {
        const QString message =
            chartMessage(ReviewSheet::kParts[i], sheet_->review(), sheet_->dailyGoal);
        charts_[i]->setAccessibleName(message);
        charts_[i]->setToolTip(message);
    }
    fillTables();
    view_->update();
}

void HolidayReviewWindow::fillTables() {
    const HolidayReview& review = sheet_->review();
    dayTable_->setRowCount(review.length());
    for (int i = 0; i < review.length(); ++i) {
        const HolidayReview::Day& day = review.days[static_cast<size_t>(i)];
        const auto kind = [](const EntryKinds& kinds, std::optional<int> k) {
            return k ? kinds.kinds()[*k] : QString();
        };
        setRow(dayTable_, i,
               {dayText(day.date), weekdayText(day.date), dayEntriesText(review, day),
                kind(moodKinds(), day.mood), kind(weatherKinds(), day.weather),
                day.entries > 0 ? QString::number(day.characters) : QString()});
    }

    const auto fillCounts = [](QTableWidget* table, const EntryKinds& kinds,
                               const std::vector<int>& counts) {
        table->setRowCount(kinds.count());
        for (int kind = 0; kind < kinds.count(); ++kind) {
            setRow(table, kind,
                   {kinds.kinds()[kind],
                    QString::number(counts[static_cast<size_t>(kind)]) + QStringLiteral("天")});
        }
    };
    fillCounts(moodTable_, moodKinds(), review.moodDays);
    fillCounts(weatherTable_, weatherKinds(), review.weatherDays);

    const std::vector<ReviewNumber> numbers = reviewNumbers(review);
    numberTable_->setRowCount(static_cast<int>(numbers.size()));
    for (size_t i = 0; i < numbers.size(); ++i) {
        setRow(numberTable_, static_cast<int>(i), {numbers[i].value, numbers[i].caption});
    }
}

QTableWidget* HolidayReviewWindow::tableOf(Part part) const {
    switch (part) {
    case Part::Calendar:
    case Part::MoodDays:
    case Part::Characters:
        return dayTable_;
    case Part::MoodCounts:
        return moodTable_;
    case Part::WeatherCounts:
        return weatherTable_;
    case Part::Numbers:
        return numberTable_;
    }
    return dayTable_;
}

void HolidayReviewWindow::showTableOf(Part part) {
    pages_->setCurrentIndex(1);
    QTableWidget* table = tableOf(part);
    if (table->rowCount() > 0 && !table->currentIndex().isValid()) {
        table->setCurrentCell(0, 0);
    }
    table->setFocus(Qt::OtherFocusReason);
}

void HolidayReviewWindow::printReview() {
    if (!sheet_) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    printer.setDocName(QStringLiteral("假期回顾 - ") + sheet_->bookName());
    const ReviewSheet& sheet = *sheet_;
    showPrintPreview(
        printer, this, QStringLiteral("打印假期回顾 - ") + sheet.bookName(),
        [&sheet](QPrinter* target) {
            QPainter painter(target);
            sheet.paintInto(
                painter, QRectF(QPointF(0, 0),
                                target->pageLayout().paintRectPixels(target->resolution()).size()));
        });
}

void HolidayReviewWindow::saveAsPdf() {
    const std::optional<QString> path = services_.dialogs.saveFile(this);
    if (!path || !sheet_) {
        return;
    }
    bool written = false;
    {
        const WaitCursor wait;
        const QByteArray pdf = reviewPdf(*sheet_);
        written = !pdf.isEmpty() && writeWholeFile(*path, pdf);
    }
    services_.boxes.show(written ? gbk("PDF文件保存成功！") : gbk("PDF文件保存失败！"),
                         MessageBoxes::Ok);
}

void HolidayReviewWindow::saveAsPng() {
    const std::optional<QString> path = services_.dialogs.saveFile(this);
    if (!path || !sheet_) {
        return;
    }
    bool written = false;
    {
        const WaitCursor wait;
        const QByteArray png = reviewPng(*sheet_);
        written = !png.isEmpty() && writeWholeFile(*path, png);
    }
    services_.boxes.show(written ? gbk("图片保存成功！") : gbk("图片保存失败！"), MessageBoxes::Ok);
}

} // namespace wendlow
