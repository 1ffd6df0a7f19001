#pragma once

// The text a PDF viewer finds in a printed page: search and copy read it
// from each font's ToUnicode map, not from the glyphs. Qt's PDF output builds
// that map from the lowest code point that reaches each glyph, and a Japanese
// font that draws 日 and the radical ⽇ with one glyph then gives ⽇ (U+2F47)
// for every 日. These functions put the ideograph back.

#include <QByteArray>

#include <cstdint>

namespace PdfText {

// The unified ideograph a Kangxi radical (U+2F00-U+2FD5) or a CJK radicals
// supplement code point (U+2E80-U+2EF3) stands for, by Unicode's
// compatibility decomposition; 0 for any other code unit, and for the
// supplement's code points that decompose to nothing.
char16_t ideographOf(char16_t unit);

// Rewrites, in the text of a ToUnicode CMap, every destination code unit
// that is such a radical to its ideograph, in bfchar and bfrange entries
// alike. Each rewrite puts four hex digits in the place of four, so no byte
// moves. A range that maps several codes to consecutive code points from one
// destination cannot be rewritten in the same bytes and is left as it is;
// so is a section that does not read as a CMap's entries. Returns how many
// code units were rewritten; with none, `cmap` is not touched at all.
int32_t radicalsToIdeographsInCMap(QByteArray& cmap);

// The same, in every uncompressed ToUnicode stream of a PDF with a
// cross-reference table, as Qt's PDF output writes it. Every byte keeps its
// offset, so the table, the stream lengths and the rest of the file stay as
// they were. Returns how many code units were rewritten; with none, `pdf` is
// not touched at all.
int32_t radicalsToIdeographs(QByteArray& pdf);

} // namespace PdfText
