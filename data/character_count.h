#pragma once

#include <QStringView>

namespace wendlow {

// How much a text holds, as a pupil counts it: Chinese characters, and all characters with
// punctuation. Blanks and line breaks count as nothing; a character outside the BMP counts once.
// `all` agrees with countCharacters() in holiday_review.h, which counts stored entries.
struct CharacterCount {
    qint64 chinese = 0;
    qint64 all = 0;

    CharacterCount& operator+=(const CharacterCount& other) {
        chinese += other.chinese;
        all += other.all;
        return *this;
    }
    CharacterCount& operator-=(const CharacterCount& other) {
        chinese -= other.chinese;
        all -= other.all;
        return *this;
    }
    friend bool operator==(const CharacterCount&, const CharacterCount&) = default;
};

CharacterCount countText(QStringView text);

} // namespace wendlow
