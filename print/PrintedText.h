#pragma once

#include "print/PdfText.h"
#include "sheet/SheetSurface.h"

#include <QByteArray>
#include <QList>
#include <QRawFont>

// What the characters drawn on a printed page stand for in its PDF's text
// layer, worked out from the fonts they were drawn in.
namespace PrintedText {

// A font's PostScript name, as its 'name' table gives it: the /BaseFont of
// the font in Qt's PDF output. Empty when the font has none.
QByteArray postscriptName(const QRawFont& font);

// What the page's text layer is to say of the texts drawn, in the order
// drawn: each text with the glyphs it was drawn with, and for each font the
// texts were drawn in, every code point of the BMP (all that Qt's ToUnicode
// maps name) that reaches the glyph of a drawn character, with the character
// the map is to name for that glyph. Where drawn characters share one glyph,
// the map names the everyday one: a unified ideograph before a radical or a
// compatibility ideograph, and otherwise the lowest. A character the font
// lacks counts as drawn in the font Qt falls back on for it.
PdfText::TextLayer textLayer(const QList<DrawnText>& drawn);

} // namespace PrintedText
