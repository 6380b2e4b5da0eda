#pragma once

#include "diary_store.h"
#include "fixed_window.h"
#include "services.h"

#include <optional>
#include <vector>

class QLineEdit;
class QKeyEvent;
class QListView;
class QMenu;

namespace wendlow {

class GreetingLabel;
class LunarCalendar;
class PastEntriesModel;

// Beside the main window: a lunar month calendar that marks the days with entries, a greeting
// that counts the entries, the titles of the current book's entries and a search box below
// them. A right click on a selected title offers "打开" (load it into the editor), "删除"
// (delete it, asking first) and "发送给好友" (for every selected line: Ctrl and Shift clicks
// choose several); a double click opens it. The lines are keyed by entry, so whatever the
// list shows, an action reaches exactly the entry on the chosen line, or says that it is gone.
// It follows the open book: another book, new entries and a rewritten one are listed anew.
// Printing, saving as PDF and exporting the whole book are offered in the same menu with or
// without a chosen line; Ctrl+P prints.
class PastEntriesWindow final : public FixedWindow {
    Q_OBJECT
  public:
    explicit PastEntriesWindow(Services services);

    void created() override;

    // Counts the entries, greets, moves beside the main window and lists the entries anew,
    // keeping the search, the chosen day and, while it is still listed, the selected entry.
    void refreshPastEntries();
    void pastEntriesGreeting();
    // Act on the entry of the line chosen last (by a right click or a double click).
    void openPastEntry();
    void deletePastEntry();
    // Opens the mail window to send the selected lines' entries, in list order.
    void mailChosenEntries();

    // What a right click on the list does: pops the menu up at `globalPos`, noting the selected
    // line; without one, "打开" and "删除" are disabled.
    // Enter, Delete and the menu keys on the list; true when the key was taken.
    bool listKeyPressed(const QKeyEvent& key);
    void rightClicked(const QPoint& globalPos);
    // A click on a day of the calendar: a day with entries narrows the list to them, the same
    // day again widens it; other days change nothing.
    void dayClicked(QDate day);

    QListView* list() const { return list_; }
    PastEntriesModel* model() const { return model_; }
    QLineEdit* searchBox() const { return searchBox_; }
    LunarCalendar* calendar() const { return calendar_; }
    QMenu* menu() const { return menu_; }
    // The book the list was filled from.
    const Text& listedBook() const { return listedBook_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Another book is current, or the current one was renamed.
    void bookChanged();
    void entriesChanged();
    void placeBesideMainWindow();
    void searchChanged(const QString& text);
    // Shows the entries that the search text and the chosen day let through, keeping the
    // selected entry selected while it is listed.
    void showMatchingEntries(bool titlesChanged);
    void chooseLine(int row);
    // The selected lines' rows, top to bottom.
    std::vector<int> selectedRows() const;
    // Tells that the chosen entry is no longer in the book, and lists the book as it is now.
    void entryGone();
    // The title of the chosen entry, as the list shows it.
    Text chosenTitle() const;

    Services services_;
    LunarCalendar* calendar_ = nullptr;
    GreetingLabel* greetingLabel_ = nullptr;
    QListView* list_ = nullptr;
    PastEntriesModel* model_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QMenu* menu_ = nullptr;
    Text listedBook_;
    EntryListing listing_;
    std::optional<QDate> chosenDay_;
    std::optional<RecordKey> chosenEntry_;
};

} // namespace wendlow
