#pragma once

#include "fixed_window.h"
#include "services.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace wendlow {

// Shows the current book's record in five boxes and writes the edited values back; a new name
// takes the book's folder along. The book can be deleted here too: it goes to the desktop's
// trash, and the program goes on with another book. Below, the makers' credits open their pages.
class BookInfoWindow final : public FixedWindow {
    Q_OBJECT
  public:
    explicit BookInfoWindow(Services services);
    void created() override;

  private:
    void save();
    // The book's record and folder after a press; true when the record was written.
    void writeBook();
    // Asks, then moves the current book to the trash; another book becomes current.
    void deleteBook();

    Services services_;
    QLineEdit* name_ = nullptr;
    QLineEdit* owner_ = nullptr;
    QLineEdit* days_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QSpinBox* goal_ = nullptr;
    QDateEdit* start_ = nullptr;
};

} // namespace wendlow
