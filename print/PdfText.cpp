#include "print/PdfText.h"

#include "print/PdfSyntax.h"

#include <QByteArrayView>
#include <QChar>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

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

// The rewrites planned for one CMap's text, which stands at `base` in the
// bytes edited.
struct Plan {
    const StandIns& standIns;
    qsizetype base = 0;
    QList<Edit> edits;
    // A stand-in that cannot be rewritten in its own bytes.
    bool outOfPlace = false;
};

// A destination string is UTF-16BE, four hex digits a code unit. Digits of
// anything else (white space inside the string, an odd count) leave it alone.
void planDestination(QByteArrayView text, const Token& token, Plan& plan, QList<Edit>& edits)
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
        const char32_t drawn = plan.standIns.value(char32_t(unit), 0);
        if (drawn != 0 && drawn <= 0xFFFF && !QChar::isSurrogate(drawn))
            planned.append({plan.base + token.at + i, char16_t(drawn)});
        else if (drawn != 0)
            plan.outOfPlace = true;
    }
    edits.append(planned);
}

// The edits of one section of bfchar entries, up to its end; false, and no
// edits, when it does not read as one.
bool planChars(Tokens& tokens, QByteArrayView text, Plan& plan)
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
            planDestination(text, destination, plan, planned);
        else if (destination.kind != Token::Word || !tokens.text(destination).startsWith('/'))
            return false;
    }
    plan.edits.append(planned);
    return true;
}

// The same for a section of bfrange entries.
bool planRanges(Tokens& tokens, QByteArrayView text, Plan& plan)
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
                planDestination(text, each, plan, planned);
            }
        } else if (destination.kind == Token::Hex) {
            // Codes after the first take the code points after the
            // destination's: only a range of one code can be rewritten.
            const qint64 first = hexNumber(tokens.text(low));
            const qint64 last = hexNumber(tokens.text(high));
            const qint64 to = hexNumber(tokens.text(destination));
            if (first >= 0 && first == last) {
                planDestination(text, destination, plan, planned);
            } else if (first >= 0 && last > first && to >= 0 && tokens.text(destination).size() == 4) {
                for (qint64 unit = to; unit <= to + (last - first) && unit <= 0xFFFF; ++unit) {
                    if (plan.standIns.contains(char32_t(unit)))
                        plan.outOfPlace = true;
                }
            }
        } else {
            return false;
        }
    }
    plan.edits.append(planned);
    return true;
}

// The edits of a CMap's text; false when a section of it does not read as a
// CMap's entries, and the sections after it were not read.
bool planCMap(QByteArrayView text, Plan& plan)
{
    Tokens tokens(text);
    for (Token token = tokens.next(); token.kind != Token::End; token = tokens.next()) {
        if (tokens.isWord(token, "beginbfchar")) {
            if (!planChars(tokens, text, plan))
                return false;
        } else if (tokens.isWord(token, "beginbfrange")) {
            if (!planRanges(tokens, text, plan))
                return false;
        }
    }
    return true;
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

// ---- A map written anew ----

// A hex string's UTF-16BE code units as text; null for anything else.
QString unitsOf(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() % 4 != 0)
        return {};
    QString text;
    for (qsizetype i = 0; i < digits.size(); i += 4) {
        const qint64 unit = hexNumber(digits.sliced(i, 4));
        if (unit < 0)
            return {};
        text.append(QChar(char16_t(unit)));
    }
    return text;
}

using Entries = QMap<quint32, QString>;

enum class Section { Outside, Chars, Ranges };

// The codes and characters of one entry that is the whole of `text`: a char
// entry (within its section only: a code space range reads the same) or a
// range, of one destination or a list of them. Empty for any other text.
QList<QPair<qint64, QString>> entryOf(QByteArrayView text, Section section)
{
    Tokens tokens(text);
    QList<Token> all;
    for (Token token = tokens.next(); token.kind != Token::End && all.size() < 300; token = tokens.next())
        all.append(token);
    if (all.size() < 2 || all[0].kind != Token::Hex || all[0].size != 4 || all[1].kind != Token::Hex)
        return {};
    const qint64 low = hexNumber(tokens.text(all[0]));
    if (all.size() == 2) {
        const QString units = unitsOf(tokens.text(all[1]));
        if (section != Section::Chars || units.isNull())
            return {};
        return {{low, units}};
    }
    const qint64 high = hexNumber(tokens.text(all[1]));
    // A range stays within the codes of one first byte.
    if (all[1].size != 4 || high < low || (high >> 8) != (low >> 8))
        return {};
    QList<QPair<qint64, QString>> entries;
    if (all[2].kind == Token::Hex && all.size() == 3 && all[2].size == 4) {
        const qint64 first = hexNumber(tokens.text(all[2]));
        if (first < 0 || first + (high - low) > 0xFFFF)
            return {};
        for (qint64 code = low; code <= high; ++code)
            entries.append({code, QString(QChar(char16_t(first + code - low)))});
    } else if (all[2].kind == Token::Open && all.size() == 3 + (high - low + 1) + 1
               && all.last().kind == Token::Close) {
        for (qint64 code = low; code <= high; ++code) {
            const Token& each = all[3 + (code - low)];
            const QString units = each.kind == Token::Hex ? unitsOf(tokens.text(each)) : QString();
            if (units.isNull())
                return {};
            entries.append({code, units});
        }
    }
    return entries;
}

// The entries of a CMap read line by line, as Qt writes them, one entry a
// line: whatever line holds no entry is passed over. Qt 6.4, in a map of
// more than a hundred ranges, writes stale bytes (whatever the memory held)
// where the ranges after the first hundred begin, and a reader that stops
// there finds no character for any glyph after them; the ranges themselves
// follow the stale bytes whole, the first of them on the stale bytes' last
// line. So a line is read from its first '<' at which an entry runs to its
// end, and a range line wherever it stands, since stale bytes may hold any
// section's end. Nothing when two entries give one code different
// characters, or none reads.
std::optional<Entries> entriesByLine(QByteArrayView cmap)
{
    Entries entries;
    Section section = Section::Outside;
    qsizetype start = 0;
    while (start < cmap.size()) {
        qsizetype end = start;
        while (end < cmap.size() && cmap[end] != '\n' && cmap[end] != '\r')
            ++end;
        const QByteArrayView line = cmap.sliced(start, end - start);
        start = end + 1;
        const QByteArrayView word = line.trimmed();
        if (word.endsWith("beginbfchar"))
            section = Section::Chars;
        else if (word.endsWith("beginbfrange"))
            section = Section::Ranges;
        else if (word == "endbfchar" || word == "endbfrange")
            section = Section::Outside;
        // An entry runs to the line's end, and no entry is longer than a
        // range of 256 codes, each with a destination of two code units.
        constexpr qsizetype kLongestEntry = 16 + 256 * 11;
        QList<QPair<qint64, QString>> found;
        for (qsizetype at = line.indexOf('<', std::max<qsizetype>(0, line.size() - kLongestEntry));
             at >= 0 && found.isEmpty(); at = line.indexOf('<', at + 1))
            found = entryOf(line.sliced(at), section);
        for (const auto& [code, text] : found) {
            const auto known = entries.constFind(quint32(code));
            if (known != entries.cend() && *known != text)
                return std::nullopt;
            entries.insert(quint32(code), text);
        }
    }
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

// Qt maps the glyph of no character, and a code it does not use, to U+0000.
bool hasCharacter(const QString& text) { return !text.isEmpty() && text != QStringView(u"\0", 1); }

QByteArray hexOf(const QString& text)
{
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
    return hex;
}

// A ToUnicode CMap of the entries, as Qt's header has it, a character each;
// a code without a character is left out.
QByteArray cmapOf(const Entries& entries)
{
    QByteArray body;
    qsizetype count = 0;
    QByteArray section;
    const auto flush = [&] {
        if (count > 0)
            body += QByteArray::number(count) + " beginbfchar\n" + section + "endbfchar\n";
        section.clear();
        count = 0;
    };
    for (const auto& [code, text] : entries.asKeyValueRange()) {
        if (!hasCharacter(text))
            continue;
        section += '<' + QByteArray::number(code, 16).toUpper().rightJustified(4, '0') + "> <" + hexOf(text) + ">\n";
        // A section holds at most a hundred entries.
        if (++count == 100)
            flush();
    }
    flush();
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
           + body + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The codes Qt's map leaves out, given the characters drawn with the glyphs
// no code point reaches, in the order they were first drawn (Qt numbers a
// font's glyphs in that order, .notdef first). False, and `entries` as they
// were, where more codes are left out than there are such characters.
bool fillUnreached(Entries& entries, const QList<QString>& unreached)
{
    quint32 highest = 0;
    for (const auto& [code, text] : entries.asKeyValueRange()) {
        if (hasCharacter(text))
            highest = std::max(highest, code);
    }
    QList<quint32> codes;
    for (quint32 code = 1; code <= highest; ++code) {
        if (!hasCharacter(entries.value(code)))
            codes.append(code);
    }
    if (codes.size() > unreached.size())
        return false;
    for (quint32 code = highest + 1; codes.size() < unreached.size(); ++code)
        codes.append(code);
    for (qsizetype i = 0; i < codes.size(); ++i)
        entries.insert(codes[i], unreached[i]);
    return true;
}

// Appends to a whole PDF of one cross-reference table an update that gives
// the objects new contents: the objects, a table of their own places, and a
// trailer that names the table before. The bytes before stay as they were.
// False, and `pdf` untouched, for a PDF whose end does not read so.
bool appendUpdate(QByteArray& pdf, const QMap<qint64, QByteArray>& streams)
{
    const QByteArrayView bytes(pdf);
    const qsizetype start = bytes.lastIndexOf("startxref");
    if (start < 0 || !bytes.endsWith("%%EOF\n"))
        return false;
    qsizetype at = start + 9;
    const qint64 table = numberAt(bytes, at);
    // The file ends at the end of the line that follows.
    if (skipSpace(bytes, at) != bytes.size() - 6)
        return false;
    const qsizetype trailer = table < 0 ? -1 : bytes.indexOf("trailer", qsizetype(table));
    if (trailer < 0 || trailer > start)
        return false;
    const qsizetype open = skipSpace(bytes, trailer + 7);
    const qsizetype close = bytes.lastIndexOf(">>", start);
    if (open >= close || !bytes.sliced(open).startsWith("<<"))
        return false;
    const QByteArrayView dict = bytes.sliced(open, close - open);
    // The table before names no earlier one.
    if (dict.contains("/Prev") || !dict.contains("/Size"))
        return false;

    QByteArray update;
    QByteArray rows;
    for (const auto& [number, stream] : streams.asKeyValueRange()) {
        rows += QByteArray::number(number) + " 1\n"
                + QByteArray::number(pdf.size() + update.size()).rightJustified(10, '0') + " 00000 n \n";
        update += QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(stream.size())
                  + " >>\nstream\n" + stream + "\nendstream\nendobj\n";
    }
    const qsizetype newTable = pdf.size() + update.size();
    update += "xref\n" + rows + "trailer\n" + dict.trimmed().toByteArray() + " /Prev " + QByteArray::number(table)
              + " >>\nstartxref\n" + QByteArray::number(newTable) + "\n%%EOF\n";
    pdf += update;
    return true;
}

} // namespace

int32_t drawnTextInCMap(QByteArray& cmap, const StandIns& standIns)
{
    Plan plan{standIns, 0, {}, false};
    if (!standIns.isEmpty())
        planCMap(cmap, plan);
    return apply(cmap, plan.edits);
}

int32_t drawnText(QByteArray& pdf, const QList<FontStandIns>& fonts)
{
    const QByteArrayView bytes(pdf);
    const QHash<qint64, qsizetype> offsets = objectOffsets(bytes);
    static const StandIns kNone;
    QList<Edit> edits;
    QMap<qint64, QByteArray> rewritten;
    int32_t anew = 0;
    for (const auto& [map, font] : mapsByFont(bytes, offsets).asKeyValueRange()) {
        const StandIns* standIns = &kNone;
        const QList<QString>* unreached = nullptr;
        for (const FontStandIns& each : fonts) {
            if (each.baseFont == font) {
                standIns = &each.drawnFor;
                unreached = &each.unreached;
            }
        }
        const bool fill = unreached && !unreached->isEmpty();
        const qsizetype offset = offsets.value(map, -1);
        const Span stream = uncompressedStream(bytes, map, offset);
        if (stream.size < 0)
            continue;
        const QByteArrayView cmap = bytes.sliced(stream.at, stream.size);
        if (!cmap.contains("begincmap"))
            continue;
        Plan plan{*standIns, stream.at, {}, false};
        const bool whole = planCMap(cmap, plan);
        // A map that reads whole, and whose stand-ins all fit in their own
        // bytes, is rewritten where it is.
        std::optional<Entries> entries;
        if (!whole || plan.outOfPlace || fill)
            entries = entriesByLine(cmap);
        qsizetype generationAt = offset;
        numberAt(bytes, generationAt);
        if (!entries || numberAt(bytes, generationAt) != 0) {
            edits.append(plan.edits);
            continue;
        }
        for (QString& text : *entries) {
            const char32_t drawn = text.size() == 1 ? standIns->value(text[0].unicode(), 0) : 0;
            if (drawn != 0)
                text = QString::fromUcs4(&drawn, 1);
        }
        if (fill && !fillUnreached(*entries, *unreached) && whole && !plan.outOfPlace) {
            // Nothing else asked for the map to be written anew.
            edits.append(plan.edits);
            continue;
        }
        for (const QString& text : std::as_const(*entries)) {
            if (hasCharacter(text))
                ++anew;
        }
        rewritten.insert(map, cmapOf(*entries));
    }
    if (!rewritten.isEmpty() && !appendUpdate(pdf, rewritten))
        anew = 0;
    return apply(pdf, edits) + anew;
}

} // namespace PdfText
