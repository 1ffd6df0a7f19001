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

// For each font the texts were drawn in: every code point of the BMP (all
// that Qt's ToUnicode maps name) that reaches the glyph of a drawn character
// and was not drawn itself, with that character. Where drawn characters
// share one glyph, the lowest stands for them all. A character the font
// lacks counts as drawn in the font Qt falls back on for it.
QList<PdfText::FontStandIns> standIns(const QList<DrawnText>& drawn);

} // namespace PrintedText
