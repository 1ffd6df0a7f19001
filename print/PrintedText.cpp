#include "print/PrintedText.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QSet>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <utility>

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
    // Every code point of the BMP but the surrogates, and the glyph of each.
    QString bmp;
    QList<quint32> glyphs;
    // The glyphs some code point of the BMP reaches.
    QSet<quint32> reached;
    // The glyphs no code point reaches, in the order the page first drew
    // them, each with the character drawn with it.
    QList<quint32> unreachedGlyphs;
    QList<QString> unreached;
};

// The glyph of every code point of the BMP, one lookup for them all; false
// when the font cannot tell them.
bool lookUpGlyphs(Face& face)
{
    face.bmp.reserve(0xF800);
    for (char32_t u = 1; u <= 0xFFFF; ++u) {
        if (!QChar::isSurrogate(u))
            face.bmp.append(QChar(char16_t(u)));
    }
    face.glyphs.resize(face.bmp.size());
    int count = int(face.glyphs.size());
    if (!face.font.glyphIndexesForChars(face.bmp.constData(), int(face.bmp.size()), face.glyphs.data(), &count)
        || count != face.bmp.size()) {
        face.glyphs.clear();
        return false;
    }
    for (const quint32 glyph : std::as_const(face.glyphs)) {
        if (glyph != 0)
            face.reached.insert(glyph);
    }
    return true;
}

// A radical (of the Kangxi dictionary or the supplement) or a compatibility
// ideograph: text pasted from other PDFs holds them, and where one shares a
// glyph with the ideograph it looks like, the map names the ideograph.
bool isVariantForm(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

StandIns standInsOf(const Face& face)
{
    const QString& bmp = face.bmp;
    const QList<quint32>& glyphs = face.glyphs;
    if (glyphs.isEmpty())
        return {};

    QList<char32_t> drawn(face.drawn.cbegin(), face.drawn.cend());
    std::sort(drawn.begin(), drawn.end(), [](char32_t a, char32_t b) {
        return std::pair(isVariantForm(a), a) < std::pair(isVariantForm(b), b);
    });
    QHash<quint32, char32_t> drawnWith; // a glyph, with the character its map entry is to name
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
        if (glyphs[i] != 0 && owner != drawnWith.cend() && *owner != u)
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

PdfText::TextLayer textLayer(const QList<DrawnText>& drawn)
{
    // A page draws in a handful of fonts, many texts in each; fonts of one
    // face at other sizes share its glyphs, and Qt's PDF output one map.
    QList<QFont> fonts;
    QList<QSet<char32_t>> drawnIn;
    for (const DrawnText& text : drawn) {
        qsizetype font = fonts.indexOf(text.font);
        if (font < 0) {
            fonts.append(text.font);
            drawnIn.append(QSet<char32_t>());
            font = fonts.size() - 1;
        }
        for (const char32_t c : text.text.toUcs4())
            drawnIn[font].insert(c);
    }

    QList<Face> faces;
    const auto faceNamed = [&faces](const QByteArray& name) -> Face* {
        for (Face& face : faces) {
            if (face.name == name)
                return &face;
        }
        return nullptr;
    };
    const auto addTo = [&faces, &faceNamed](const QRawFont& raw, const QByteArray& name, char32_t c) {
        if (name.isEmpty())
            return;
        Face* face = faceNamed(name);
        if (!face) {
            face = &faces.emplace_back();
            face->name = name;
            face->font = raw;
        }
        face->drawn.insert(c);
    };
    for (qsizetype font = 0; font < fonts.size(); ++font) {
        const QRawFont raw = QRawFont::fromFont(fonts[font]);
        // A face is told by its name, read from the font's naming table
        // once a font, not once a character.
        const QByteArray rawName = raw.isValid() ? postscriptName(raw) : QByteArray();
        QString elsewhere;
        for (const char32_t c : drawnIn[font]) {
            if (raw.isValid() && raw.supportsCharacter(c))
                addTo(raw, rawName, c);
            else
                elsewhere.append(QString::fromUcs4(&c, 1));
        }
        if (elsewhere.isEmpty())
            continue;
        // What the font lacks is drawn in the fonts Qt falls back on, which
        // a layout of those characters names.
        QTextLayout layout(elsewhere, fonts[font]);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QList<QByteArray> runNames;
        for (const QGlyphRun& run : runs)
            runNames.append(postscriptName(run.rawFont()));
        for (const char32_t c : elsewhere.toUcs4()) {
            for (qsizetype run = 0; run < runs.size(); ++run) {
                if (runs[run].rawFont().supportsCharacter(c)) {
                    addTo(runs[run].rawFont(), runNames[run], c);
                    break;
                }
            }
        }
    }
    for (Face& face : faces)
        lookUpGlyphs(face);

    // The glyphs no code point reaches, in the order the page draws them:
    // the forms a font's shaping chose for the language in their context
    // (Noto's full-width quotes beside kana in a Japanese locale) and the
    // characters beyond the BMP. Each is told its character by the glyphs of
    // that character alone, shaped among its neighbours.
    const auto isNew = [](const Face* face, quint32 glyph) {
        return face && !face->glyphs.isEmpty() && glyph != 0 && !face->reached.contains(glyph)
               && !face->unreachedGlyphs.contains(glyph);
    };
    PdfText::TextLayer layer;
    for (const DrawnText& text : drawn) {
        QTextLayout layout(text.text, text.font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // The line's runs come in the order drawn; the layout's would come
        // font by font.
        const QList<QGlyphRun> runs = layout.lineCount() > 0 ? layout.lineAt(0).glyphRuns() : QList<QGlyphRun>();
        PdfText::DrawnGlyphs glyphs{text.text, {}};
        bool anyNew = false;
        for (const QGlyphRun& run : runs) {
            const QByteArray name = postscriptName(run.rawFont());
            const Face* face = faceNamed(name);
            for (const quint32 glyph : run.glyphIndexes()) {
                anyNew = anyNew || isNew(face, glyph);
                glyphs.glyphs.append({name, glyph});
            }
        }
        layer.texts.append(glyphs);
        if (!anyNew)
            continue;
        for (int at = 0; at < text.text.size();) {
            const int length = text.text.at(at).isHighSurrogate() && at + 1 < text.text.size() ? 2 : 1;
            for (const QGlyphRun& run : layout.glyphRuns(at, length)) {
                Face* face = faceNamed(postscriptName(run.rawFont()));
                for (const quint32 glyph : run.glyphIndexes()) {
                    if (!isNew(face, glyph))
                        continue;
                    face->unreachedGlyphs.append(glyph);
                    face->unreached.append(text.text.mid(at, length));
                }
            }
            at += length;
        }
    }

    for (const Face& face : faces)
        layer.fonts.append({face.name, standInsOf(face), face.unreached});
    return layer;
}

} // namespace PrintedText
