#include "character_count.h"

#include <QChar>

namespace wendlow {

namespace {

bool isChinese(char32_t c) {
    // The ideographs themselves; 々 and 〇 are of the Han script as well, and a pupil counts them.
    return QChar::script(c) == QChar::Script_Han;
}

} // namespace

CharacterCount countText(QStringView text) {
    CharacterCount count;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t unit = text[at].unicode();
        // Latin letters, digits and ASCII punctuation: the common case, without a table.
        if (unit < 0x80) {
            if (!QChar::isSpace(unit)) {
                ++count.all;
            }
            continue;
        }
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && at + 1 < size &&
            QChar::isLowSurrogate(text[at + 1].unicode())) {
            c = QChar::surrogateToUcs4(unit, text[at + 1].unicode());
            ++at;
        }
        if (QChar::isSpace(c)) {
            continue;
        }
        ++count.all;
        if (isChinese(c)) {
            ++count.chinese;
        }
    }
    return count;
}

} // namespace wendlow
