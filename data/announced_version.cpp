#include "announced_version.h"

namespace wendlow {

namespace {

// GBK's full-width forms of ASCII: lead byte 0xA3, trail byte the ASCII byte with its top bit.
constexpr char kFullWidthLead = '\xA3';

} // namespace

std::optional<Text> announcedVersion(const Text& body) {
    const qsizetype zero = body.indexOf('\0');
    const Text text = (zero < 0 ? body : body.left(zero)).trimmed();
    // Read as ASCII, so that full-width digits count as digits.
    Text ascii;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kFullWidthLead && i + 1 < text.size()) {
            ascii += static_cast<char>(text[i + 1] & 0x7F);
            ++i;
        } else {
            ascii += text[i];
        }
    }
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
