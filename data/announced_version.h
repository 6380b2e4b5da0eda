#pragma once

#include "text.h"

#include <optional>

namespace wendlow {

// The version a downloaded version file announces: its text up to the first zero byte, without
// the blanks and line breaks around it. Nothing when that is not a version number: one or more
// groups of digits joined by single dots, digits and dots perhaps full-width (GBK). An error
// page, an HTML document or an empty answer announces nothing.
std::optional<Text> announcedVersion(const Text& body);

} // namespace wendlow
