#pragma once

// The text a PDF viewer finds in a printed page: search and copy read it
// from each font's ToUnicode map, not from the glyphs. Qt's PDF output builds
// that map from the lowest code point that reaches each glyph, and a Japanese
// font that draws 日 and the radical ⽇, or ・ and ‧, with one glyph then gives
// ⽇ for every 日 and ‧ for every ・. These functions give each glyph back the
// character the page drew with it.

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdint>

namespace PdfText {

// Code points that reach the glyph of a character drawn in one font, each
// with the drawn character it stands for. A code point that was itself drawn
// is never among them: it stands for nothing but itself.
using StandIns = QHash<char32_t, char32_t>;

// The stand-ins of one font of the page, by the font's PostScript name, which
// its /BaseFont gives in the PDF.
struct FontStandIns {
    QByteArray baseFont;
    StandIns drawnFor;
    // The characters drawn with a glyph that no code point of the BMP reaches
    // (a form the font's shaping chose for the language, such as a full-width
    // quote, or a character beyond the BMP), one for each such glyph, in the
    // order the page first drew the glyphs. Qt's map leaves those glyphs out.
    QList<QString> unreached;
};

// Rewrites, in the text of a ToUnicode CMap, every destination code unit
// that is a stand-in to the character it stands for, in bfchar and bfrange
// entries alike. Each rewrite puts four hex digits in the place of four, so
// no byte moves: a character outside the BMP, and a range that maps several
// codes to consecutive code points from one destination, cannot be written
// in the same bytes and are left as they are; so is a section that does not
// read as a CMap's entries. Returns how many code units were rewritten; with
// none, `cmap` is not touched at all.
int32_t drawnTextInCMap(QByteArray& cmap, const StandIns& standIns);

// The same, in every uncompressed ToUnicode stream of a PDF with a
// cross-reference table, as Qt's PDF output writes it, each by the stand-ins
// of the font whose map it is; a map of a font that is not among `fonts`
// keeps its characters. Where every rewrite fits in place, every byte keeps
// its offset, so the table, the stream lengths and the rest of the file stay
// as they were. A map that cannot be rewritten in place, or whose entries Qt
// wrote with stale bytes amid them (so that a reader finds no character for
// the glyphs after those), is read line by line and written anew, whole, in
// an update appended to the file: the map under its own object number, a
// table that places it and a trailer that names the table before. The bytes
// before the update stay as they were. A PDF that does not read whole, or
// does not end where its last table's place says, gets no update.
//
// A font with characters `unreached` gets its map written anew so, with
// those characters for the codes Qt left out: Qt numbers a font's glyphs in
// the order the page first draws them, so the codes without a character,
// lowest first, and then those past the highest with one, are those glyphs.
// Where the map leaves out more codes than there are such characters, it
// speaks of glyphs the page did not tell, and no code is given one. Returns
// how many code units were rewritten in place and entries written anew; with
// none, `pdf` is not touched at all.
int32_t drawnText(QByteArray& pdf, const QList<FontStandIns>& fonts);

} // namespace PdfText
