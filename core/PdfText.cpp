#include "core/PdfText.h"

#include "core/PdfSyntax.h"

#include <QByteArrayView>
#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>

namespace PdfText {

namespace {

// A code unit to write: four hex digits at `at`.
struct Edit {
    qsizetype at;
    char16_t unit;
};

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
           || c == '%';
}
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

using PdfSyntax::isSpace;
using PdfSyntax::numberAt;
using PdfSyntax::skipSpace;

bool keywordAt(QByteArrayView bytes, qsizetype at, QByteArrayView word)
{
    return bytes.sliced(at).startsWith(word)
           && (at + word.size() == bytes.size() || isSpace(bytes[at + word.size()])
               || isDelimiter(bytes[at + word.size()]));
}

// ---- The CMap's own tokens ----

struct Token {
    enum Kind { Hex, Open, Close, Word, End } kind = End;
    // For Hex, the text between the angle brackets; for Word, the word.
    qsizetype at = 0;
    qsizetype size = 0;
};

// The tokens of a CMap, a PostScript program, and of a PDF object's
// dictionary, which shares its syntax: only what a CMap's entries are made
// of is told apart; anything else (dictionary brackets, names, strings) is a
// Word.
class Tokens {
public:
    explicit Tokens(QByteArrayView text)
        : m_text(text)
    {
    }

    Token next()
    {
        for (;;) {
            m_at = skipSpace(m_text, m_at);
            if (m_at >= m_text.size())
                return {};
            if (m_text[m_at] != '%')
                break;
            while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
                ++m_at;
        }
        const qsizetype start = m_at;
        const char c = m_text[m_at];
        if (c == '[' || c == ']') {
            ++m_at;
            return {c == '[' ? Token::Open : Token::Close, start, 1};
        }
        if (c == '<' && !m_text.sliced(m_at).startsWith("<<")) {
            const qsizetype close = m_text.indexOf('>', m_at);
            if (close < 0)
                return {};
            m_at = close + 1;
            return {Token::Hex, start + 1, close - start - 1};
        }
        if (c == '(') {
            // A string, its parentheses balanced unless escaped.
            int depth = 0;
            for (; m_at < m_text.size(); ++m_at) {
                if (m_text[m_at] == '\\')
                    ++m_at;
                else if (m_text[m_at] == '(')
                    ++depth;
                else if (m_text[m_at] == ')' && --depth == 0)
                    break;
            }
            if (m_at >= m_text.size())
                return {};
            ++m_at;
            return {Token::Word, start, m_at - start};
        }
        if (c == '<' || c == '>' || c == '{' || c == '}' || c == ')') {
            m_at += m_text.sliced(m_at).startsWith("<<") || m_text.sliced(m_at).startsWith(">>") ? 2 : 1;
            return {Token::Word, start, m_at - start};
        }
        // A name keeps its slash; a word or number runs to the next delimiter.
        ++m_at;
        while (m_at < m_text.size() && !isSpace(m_text[m_at]) && !isDelimiter(m_text[m_at]))
            ++m_at;
        return {Token::Word, start, m_at - start};
    }

    bool isWord(const Token& token, QByteArrayView word) const
    {
        return token.kind == Token::Word && m_text.sliced(token.at, token.size) == word;
    }

    QByteArrayView text(const Token& token) const { return m_text.sliced(token.at, token.size); }

private:
    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// The value of a hex string of hex digits only; -1 for any other, or one too
// long to be a character code.
qint64 hexNumber(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 8)
        return -1;
    qint64 value = 0;
    for (const char c : digits) {
        const int v = hexValue(c);
        if (v < 0)
            return -1;
        value = value * 16 + v;
    }
    return value;
}

// A destination string is UTF-16BE, four hex digits a code unit. Digits of
// anything else (white space inside the string, an odd count) leave it alone.
void planDestination(QByteArrayView text, const Token& token, qsizetype base, const StandIns& standIns,
                     QList<Edit>& edits)
{
    const QByteArrayView digits = text.sliced(token.at, token.size);
    if (digits.isEmpty() || digits.size() % 4 != 0)
        return;
    QList<Edit> planned;
    for (qsizetype i = 0; i < digits.size(); i += 4) {
        const qint64 unit = hexNumber(digits.sliced(i, 4));
        if (unit < 0)
            return;
        // Only a character of the BMP takes the place of one code unit.
        const char32_t drawn = standIns.value(char32_t(unit), 0);
        if (drawn != 0 && drawn <= 0xFFFF && !QChar::isSurrogate(drawn))
            planned.append({base + token.at + i, char16_t(drawn)});
    }
    edits.append(planned);
}

// The edits of one section of bfchar entries, up to its end; false, and no
// edits, when it does not read as one.
bool planChars(Tokens& tokens, QByteArrayView text, qsizetype base, const StandIns& standIns, QList<Edit>& edits)
{
    QList<Edit> planned;
    for (;;) {
        const Token source = tokens.next();
        if (tokens.isWord(source, "endbfchar"))
            break;
        const Token destination = tokens.next();
        if (source.kind != Token::Hex)
            return false;
        // A destination may also be a glyph name, which names no radical.
        if (destination.kind == Token::Hex)
            planDestination(text, destination, base, standIns, planned);
        else if (destination.kind != Token::Word || !tokens.text(destination).startsWith('/'))
            return false;
    }
    edits.append(planned);
    return true;
}

// The same for a section of bfrange entries.
bool planRanges(Tokens& tokens, QByteArrayView text, qsizetype base, const StandIns& standIns, QList<Edit>& edits)
{
    QList<Edit> planned;
    for (;;) {
        const Token low = tokens.next();
        if (tokens.isWord(low, "endbfrange"))
            break;
        const Token high = tokens.next();
        const Token destination = tokens.next();
        if (low.kind != Token::Hex || high.kind != Token::Hex)
            return false;
        if (destination.kind == Token::Open) {
            // One destination per code: each stands on its own.
            for (Token each = tokens.next(); each.kind != Token::Close; each = tokens.next()) {
                if (each.kind != Token::Hex)
                    return false;
                planDestination(text, each, base, standIns, planned);
            }
        } else if (destination.kind == Token::Hex) {
            // Codes after the first take the code points after the
            // destination's: only a range of one code can be rewritten.
            const qint64 first = hexNumber(tokens.text(low));
            if (first >= 0 && first == hexNumber(tokens.text(high)))
                planDestination(text, destination, base, standIns, planned);
        } else {
            return false;
        }
    }
    edits.append(planned);
    return true;
}

// The edits of a CMap's text, which stands at `base` in the bytes edited.
void planCMap(QByteArrayView text, qsizetype base, const StandIns& standIns, QList<Edit>& edits)
{
    Tokens tokens(text);
    for (Token token = tokens.next(); token.kind != Token::End; token = tokens.next()) {
        if (tokens.isWord(token, "beginbfchar")) {
            if (!planChars(tokens, text, base, standIns, edits))
                return;
        } else if (tokens.isWord(token, "beginbfrange")) {
            if (!planRanges(tokens, text, base, standIns, edits))
                return;
        }
    }
}

int32_t apply(QByteArray& bytes, const QList<Edit>& edits)
{
    if (edits.isEmpty())
        return 0;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char* data = bytes.data();
    for (const Edit& edit : edits) {
        for (int i = 0; i < 4; ++i)
            data[edit.at + i] = kDigits[(edit.unit >> (12 - 4 * i)) & 0xF];
    }
    return int32_t(edits.size());
}

// ---- The PDF around the maps ----

// Where each object the cross-reference table lists as in use begins, by its
// number; empty when there is no whole table where the file's end says.
QHash<qint64, qsizetype> objectOffsets(QByteArrayView pdf)
{
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return {};
    qsizetype at = start + 9;
    const qint64 table = numberAt(pdf, at);
    return PdfSyntax::objectsInUse(pdf, qsizetype(table), start).value_or(QHash<qint64, qsizetype>());
}

// The data of the stream object `number` that begins at `offset`, as
// [at, at + size); size -1 when it is no stream, or one written through a
// filter (compressed), or one whose length is not given in its dictionary.
struct Span {
    qsizetype at = 0;
    qsizetype size = -1;
};

// The dictionary of the object `number` that begins at `offset`, from its
// "<<" to its matching ">>"; empty when the object is no dictionary.
QByteArrayView dictionaryOf(QByteArrayView pdf, qint64 number, qsizetype offset)
{
    if (offset <= 0 || offset >= pdf.size())
        return {};
    qsizetype at = offset;
    if (numberAt(pdf, at) != number || numberAt(pdf, at) < 0)
        return {};
    at = skipSpace(pdf, at);
    if (!keywordAt(pdf, at, "obj"))
        return {};
    at = skipSpace(pdf, at + 3);
    if (!pdf.sliced(at).startsWith("<<"))
        return {};
    // To its matching end, read by the CMap's own tokens: a string or hex
    // string within it is skipped whole.
    const qsizetype dictStart = at;
    Tokens tokens(pdf.sliced(dictStart));
    int depth = 0;
    do {
        const Token token = tokens.next();
        if (token.kind == Token::End)
            return {};
        if (tokens.isWord(token, "<<"))
            ++depth;
        else if (tokens.isWord(token, ">>"))
            --depth;
        at = dictStart + token.at + token.size;
    } while (depth > 0);
    return pdf.sliced(dictStart, at - dictStart);
}

Span uncompressedStream(QByteArrayView pdf, qint64 number, qsizetype offset)
{
    const QByteArrayView dict = dictionaryOf(pdf, number, offset);
    if (dict.isEmpty())
        return {};
    qsizetype at = (dict.data() - pdf.data()) + dict.size();
    if (dict.contains("/Filter"))
        return {};
    const qsizetype key = dict.indexOf("/Length");
    if (key < 0)
        return {};
    qsizetype lengthAt = key + 7;
    const qint64 length = numberAt(dict, lengthAt);
    qsizetype after = skipSpace(dict, lengthAt);
    // "/Length n g R" names another object, which is not followed here.
    if (length < 0 || (numberAt(dict, after) >= 0 && keywordAt(dict, skipSpace(dict, after), "R")))
        return {};

    at = skipSpace(pdf, at);
    if (!keywordAt(pdf, at, "stream"))
        return {};
    at += 6;
    if (pdf.sliced(at).startsWith("\r\n"))
        at += 2;
    else if (at < pdf.size() && pdf[at] == '\n')
        ++at;
    else
        return {};
    if (length > pdf.size() - at || !keywordAt(pdf, skipSpace(pdf, at + qsizetype(length)), "endstream"))
        return {};
    return {at, qsizetype(length)};
}

// The name of a font: /BaseFont's, without the tag ("ABCDEF+") that marks a
// subset.
QByteArray fontName(QByteArrayView dict)
{
    const qsizetype key = dict.indexOf("/BaseFont");
    if (key < 0)
        return {};
    qsizetype at = skipSpace(dict, key + 9);
    if (at >= dict.size() || dict[at] != '/')
        return {};
    const qsizetype start = ++at;
    while (at < dict.size() && !isSpace(dict[at]) && !isDelimiter(dict[at]))
        ++at;
    QByteArrayView name = dict.sliced(start, at - start);
    if (name.size() > 7 && name[6] == '+'
        && std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
        name = name.sliced(7);
    return name.toByteArray();
}

// Each ToUnicode map's object number, with the name of the font whose map
// it is. A map that fonts of several names share belongs to none of them:
// what stands in for what is known only font by font.
QHash<qint64, QByteArray> mapsByFont(QByteArrayView pdf, const QHash<qint64, qsizetype>& offsets)
{
    QHash<qint64, QByteArray> fonts;
    QSet<qint64> shared;
    for (const auto& [number, offset] : offsets.asKeyValueRange()) {
        const QByteArrayView dict = dictionaryOf(pdf, number, offset);
        const qsizetype key = dict.indexOf("/ToUnicode");
        if (key < 0)
            continue;
        qsizetype at = key + 10;
        const qint64 map = numberAt(dict, at);
        const qint64 generation = numberAt(dict, at);
        at = skipSpace(dict, at);
        const QByteArray name = fontName(dict);
        if (map < 0 || generation < 0 || !keywordAt(dict, at, "R") || name.isEmpty())
            continue;
        const auto found = fonts.constFind(map);
        if (found != fonts.cend() && *found != name)
            shared.insert(map);
        fonts.insert(map, name);
    }
    for (const qint64 map : shared)
        fonts.remove(map);
    return fonts;
}

} // namespace

int32_t drawnTextInCMap(QByteArray& cmap, const StandIns& standIns)
{
    QList<Edit> edits;
    if (!standIns.isEmpty())
        planCMap(cmap, 0, standIns, edits);
    return apply(cmap, edits);
}

int32_t drawnText(QByteArray& pdf, const QList<FontStandIns>& fonts)
{
    if (fonts.isEmpty())
        return 0;
    const QByteArrayView bytes(pdf);
    const QHash<qint64, qsizetype> offsets = objectOffsets(bytes);
    QList<Edit> edits;
    for (const auto& [map, font] : mapsByFont(bytes, offsets).asKeyValueRange()) {
        const StandIns* standIns = nullptr;
        for (const FontStandIns& each : fonts) {
            if (each.baseFont == font)
                standIns = &each.drawnFor;
        }
        if (!standIns || standIns->isEmpty())
            continue;
        const Span stream = uncompressedStream(bytes, map, offsets.value(map, -1));
        if (stream.size < 0)
            continue;
        const QByteArrayView cmap = bytes.sliced(stream.at, stream.size);
        if (cmap.contains("begincmap"))
            planCMap(cmap, stream.at, *standIns, edits);
    }
    return apply(pdf, edits);
}

} // namespace PdfText
