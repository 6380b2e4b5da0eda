#include "holiday_review.h"

#include "entry_day.h"
#include "entry_kinds.h"
#include "text.h"

#include <QHash>

#include <algorithm>
#include <map>

namespace wendlow {

namespace {

struct DayKinds {
    int mood = 0;
    int weather = 0;
};

// The days the entries were written on, as the past-entries list reads them.
std::vector<std::optional<QDate>> daysOf(std::span<const DiaryEntry> entries, int thisYear) {
    std::vector<std::optional<WrittenDay>> written;
    written.reserve(entries.size());
    for (const DiaryEntry& entry : entries) {
        written.push_back(writtenDay(entry.date));
    }
    return entryDays(written, thisYear);
}

// The kind of a mood or weather as stored, each text sorted once.
int kindOf(const EntryKinds& kinds, const Text& text, QHash<Text, int>& known) {
    const auto found = known.constFind(text);
    if (found != known.constEnd()) {
        return *found;
    }
    const int kind = kinds.kindOf(toUnicode(text));
    known.insert(text, kind);
    return kind;
}

void countRuns(HolidayReview& review) {
    int run = 0;
    for (int i = 0; i < review.length(); ++i) {
        run = review.days[static_cast<size_t>(i)].entries > 0 ? run + 1 : 0;
        if (run > review.longestRun) {
            review.longestRun = run;
            const int first = i - run + 1;
            review.longestRunStart = review.days[static_cast<size_t>(first)].date;
        }
    }

    // The run that is still going: it ends today, or yesterday while today is still open.
    if (review.today < review.firstDay()) {
        return;
    }
    int last = review.length() - 1;
    if (review.todayAt) {
        last = *review.todayAt;
        if (review.days[static_cast<size_t>(last)].entries == 0) {
            --last;
        }
    }
    for (int i = last; i >= 0 && review.days[static_cast<size_t>(i)].entries > 0; --i) {
        ++review.currentRun;
    }
}

} // namespace

int countCharacters(const Text& content) {
    // Walked in GBK rather than decoded: a book of a holiday holds megabytes of text. A byte
    // below 0x80 and a GBK pair are one character each; anything else (GB18030's four-byte
    // characters, stray bytes) is decoded on its own.
    // The ideographic space, "　", is 0xA1 0xA1 in GBK.
    constexpr unsigned char kWideBlank = 0xA1;
    const auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto isTrail = [](unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; };
    int count = 0;
    const qsizetype size = content.size();
    for (qsizetype at = 0; at < size;) {
        const auto first = static_cast<unsigned char>(content[at]);
        if (first < 0x80) {
            if (!QChar::isSpace(first)) {
                ++count;
            }
            ++at;
            continue;
        }
        if (at + 1 < size && isLead(first)) {
            const auto second = static_cast<unsigned char>(content[at + 1]);
            if (isTrail(second)) {
                count += first == kWideBlank && second == kWideBlank ? 0 : 1;
                at += 2;
                continue;
            }
        }
        const qsizetype next = nextCharacter(content, at);
        const QString decoded = toUnicode(content.sliced(at, next - at));
        for (qsizetype i = 0; i < decoded.size(); ++i) {
            char32_t c = decoded[i].unicode();
            // A character beyond the first plane is two UTF-16 units, and one character.
            if (decoded[i].isHighSurrogate() && i + 1 < decoded.size() &&
                decoded[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(decoded[i], decoded[i + 1]);
                ++i;
            }
            if (!QChar::isSpace(c)) {
                ++count;
            }
        }
        at = next;
    }
    return count;
}

std::optional<int> mostCounted(std::span<const int> counts) {
    const auto most = std::max_element(counts.begin(), counts.end());
    if (most == counts.end() || *most <= 0) {
        return std::nullopt;
    }
    return static_cast<int>(most - counts.begin());
}

HolidayReview reviewHoliday(std::span<const DiaryEntry> entries, qint32 holidayDays, QDate today,
                            QDate start) {
    HolidayReview review;
    review.today = today;
    review.entries = static_cast<int>(entries.size());
    review.holidayDays = std::max<qint32>(holidayDays, 1);
    review.cutShort = review.holidayDays > HolidayReview::kMostDays;

    const std::vector<std::optional<QDate>> days = daysOf(entries, today.year());
    const auto firstDated = std::find_if(days.begin(), days.end(),
                                         [](const std::optional<QDate>& day) { return bool(day); });
    if (!start.isValid()) {
        review.startsToday = firstDated == days.end();
        start = review.startsToday ? today : **firstDated;
    }
    const int length = std::min(review.holidayDays, HolidayReview::kMostDays);
    review.days.resize(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        review.days[static_cast<size_t>(i)].date = start.addDays(i);
    }
    const qint64 todayFromStart = start.daysTo(today);
    if (todayFromStart >= 0 && todayFromStart < length) {
        review.todayAt = static_cast<int>(todayFromStart);
    }

    // The days outside the holiday, with the kinds of their last entries.
    std::map<QDate, DayKinds> outside;
    // A pupil writes the same few moods and weathers again and again.
    QHash<Text, int> moods;
    QHash<Text, int> weathers;
    for (size_t i = 0; i < entries.size(); ++i) {
        const DiaryEntry& entry = entries[i];
        const int characters = countCharacters(entry.content);
        review.characters += characters;
        if (!review.longestEntry || characters > review.longestEntry->characters) {
            review.longestEntry =
                HolidayReview::Entry{static_cast<int>(i), entry.title, days[i], characters};
        }
        if (!days[i]) {
            ++review.entriesOutside;
            ++review.undatedEntries;
            continue;
        }
        const DayKinds kinds{kindOf(moodKinds(), entry.mood, moods),
                             kindOf(weatherKinds(), entry.weather, weathers)};
        const qint64 at = start.daysTo(*days[i]);
        if (at < 0 || at >= length) {
            ++review.entriesOutside;
            outside[*days[i]] = kinds;
            continue;
        }
        HolidayReview::Day& day = review.days[static_cast<size_t>(at)];
        ++day.entries;
        day.characters += characters;
        day.mood = kinds.mood;
        day.weather = kinds.weather;
    }

    review.moodDays.assign(static_cast<size_t>(moodKinds().count()), 0);
    review.weatherDays.assign(static_cast<size_t>(weatherKinds().count()), 0);
    const auto countKinds = [&review](int mood, int weather) {
        ++review.moodDays[static_cast<size_t>(mood)];
        ++review.weatherDays[static_cast<size_t>(weather)];
    };
    for (const auto& [date, kinds] : outside) {
        countKinds(kinds.mood, kinds.weather);
    }
    for (int i = 0; i < length; ++i) {
        const HolidayReview::Day& day = review.days[static_cast<size_t>(i)];
        if (day.entries > 0) {
            ++review.daysWritten;
            countKinds(*day.mood, *day.weather);
        } else if (day.date < today) {
            review.missedDays.push_back(day.date);
        }
    }
    review.favouriteMood = mostCounted(review.moodDays);
    review.commonWeather = mostCounted(review.weatherDays);
    countRuns(review);
    return review;
}

std::vector<int> moodDaysBetween(const HolidayReview& review, int first, int last) {
    std::vector<int> counts(static_cast<size_t>(moodKinds().count()), 0);
    first = std::max(first, 0);
    last = std::min(last, review.length() - 1);
    for (int i = first; i <= last; ++i) {
        if (const std::optional<int> mood = review.days[static_cast<size_t>(i)].mood) {
            ++counts[static_cast<size_t>(*mood)];
        }
    }
    return counts;
}

} // namespace wendlow
