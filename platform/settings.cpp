#include "settings.h"

#include "regular_file.h"
#include "whole_file.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <string>

namespace wendlow {

namespace {

constexpr qsizetype kMaxValueBytes = 10239;
// A settings file holds a few short keys; one far larger is not ours and is not read.
constexpr qsizetype kMaxFileBytes = qsizetype{1024} * 1024;

// Case-insensitive order for GBK keys: only single-byte ASCII letters fold; the trail byte of a
// two-byte character is compared as it is, even where it looks like a letter.
struct GbkNoCase {
    bool operator()(const char* left, const char* right) const {
        const QByteArrayView l(left);
        const QByteArrayView r(right);
        // Where the next character of each side starts: a byte there folds, one inside a
        // character does not.
        qsizetype nextL = 0;
        qsizetype nextR = 0;
        for (qsizetype i = 0; i < l.size() && i < r.size(); ++i) {
            const unsigned lc = byteAt(l, i, nextL);
            const unsigned rc = byteAt(r, i, nextR);
            if (lc != rc) {
                return lc < rc;
            }
        }
        return l.size() < r.size();
    }
    static unsigned byteAt(QByteArrayView text, qsizetype i, qsizetype& next) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i != next) {
            return c;
        }
        next = nextCharacter(text, i);
        return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    }
};

using Ini = CSimpleIniTempl<char, GbkNoCase, SI_ConvertA<char>>;

// SimpleIni ends a section name at the first ']' byte, which may be the trail byte of a two-byte
// character (沒 is 0x9B 0x5D). While SimpleIni holds a file, such trail bytes in section names
// stand in as 0x7F, a byte no GBK character uses as trail byte, and are put back on saving.
constexpr char kBracket = ']';
constexpr char kStandIn = '\x7F';

void swapTrailBytes(char* begin, const char* end, char from, char to) {
    const QByteArrayView text(begin, end - begin);
    for (qsizetype at = 0, next = 0; at < text.size(); at = next) {
        next = nextCharacter(text, at);
        if (next - at == 2 && begin[at + 1] == from) {
            begin[at + 1] = to;
        }
    }
}

// Applies swapTrailBytes to the name part of every section line.
void swapInSectionLines(QByteArray& bytes, char from, char to) {
    char* const end = bytes.data() + bytes.size();
    for (char* p = bytes.data(); p < end;) {
        char* const lineEnd = std::find(p, end, '\n');
        char* q = p;
        while (q < lineEnd && (*q == ' ' || *q == '\t')) {
            ++q;
        }
        if (q < lineEnd && *q == '[') {
            swapTrailBytes(q + 1, lineEnd, from, to);
        }
        p = lineEnd == end ? end : lineEnd + 1;
    }
}

Text sectionName(Text section) {
    swapTrailBytes(section.data(), section.data() + section.size(), kBracket, kStandIn);
    return section;
}

enum class Loaded { Yes, Absent, Failed };

// A file that is missing, or is not a plain file of a settings file's size (a link, a pipe, a
// device, something huge), is absent: it reads as no settings and a write replaces it. One
// that is there but cannot be read or parsed is left alone.
Loaded load(Ini& ini, const QString& file) {
    FileContents contents = readRegularFile(file, kMaxFileBytes);
    if (!contents.read()) {
        return contents.absentOrForeign() ? Loaded::Absent : Loaded::Failed;
    }
    swapInSectionLines(contents.bytes, kBracket, kStandIn);
    return ini.LoadData(contents.bytes.constData(), static_cast<size_t>(contents.bytes.size())) >= 0
               ? Loaded::Yes
               : Loaded::Failed;
}

} // namespace

Text readSetting(const QString& file, const Text& section, const Text& key) {
    Ini ini;
    if (load(ini, file) != Loaded::Yes) {
        return {};
    }
    const char* value = ini.GetValue(sectionName(section).constData(), key.constData(), nullptr);
    return value ? Text(value).left(kMaxValueBytes) : Text();
}

bool writeSetting(const QString& file, const Text& section, const Text& key, const Text& value) {
    Ini ini;
    ini.SetSpaces(false);
    if (load(ini, file) == Loaded::Failed) {
        return false;
    }
    if (ini.SetValue(sectionName(section).constData(), key.constData(), value.constData()) < 0) {
        return false;
    }
    std::string saved;
    if (ini.Save(saved) < 0) {
        return false;
    }
    QByteArray out(saved.data(), static_cast<qsizetype>(saved.size()));
    swapInSectionLines(out, kStandIn, kBracket);
    // A write that fails, for example on a full disk, leaves the old file whole.
    return writeWholeFile(file, out);
}

} // namespace wendlow
