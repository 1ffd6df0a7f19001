#pragma once

// The text a PDF viewer finds in a printed page. Qt 6.4's PDF output gives
// each font a ToUnicode map built from the lowest code point that reaches
// each glyph, and a Japanese font that draws 日 and the radical ⽇, or ・ and
// ‧, with one glyph then gives ⽇ for every 日 and ‧ for every ・ (print 日 in
// Noto Sans CJK JP through QPrinter, and pdftotext reads ⽇). A map can
// give a glyph only one character, so where the page itself drew two
// characters with one glyph (日 and ⽇, 〜 and ～), each text drawn is also
// marked with the text it is, which search and copy read in place of the map.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

namespace PdfText {

// Code points that reach the glyph of a character drawn in one font, each
// with the drawn character the map is to name for that glyph.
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

// One glyph drawn: the PostScript name of its font and its index in the font.
struct Glyph {
    QByteArray baseFont;
    quint32 index = 0;
    bool operator==(const Glyph&) const = default;
};

// A text the page drew, with the glyphs it was drawn with, in the order drawn.
struct DrawnGlyphs {
    QString text;
    QList<Glyph> glyphs;
};

// What the page's text layer is to say: the characters each font's map is to
// name, and the texts drawn, in the order the page drew them.
struct TextLayer {
    QList<FontStandIns> fonts;
    QList<DrawnGlyphs> texts;
};

// What a rewrite changed: the entries of the maps written anew, and the
// texts marked with what they are.
struct Rewritten {
    int32_t mapEntries = 0;
    int32_t markedTexts = 0;
};

// Rewrites the text layer of a PDF that Qt's output wrote (a cross-reference
// table, uncompressed ToUnicode maps, Flate-compressed page contents) in an
// update appended to it; the bytes before the update stay as they were.
//
// Each font's map that names a stand-in, leaves out glyphs of `unreached`
// characters, or holds stale bytes amid its entries (where a reader finds no
// character for the glyphs after them), is read line by line and written
// anew, whole, under its own object number: a map of a font that is not
// among the layer's fonts, or that fonts of several names share, keeps its
// characters. Qt numbers a font's glyphs in the order the page first draws
// them, so the codes without a character, lowest first, and then those past
// the highest with one, are the unreached glyphs; where the map leaves out
// more codes than there are such characters, no code is given one.
//
// Each page's contents are written anew with every text drawn marked with
// its actual text, where the page's text objects are those of the layer's
// texts, glyph for glyph, in order; where they are not, no text is marked.
//
// A PDF that does not read whole, or does not end where its last table's
// place says, gets no update; with nothing to change, `pdf` is not touched.
Rewritten rewriteTextLayer(QByteArray& pdf, const TextLayer& layer);

} // namespace PdfText
