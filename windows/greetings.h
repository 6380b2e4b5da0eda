#pragma once

#include "program_state.h"

#include <optional>

namespace wendlow {

// The greeting word for an hour of the day; none for an hour outside 0 to 23.
std::optional<Text> greetingWord(int hour);

// The main window's top line: the word, the owner's name and the greeting tail.
Text mainGreetingText(const Text& word, const Text& owner, const Text& tail);

// Whom and what the past-entries greeting names.
struct Greeted {
    Text owner;
    Text book;
    Text entryCount;
};

// The current owner, book and number of entries.
Greeted greetedNow(const ProgramState& state);

// The past-entries window's line: the word, the owner, the book and the number of entries.
Text pastEntriesGreetingText(const Text& word, const Greeted& greeted);

} // namespace wendlow
