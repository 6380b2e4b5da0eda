#pragma once

#include "book_session.h"
#include "text.h"

namespace wendlow {

// The one program-wide state, created at start and never stored. The current book's values are
// read from the open book itself, so they are never out of step with it; the rest are the flags
// and texts that windows hand to each other. Handlers read and write it on the user-interface
// thread; windows that need it are handed a reference.
class ProgramState {
  public:
    explicit ProgramState(BookSession& book) : book_(&book) {}

    // The current book.
    const Text& bookName() const { return book_->record().name; }
    const Text& ownerName() const { return book_->record().owner; }
    const Text& bookNote() const { return book_->record().note; }
    // The holiday's days as the program shows them: a book of 0 days has one.
    qint32 holidayDays() const {
        const qint32 days = book_->record().days;
        return days == 0 ? 1 : days;
    }
    const Text& bookPassword() const { return book_->record().password; }
    // Its position in the registry.
    qint32 bookIndex() const { return book_->position(); }
    // How many entries it holds, as the past-entries greeting says it.
    Text entryCountText() const { return Text::number(book_->entryCount()); }

    // What windows hand each other.
    qint32 welcomeDone = 0;
    qint32 bookCreated = 0;
    Text senderAddress;
    Text remoteVersion;
    Text localVersion;
    Text greetingTail;

  private:
    BookSession* book_;
};

} // namespace wendlow
