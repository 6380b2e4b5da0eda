#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace wendlow {

// Every text the program shows or stores is a byte string in GBK. Lengths, cuts and
// comparisons work on these bytes; a two-byte character counts 2.
using Text = QByteArray;

// GBK bytes to Unicode for widgets, paths and mail. Decoded as GB18030, which agrees with GBK
// on every GBK sequence; a lead byte left dangling at the end by a byte cut shows as nothing.
QString toUnicode(const Text& text);

// Unicode to GBK bytes. Encoded as GB18030, so a character GBK lacks keeps its four-byte form
// instead of turning into "?".
Text fromUnicode(const QString& text);

// Convenience for the program's fixed texts, written as UTF-8 in the sources.
Text gbk(const char* utf8);

// Stored texts break their lines with CR LF, as entries, files and mails carry them; widgets,
// Markdown and printed pages break them with LF alone. These turn one into the other and touch
// nothing else: a lone CR stays as it is.
QString withShownLineBreaks(QString stored);
QString withStoredLineBreaks(QString shown);

// True when `text` is a whole sequence of characters: no lead byte is left dangling and every
// byte sequence decodes and encodes back to itself.
bool isWholeText(const Text& text);

// Position just past the character that starts at `pos`, walking GBK as GB18030 extends it:
// - a byte below 0x80 is one character;
// - a lead byte (0x81..0xFE), a digit (0x30..0x39), a lead byte and a digit are one four-byte
//   character;
// - any other byte of 0x80 or above and the byte after it are one two-byte character, whatever
//   that byte is. 0x80 and 0xFF start no character of either code page; they too take the next
//   byte along, as the entry files are walked.
// A character cut off at the end (a lone lead byte, or the start of a four-byte one, as a cut at
// a byte limit leaves them) reaches to the end: the answer is never past the text's size.
inline qsizetype nextCharacter(QByteArrayView text, qsizetype pos) {
    const auto byteAt = [&text](qsizetype at) { return static_cast<unsigned char>(text[at]); };
    const auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    const qsizetype size = text.size();
    const unsigned char first = byteAt(pos);
    if (first < 0x80) {
        return pos + 1;
    }
    if (pos + 1 >= size) {
        return size;
    }
    if (isLead(first) && isDigit(byteAt(pos + 1))) {
        if (pos + 2 >= size) {
            return size;
        }
        if (isLead(byteAt(pos + 2))) {
            if (pos + 3 >= size) {
                return size;
            }
            if (isDigit(byteAt(pos + 3))) {
                return pos + 4;
            }
        }
    }
    return pos + 2;
}

// ASCII letters folded to lower case, stepping over whole characters so that their trail bytes
// (which may fall in the range of ASCII letters) are never changed.
Text foldAsciiCase(const Text& text);

// Full-width ASCII forms (0xA3 0xA1..0xFE) become their ASCII characters and the full-width
// space a blank; other characters are kept whole, so that their trail bytes are never mistaken
// for ASCII.
Text foldFullWidth(const Text& text);

// The leading decimal number of a text. Full-width ASCII forms (0xA3 0xA1..0xFE) and the
// full-width space count as their ASCII characters; leading blanks are skipped; a sign, digits,
// a decimal point with digits and an exponent are read up to the first other character.
// A text that does not begin with a number gives 0.
double textToNumber(const Text& text);

// A number as a 32-bit field takes it: cut toward zero to a 64-bit integer (0 when it lies beyond
// that range or is not finite), of which the low 32 bits are kept.
qint32 wholeNumberLow32(double value);

} // namespace wendlow
