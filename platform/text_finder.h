#pragma once

#include "text.h"

#include <QByteArrayView>

namespace wendlow {

// Finds a text inside others as a reader means it: a match starts where a character starts,
// never on the trail byte of a two- or four-byte one, and Latin letters (ASCII and full-width)
// match in either case. Other characters match only themselves.
class TextFinder {
  public:
    explicit TextFinder(const Text& needle);

    bool isEmpty() const { return needle_.isEmpty(); }
    // An empty needle is found everywhere.
    bool foundIn(QByteArrayView haystack) const;

  private:
    // How a haystack is made comparable with the needle: not at all (the needle has no letters),
    // by lowering every byte and checking each hit (ASCII letters), or by folding it character
    // by character (full-width letters).
    enum class Mode { AsIs, LowerBytes, FoldWhole };

    // Whether a stretch of haystack that starts a character is the needle, letters folded.
    bool sameText(QByteArrayView candidate) const;

    Text needle_; // with its letters in lower case
    Mode mode_ = Mode::AsIs;
    mutable Text folded_; // room for a folded haystack, kept from one call to the next
    mutable Text candidate_;
};

} // namespace wendlow
