#include "announced_version.h"

namespace wendlow {

std::optional<Text> announcedVersion(const Text& body) {
    const qsizetype zero = body.indexOf('\0');
    const Text text = (zero < 0 ? body : body.left(zero)).trimmed();
    // Read as ASCII, so that full-width digits count as digits.
    const Text ascii = foldFullWidth(text);
    bool digitBefore = false;
    for (const char c : ascii) {
        if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else if (c == '.' && digitBefore) {
            digitBefore = false;
        } else {
            return std::nullopt;
        }
    }
    if (!digitBefore) {
        return std::nullopt;
    }
    return text;
}

} // namespace wendlow
