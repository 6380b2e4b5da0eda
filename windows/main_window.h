#pragma once

#include "entry_controller.h"
#include "entry_schema.h"
#include "field_controls.h"
#include "fixed_window.h"
#include "holiday_span.h"
#include "lunar.h"
#include "services.h"

#include <optional>
#include <span>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

namespace wendlow {

class ColourPicker;
class ContentCounter;

// The window in which entries are written: a control per field of the entry, the toolbar above
// the content, the greeting line and the music controls. What saving does is the entry
// controller's; the window shows the entry. Closing it ends the program.
class MainWindow final : public FixedWindow, public EntryEditor {
    Q_OBJECT
  public:
    explicit MainWindow(Services services);

    // The entry on screen.
    DiaryEntry entry() const override;
    // Puts an entry into the controls, field by field in the entry schema's order: title,
    // date, mood, weather, content.
    void setEntry(const DiaryEntry& entry);
    // Puts an entry opened from the book into the controls and remembers where it came from, so
    // that "保存文件" can offer to replace it there. Any other entry put in, a cleared editor
    // and another current book forget it.
    void setOpenedEntry(const DiaryEntry& entry, const OpenedEntry& from);
    const std::optional<OpenedEntry>& openedEntry() const { return controller_->opened(); }
    // An entry chosen in the past-entries list takes the editor's place, once what the editor
    // holds may go (unsaved writing is offered for saving first). False when the pupil stays.
    bool openFromList(const DiaryEntry& entry, const OpenedEntry& from);
    // The save policy over this editor.
    EntryController& controller() { return *controller_; }
    // Empties title and content and sets the date to now; mood and weather stay.
    void clearEditor();
    void clear() override { clearEditor(); }
    // Each field of the entry with the control that shows it.
    const std::vector<FieldControl>& fieldControls() const { return fieldControls_; }

    // The set-up steps that belong to the window itself.
    void setDateToNow();
    void selectFirstMoodAndWeather();
    void mainWindowGreeting();

    // Plays the file of Text_地址 as many times as 编辑框5 says.
    void playMusic();
    // The play count a count text gives: 1 when empty, else its number cut toward zero to 64
    // bits (0 beyond them), of which the low 32 bits are kept.
    static qint32 repeatCount(const Text& countText);

    // What a click on the toolbar's entry does, by 0-based index, the separator counted.
    void toolbarClicked(int index);

    QLineEdit* titleEdit() const { return titleEdit_; }
    QLineEdit* dateEdit() const { return dateEdit_; }
    QComboBox* moodCombo() const { return moodCombo_; }
    QComboBox* weatherCombo() const { return weatherCombo_; }
    QPlainTextEdit* contentEdit() const { return contentEdit_; }
    ContentCounter* contentCounter() const { return counter_; }

    // What the timer does each second: the greeting, the blank page's question and the holiday's
    // day follow the clock. Tests that move the clock call it instead of waiting.
    void tick();

  signals:
    void mainWindowClosed();

  protected:
    void willBeDestroyed() override;

  private:
    struct ToolbarEntry;
    // The toolbar, left to right: what each entry shows and what a click on it does.
    static std::span<const ToolbarEntry> toolbarEntries();

    void buildEntryGroup();
    void buildToolbar();
    void buildMusicGroup();

    // Opens a window from the toolbar or a button, modal as every one opened here is.
    void open(WindowKind kind);
    void toggle(ColourPicker* picker);
    void chooseFont();
    void stampDate();
    void applyContentColours();
    void chooseMusic();
    // The empty content box's question for the clock's day; asked again when the day changes.
    void showBlankPagePrompt();
    // "寒假第5天 / 共31天" while the current book's holiday runs.
    void showHolidayDay();

    Services services_;
    QLabel* greetingLabel_ = nullptr;
    QLineEdit* titleEdit_ = nullptr;
    QLineEdit* dateEdit_ = nullptr;
    QComboBox* moodCombo_ = nullptr;
    QComboBox* weatherCombo_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    ColourPicker* backgroundPicker_ = nullptr;
    ColourPicker* textColourPicker_ = nullptr;
    QPlainTextEdit* contentEdit_ = nullptr;
    QLineEdit* musicPathEdit_ = nullptr;
    QLineEdit* playCountEdit_ = nullptr;
    QColor contentBackground_ = Qt::white;
    QColor contentText_ = Qt::black;
    QFont contentFont_;
    std::vector<FieldControl> fieldControls_;
    EntryController* controller_ = nullptr;
    QLabel* countLabel_ = nullptr;
    ContentCounter* counter_ = nullptr;
    QLabel* holidayLabel_ = nullptr;
    // Worked out when first needed after the book, its record or its entries changed.
    std::optional<HolidaySpan> holiday_;
    QDate promptDay_;
    LunarDays lunarDays_;
};

} // namespace wendlow
