#pragma once

#include "fixed_window.h"
#include "review_sheet.h"
#include "services.h"

#include <optional>
#include <vector>

class QStackedWidget;
class QTabBar;
class QTableWidget;

namespace wendlow {

// The holiday review of the current book (`窗口_假期回顾`, "假期回顾"): on its first page the
// review's sheet, whose charts the keyboard reaches one by one, each named by what it says; on
// its second page the same data as tables. It can be printed, and saved as PDF or as a PNG
// picture, all painted by the sheet's one routine. It follows the open book: entries that come,
// go or change and another book are reviewed anew while it is open.
class HolidayReviewWindow final : public FixedWindow {
    Q_OBJECT
  public:
    explicit HolidayReviewWindow(Services services);

    void created() override;

    // Reads the current book and shows its review anew.
    void showReview();

    void printReview();
    void saveAsPdf();
    void saveAsPng();

    // What is shown; nothing before the window was created.
    const ReviewSheet* sheet() const { return sheet_ ? &*sheet_ : nullptr; }
    // The charts, in the order of ReviewSheet::kParts, and the tables of their data.
    const std::vector<QWidget*>& charts() const { return charts_; }
    QTableWidget* tableOf(ReviewSheet::Part part) const;
    // Shows the page of tables with the keyboard in the table of that part's data.
    void showTableOf(ReviewSheet::Part part);

  private:
    void buildSheetPage();
    void buildTablePage();
    void fillTables();
    void bookChanged();

    Services services_;
    std::optional<ReviewSheet> sheet_;
    QTabBar* pages_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* view_ = nullptr;
    std::vector<QWidget*> charts_;
    QTableWidget* dayTable_ = nullptr;
    QTableWidget* moodTable_ = nullptr;
    QTableWidget* weatherTable_ = nullptr;
    QTableWidget* numberTable_ = nullptr;
};

} // namespace wendlow
