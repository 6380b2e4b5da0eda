#include "text_finder.h"

#include <array>
#include <cstring>

namespace wendlow {

namespace {

// Copies `in` to `out` with Latin capitals in lower case: ASCII ones, and the full-width ones
// (0xA3 0xC1..0xDA become 0xA3 0xE1..0xFA). Only whole characters change, never a trail byte.
// True when `in` holds any Latin letter.
bool foldLetters(QByteArrayView in, Text& out) {
    const auto size = in.size();
    out.resize(size);
    const auto* src = reinterpret_cast<const unsigned char*>(in.data());
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    bool letters = false;
    qsizetype at = 0;
    while (at < size) {
        const unsigned char c = src[at];
        if (c < 0x80) {
            const bool upper = c >= 'A' && c <= 'Z';
            letters = letters || upper || (c >= 'a' && c <= 'z');
            dst[at] = upper ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
            ++at;
            continue;
        }
        const qsizetype length = nextCharacter(in, at) - at;
        std::memcpy(dst + at, src + at, static_cast<size_t>(length));
        if (length == 2 && c == 0xA3) {
            const unsigned char trail = src[at + 1];
            const bool upper = trail >= 0xC1 && trail <= 0xDA;
            letters = letters || upper || (trail >= 0xE1 && trail <= 0xFA);
            if (upper) {
                dst[at + 1] = static_cast<unsigned char>(trail + 0x20);
            }
        }
        at += length;
    }
    return letters;
}

// Every byte from A to Z made lower case, trail bytes included: a quick pass over a whole text,
// which can only add hits, never lose one; each hit is then checked on the text itself.
void lowerEveryByte(QByteArrayView in, Text& out) {
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i) {
            t[static_cast<size_t>(i)] =
                static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
        }
        return t;
    }();
    const auto size = in.size();
    out.resize(size);
    const auto* src = reinterpret_cast<const unsigned char*>(in.data());
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    for (qsizetype i = 0; i < size; ++i) {
        dst[i] = table[src[i]];
    }
}

bool hasFullWidthLetter(const Text& folded) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(folded.constData());
    for (qsizetype at = 0, next = 0; at < folded.size(); at = next) {
        next = nextCharacter(folded, at);
        if (next - at == 2 && bytes[at] == 0xA3 && bytes[at + 1] >= 0xE1 && bytes[at + 1] <= 0xFA) {
            return true;
        }
    }
    return false;
}

} // namespace

TextFinder::TextFinder(const Text& needle) {
    if (foldLetters(needle, needle_)) {
        mode_ = hasFullWidthLetter(needle_) ? Mode::FoldWhole : Mode::LowerBytes;
    }
}

bool TextFinder::foundIn(QByteArrayView haystack) const {
    if (needle_.isEmpty()) {
        return true;
    }
    const qsizetype size = haystack.size();
    const qsizetype length = needle_.size();
    if (size < length) {
        return false;
    }
    const char* data = haystack.data();
    if (mode_ == Mode::FoldWhole) {
        foldLetters(haystack, folded_);
        data = folded_.constData();
    } else if (mode_ == Mode::LowerBytes) {
        lowerEveryByte(haystack, folded_);
        data = folded_.constData();
    }
    // A hit counts only where a character starts, which a walk from the start over whole
    // characters tells; the walk and the search both move forward only.
    qsizetype boundary = 0;
    qsizetype from = 0;
    while (from <= size - length) {
        const void* hit = memmem(data + from, static_cast<size_t>(size - from), needle_.constData(),
                                 static_cast<size_t>(length));
        if (!hit) {
            return false;
        }
        const qsizetype at = static_cast<const char*>(hit) - data;
        while (boundary < at) {
            boundary = nextCharacter(haystack, boundary);
        }
        if (boundary == at &&
            (mode_ != Mode::LowerBytes || sameText(haystack.sliced(at, length)))) {
            return true;
        }
        from = at + 1;
    }
    return false;
}

bool TextFinder::sameText(QByteArrayView candidate) const {
    foldLetters(candidate, candidate_);
    return candidate_ == needle_;
}

} // namespace wendlow
