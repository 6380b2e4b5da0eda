#pragma once

#include "entry_schema.h"

#include <span>

namespace wendlow {

// The sender's address: an account that holds "@" is one already and is taken as it is;
// otherwise the account, "@", and the mail host from its first full stop on (at a character
// boundary): the whole host when it has none, nothing when the stop is its last byte.
Text senderAddressFor(const Text& account, const Text& host);

// "<owner>跟你分享他的日记：<title>"
Text mailSubject(const Text& ownerName, const DiaryEntry& entry);

// The entry as the mail's text: each field after its mail prefix in the entry schema, so title
// and date on the first line, mood and weather on the second, then the content.
Text mailBody(const DiaryEntry& entry);

// Several entries in one mail: one entry's subject as above; for more,
// "<owner>跟你分享他的<n>篇日记：<first title>等".
Text mailSubject(const Text& ownerName, std::span<const DiaryEntry> entries);
// The entries' texts one after another, in the order given, a line of dashes between them.
Text mailBody(std::span<const DiaryEntry> entries);

// The whole holiday, as a PDF attached: "<owner>的假期日记《<book>》", a short text that says
// what is attached, and the attachment's file name "<book>.pdf".
Text holidaySubject(const Text& ownerName, const Text& bookName);
Text holidayBody(const Text& ownerName, const Text& bookName, int entries);
Text holidayFileName(const Text& bookName);

} // namespace wendlow
