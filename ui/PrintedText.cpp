#include "ui/PrintedText.h"

#include <QFont>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>

namespace PrintedText {

namespace {

using PdfText::StandIns;

quint16 u16At(const QByteArray& bytes, qsizetype at)
{
    return quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1]));
}

// The characters of one font face drawn on the page.
struct Face {
    QByteArray name;
    QRawFont font;
    QSet<char32_t> drawn;
};

StandIns standInsOf(const Face& face)
{
    // The glyph of every code point of the BMP, one lookup for them all.
    QString bmp;
    bmp.reserve(0xF800);
    for (char32_t u = 1; u <= 0xFFFF; ++u) {
        if (!QChar::isSurrogate(u))
            bmp.append(QChar(char16_t(u)));
    }
    QList<quint32> glyphs(bmp.size());
    int count = int(glyphs.size());
    if (!face.font.glyphIndexesForChars(bmp.constData(), int(bmp.size()), glyphs.data(), &count)
        || count != bmp.size())
        return {};

    QList<char32_t> drawn(face.drawn.cbegin(), face.drawn.cend());
    std::sort(drawn.begin(), drawn.end());
    QHash<quint32, char32_t> drawnWith; // a glyph, with the lowest character drawn with it
    for (const char32_t c : drawn) {
        quint32 glyph = 0;
        if (c <= 0xFFFF) {
            if (QChar::isSurrogate(c) || c == 0)
                continue;
            glyph = glyphs[qsizetype(c) - 1 - (c > 0xDFFF ? 0x800 : 0)];
        } else {
            const QList<quint32> one = face.font.glyphIndexesForString(QString::fromUcs4(&c, 1));
            glyph = one.size() == 1 ? one[0] : 0;
        }
        if (glyph != 0 && !drawnWith.contains(glyph))
            drawnWith.insert(glyph, c);
    }

    StandIns standIns;
    for (qsizetype i = 0; i < bmp.size(); ++i) {
        const char32_t u = bmp[i].unicode();
        const auto owner = drawnWith.constFind(glyphs[i]);
        if (glyphs[i] != 0 && owner != drawnWith.cend() && *owner != u && !face.drawn.contains(u))
            standIns.insert(u, *owner);
    }
    return standIns;
}

} // namespace

QByteArray postscriptName(const QRawFont& font)
{
    // The naming table: a header of three numbers, then records of six.
    const QByteArray table = font.fontTable("name");
    if (table.size() < 6)
        return {};
    const qsizetype count = u16At(table, 2);
    const qsizetype strings = u16At(table, 4);
    QByteArray mac;
    for (qsizetype i = 0; i < count && 6 + 12 * (i + 1) <= table.size(); ++i) {
        const qsizetype record = 6 + 12 * i;
        const quint16 platform = u16At(table, record);
        const quint16 nameId = u16At(table, record + 6);
        const qsizetype length = u16At(table, record + 8);
        const qsizetype at = strings + u16At(table, record + 10);
        if (nameId != 6 || at + length > table.size())
            continue;
        const QByteArray text = table.sliced(at, length);
        if (platform == 3 || platform == 0) {
            // UTF-16BE; a PostScript name is printable ASCII.
            QByteArray name;
            for (qsizetype j = 0; j + 1 < text.size(); j += 2) {
                if (text[j] != 0)
                    return {};
                name.append(text[j + 1]);
            }
            return name;
        }
        if (platform == 1 && mac.isEmpty())
            mac = text;
    }
    return mac;
}

QList<PdfText::FontStandIns> standIns(const QList<DrawnText>& drawn)
{
    // A page draws in a handful of fonts, many texts in each; fonts of one
    // face at other sizes share its glyphs, and Qt's PDF output one map.
    QList<QFont> fonts;
    QList<qsizetype> faceOfFont;
    QList<Face> faces;
    for (const DrawnText& text : drawn) {
        qsizetype font = fonts.indexOf(text.font);
        if (font < 0) {
            const QRawFont raw = QRawFont::fromFont(text.font);
            const QByteArray name = postscriptName(raw);
            qsizetype face = -1;
            for (qsizetype i = 0; i < faces.size(); ++i) {
                if (faces[i].name == name)
                    face = i;
            }
            if (face < 0 && raw.isValid() && !name.isEmpty()) {
                faces.append({name, raw, {}});
                face = faces.size() - 1;
            }
            fonts.append(text.font);
            faceOfFont.append(face);
            font = fonts.size() - 1;
        }
        if (const qsizetype face = faceOfFont[font]; face >= 0) {
            for (const char32_t c : text.text.toUcs4())
                faces[face].drawn.insert(c);
        }
    }
    QList<PdfText::FontStandIns> result;
    for (const Face& face : faces)
        result.append({face.name, standInsOf(face)});
    return result;
}

} // namespace PrintedText
