#pragma once

#include "entry_schema.h"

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

} // namespace wendlow
