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
// dictionary and a page's contents, which share its syntax: only what a
// CMap's entries are made of is told apart; anything else (dictionary
// brackets, names, strings, operators) is a Word.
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

// The dictionary that begins at `at`, from its "<<" to its matching ">>",
// read by the CMap's own tokens: a string or hex string within it is
// skipped whole. Empty where no whole dictionary begins there.
QByteArrayView dictionaryAt(QByteArrayView bytes, qsizetype at)
{
    if (at < 0 || !bytes.sliced(at).startsWith("<<"))
        return {};
    Tokens tokens(bytes.sliced(at));
    int depth = 0;
    qsizetype size = 0;
    do {
        const Token token = tokens.next();
        if (token.kind == Token::End)
            return {};
        if (tokens.isWord(token, "<<"))
            ++depth;
        else if (tokens.isWord(token, ">>"))
            --depth;
        size = token.at + token.size;
    } while (depth > 0);
    return bytes.sliced(at, size);
}

// The dictionary of the object `number` that begins at `offset`; empty when
// the object is no dictionary, or of a generation other than 0, which Qt
// never writes and an update here cannot give new contents.
QByteArrayView dictionaryOf(QByteArrayView pdf, qint64 number, qsizetype offset)
{
    if (offset <= 0 || offset >= pdf.size())
        return {};
    qsizetype at = offset;
    if (numberAt(pdf, at) != number || numberAt(pdf, at) != 0)
        return {};
    at = skipSpace(pdf, at);
    if (!keywordAt(pdf, at, "obj"))
        return {};
    return dictionaryAt(pdf, skipSpace(pdf, at + 3));
}

// Where the value of `key` begins in a dictionary's text; -1 where the
// dictionary has no such key (a longer name that begins with it is another).
qsizetype valueAt(QByteArrayView dict, QByteArrayView key)
{
    for (qsizetype at = dict.indexOf(key); at >= 0; at = dict.indexOf(key, at + 1)) {
        const qsizetype end = at + key.size();
        if (end == dict.size() || isSpace(dict[end]) || isDelimiter(dict[end]))
            return skipSpace(dict, end);
    }
    return -1;
}

// The object number of a reference "n 0 R" at `at`; -1 for anything else. A
// generation other than 0 is not one Qt writes, nor one an update here can
// give new contents.
qint64 referenceAt(QByteArrayView bytes, qsizetype at)
{
    const qint64 number = numberAt(bytes, at);
    const qint64 generation = numberAt(bytes, at);
    return number >= 0 && generation == 0 && keywordAt(bytes, skipSpace(bytes, at), "R") ? number : -1;
}

// The value of `key` when it is a dictionary, written in place or referred
// to; empty for anything else.
QByteArrayView dictionaryValue(QByteArrayView pdf, const QHash<qint64, qsizetype>& offsets, QByteArrayView dict,
                               QByteArrayView key)
{
    const qsizetype at = valueAt(dict, key);
    if (at < 0)
        return {};
    if (dict.sliced(at).startsWith("<<"))
        return dictionaryAt(dict, at);
    const qint64 number = referenceAt(dict, at);
    return number < 0 ? QByteArrayView() : dictionaryOf(pdf, number, offsets.value(number, -1));
}

// The data of the stream object `number`, uncompressed; null when it is no
// stream, one whose length cannot be told, or one written through a filter
// other than Flate (Qt compresses a page's contents, and nothing else it
// rewrites here).
QByteArray streamData(QByteArrayView pdf, const QHash<qint64, qsizetype>& offsets, qint64 number)
{
    const QByteArrayView dict = dictionaryOf(pdf, number, offsets.value(number, -1));
    if (dict.isEmpty())
        return {};
    qsizetype at = (dict.data() - pdf.data()) + dict.size();
    bool flate = false;
    if (const qsizetype filter = valueAt(dict, "/Filter"); filter >= 0) {
        if (!keywordAt(dict, filter, "/FlateDecode") || valueAt(dict, "/DecodeParms") >= 0)
            return {};
        flate = true;
    }
    const qsizetype lengthAt = valueAt(dict, "/Length");
    qint64 length = -1;
    if (const qint64 lengthObject = referenceAt(dict, lengthAt); lengthObject >= 0) {
        // Qt gives a page's contents their length in an object of its own,
        // written after the stream: "/Length 7 0 R".
        qsizetype objectAt = offsets.value(lengthObject, -1);
        if (objectAt > 0 && numberAt(pdf, objectAt) == lengthObject && numberAt(pdf, objectAt) == 0
            && keywordAt(pdf, skipSpace(pdf, objectAt), "obj")) {
            objectAt = skipSpace(pdf, objectAt) + 3;
            length = numberAt(pdf, objectAt);
            if (!keywordAt(pdf, skipSpace(pdf, objectAt), "endobj"))
                length = -1;
        }
    } else if (lengthAt >= 0) {
        qsizetype after = lengthAt;
        length = numberAt(dict, after);
    }
    if (length < 0)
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
    const QByteArrayView data = pdf.sliced(at, qsizetype(length));
    if (!flate)
        return data.isEmpty() ? QByteArray("") : data.toByteArray();
    // qUncompress takes the zlib stream after the size it is to grow to,
    // four bytes big-endian; too small a size only costs it a new buffer.
    const quint32 guess = quint32(std::min<qint64>(qint64(data.size()) * 8, 0x7FFFFFFF));
    QByteArray sized(4, '\0');
    for (int i = 0; i < 4; ++i)
        sized[i] = char((guess >> (24 - 8 * i)) & 0xFF);
    sized += data;
    const QByteArray plain = qUncompress(sized);
    return plain.isEmpty() ? QByteArray() : plain;
}

// The name of a font: /BaseFont's, without the tag ("ABCDEF+") that marks a
// subset.
QByteArray fontName(QByteArrayView dict)
{
    qsizetype at = valueAt(dict, "/BaseFont");
    if (at < 0 || at >= dict.size() || dict[at] != '/')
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
        const qint64 map = referenceAt(dict, valueAt(dict, "/ToUnicode"));
        const QByteArray name = map < 0 ? QByteArray() : fontName(dict);
        if (name.isEmpty())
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
    // A code of the two-byte code space; a damaged one would make the codes
    // left out before it billions.
    const qint64 low = hexNumber(tokens.text(all[0]));
    if (low < 0)
        return {};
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
// line: whatever line holds no entry is passed over.
struct MapEntries {
    Entries entries;
    // Every line within a section is an entry and nothing else: a reader
    // that stops at the first thing out of place finds every entry.
    bool clean = true;
};

// Qt 6.4, in a map of more than a hundred ranges, writes stale bytes
// (whatever the memory held) where the ranges after the first hundred begin,
// and a reader that stops there finds no character for any glyph after them
// (print the ideographs of one block in order, and look at the page's map
// with `qpdf --qdf`). The ranges themselves follow the stale bytes whole, the
// first of them on the stale bytes' last line. So a line is read from its
// first '<' at which an entry runs to its end, and a range line wherever it
// stands, since stale bytes may hold any section's end. Nothing when two
// entries give one code different characters, or none reads.
std::optional<MapEntries> entriesByLine(QByteArrayView cmap)
{
    MapEntries map;
    Section section = Section::Outside;
    qsizetype start = 0;
    while (start < cmap.size()) {
        qsizetype end = start;
        while (end < cmap.size() && cmap[end] != '\n' && cmap[end] != '\r')
            ++end;
        const QByteArrayView line = cmap.sliced(start, end - start);
        start = end + 1;
        const QByteArrayView word = line.trimmed();
        if (word.endsWith("beginbfchar")) {
            section = Section::Chars;
            continue;
        }
        if (word.endsWith("beginbfrange")) {
            section = Section::Ranges;
            continue;
        }
        if (word == "endbfchar" || word == "endbfrange") {
            section = Section::Outside;
            continue;
        }
        // An entry runs to the line's end, and no entry is longer than a
        // range of 256 codes, each with a destination of two code units.
        constexpr qsizetype kLongestEntry = 16 + 256 * 11;
        QList<QPair<qint64, QString>> found;
        qsizetype foundAt = -1;
        for (qsizetype at = line.indexOf('<', std::max<qsizetype>(0, line.size() - kLongestEntry));
             at >= 0 && found.isEmpty(); at = line.indexOf('<', at + 1)) {
            found = entryOf(line.sliced(at), section);
            foundAt = at;
        }
        if (section != Section::Outside && !word.isEmpty()
            && (found.isEmpty() || line.first(foundAt).trimmed().size() > 0))
            map.clean = false;
        for (const auto& [code, text] : found) {
            const auto known = map.entries.constFind(quint32(code));
            if (known != map.entries.cend() && *known != text)
                return std::nullopt;
            map.entries.insert(quint32(code), text);
        }
    }
    if (map.entries.isEmpty())
        return std::nullopt;
    return map;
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
// font's glyphs in that order, .notdef first). Qt 6.4 builds the map from
// the code points of the BMP alone, so such a glyph reads as nothing: print
// 𠮷 in Noto Sans CJK JP, and pdftotext of Qt's page gives no character for
// it. False, and `entries` as they were, where more codes are left out than
// there are such characters.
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

// A stream object's new contents: its dictionary's entries other than its
// length, and its data.
struct NewStream {
    QByteArray entries;
    QByteArray data;
};

// Appends to a whole PDF of one cross-reference table an update that gives
// the objects new contents: the objects, a table of their own places, and a
// trailer that names the table before. The bytes before stay as they were.
// False, and `pdf` untouched, for a PDF whose end does not read so.
bool appendUpdate(QByteArray& pdf, const QMap<qint64, NewStream>& streams)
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
        update += QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(stream.data.size())
                  + stream.entries + " >>\nstream\n" + stream.data + "\nendstream\nendobj\n";
    }
    const qsizetype newTable = pdf.size() + update.size();
    update += "xref\n" + rows + "trailer\n" + dict.trimmed().toByteArray() + " /Prev " + QByteArray::number(table)
              + " >>\nstartxref\n" + QByteArray::number(newTable) + "\n%%EOF\n";
    pdf += update;
    return true;
}

// ---- The texts of a page marked with what they are ----
//
// Qt 6.4's PDF output writes no marked content: the text of a page is what
// each font's map says of its glyphs, one character a glyph (print 日 beside
// ⽇ and pdftotext reads one of them twice). A mark with the actual text of
// each text drawn is read in place of the map.

// A text object of a page's contents (BT ... ET) as Qt writes one: a font
// chosen by its resource name, and glyphs shown one code at a time.
struct TextObject {
    qsizetype begin = 0; // the BT's place among the operators
    qsizetype end = 0;   // the ET's
    QByteArray font;     // the /BaseFont of the font it is shown in
    QList<quint32> codes;
};

// The operators that nest (q, Q, BT, ET), in order, each with its place
// in the contents and the depth of saved graphics states it leaves.
struct Nesting {
    qsizetype at = 0;
    qsizetype end = 0;
    int depth = 0;
    bool text = false; // BT or ET
};

struct PageContents {
    QList<Nesting> ops;
    QList<TextObject> texts;
};

bool isOperand(QByteArrayView word)
{
    const char c = word.isEmpty() ? ' ' : word[0];
    return c == '/' || c == '(' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || word == "<<"
           || word == ">>" || word == "true" || word == "false" || word == "null";
}

// The text objects and nesting of a page's contents; nothing where they
// show text other than as Qt does, or do not read.
std::optional<PageContents> readContents(QByteArrayView contents, const QHash<QByteArray, QByteArray>& fonts)
{
    PageContents page;
    Tokens tokens(contents);
    QList<Token> operands;
    int depth = 0;
    std::optional<TextObject> open;
    for (Token token = tokens.next(); token.kind != Token::End; token = tokens.next()) {
        if (token.kind != Token::Word || isOperand(tokens.text(token))) {
            operands.append(token);
            continue;
        }
        const QByteArrayView op = tokens.text(token);
        const qsizetype end = token.at + token.size;
        if (op == "q" || op == "Q") {
            depth += op == "q" ? 1 : -1;
            if (depth < 0 || open)
                return std::nullopt;
            page.ops.append({token.at, end, depth, false});
        } else if (op == "BT") {
            if (open)
                return std::nullopt;
            open = TextObject{page.ops.size(), 0, {}, {}};
            page.ops.append({token.at, end, depth, true});
        } else if (op == "ET") {
            if (!open || open->font.isEmpty())
                return std::nullopt;
            open->end = page.ops.size();
            page.ops.append({token.at, end, depth, true});
            page.texts.append(*open);
            open.reset();
        } else if (op == "Tf") {
            if (!open || operands.size() != 2)
                return std::nullopt;
            open->font = fonts.value(tokens.text(operands[0]).toByteArray());
            if (open->font.isEmpty())
                return std::nullopt;
        } else if (op == "Tj") {
            // Qt shows each glyph on its own, by its two-byte code.
            if (!open || operands.size() != 1 || operands[0].kind != Token::Hex || operands[0].size % 4 != 0)
                return std::nullopt;
            const QByteArrayView digits = tokens.text(operands[0]);
            for (qsizetype i = 0; i < digits.size(); i += 4) {
                const qint64 code = hexNumber(digits.sliced(i, 4));
                if (code < 0)
                    return std::nullopt;
                open->codes.append(quint32(code));
            }
        } else if (op == "TJ" || op == "'" || op == "\"" || op == "BI" || op == "BDC" || op == "BMC") {
            // Text shown otherwise, an inline image whose data no token
            // reads, or marks of another writer.
            return std::nullopt;
        }
        operands.clear();
    }
    if (open || depth != 0 || !operands.isEmpty())
        return std::nullopt;
    return page;
}

// A PDF text string of `text`, as a hex string of UTF-16BE after its mark.
QByteArray textString(const QString& text) { return "<FEFF" + hexOf(text) + '>'; }

// Marks each text of `drawn`, from `next` on, that the page's text objects
// show, in order, glyph for glyph; `cids` numbers each font's glyphs as Qt
// does, in the order the page first draws them. False where the page shows
// other glyphs, or a text's objects cannot be marked on their own.
bool markTexts(const PageContents& page, const QList<DrawnGlyphs>& drawn, qsizetype& next,
               QHash<QByteArray, QHash<quint32, quint32>>& cids, QList<QPair<qsizetype, QByteArray>>& inserts)
{
    qsizetype object = 0;
    qsizetype lastEnd = 0;
    while (object < page.texts.size()) {
        if (next >= drawn.size())
            return false;
        const DrawnGlyphs& text = drawn[next++];
        if (text.glyphs.isEmpty())
            continue;
        const qsizetype first = object;
        qsizetype shown = 0;
        while (shown < text.glyphs.size() && object < page.texts.size()) {
            const TextObject& each = page.texts[object++];
            for (const quint32 code : each.codes) {
                if (shown >= text.glyphs.size() || text.glyphs[shown].baseFont != each.font)
                    return false;
                QHash<quint32, quint32>& numbers = cids[each.font];
                if (numbers.isEmpty())
                    numbers.insert(0, 0); // .notdef
                const quint32 glyph = text.glyphs[shown++].index;
                const auto known = numbers.constFind(glyph);
                if (known == numbers.cend())
                    numbers.insert(glyph, quint32(numbers.size()));
                if (numbers.value(glyph) != code)
                    return false;
            }
        }
        if (shown != text.glyphs.size())
            return false;
        // The mark spans the text's objects and whatever states they save
        // between them, at the lowest depth it reaches: a mark and a saved
        // state never overlap.
        const qsizetype from = page.texts[first].begin;
        const qsizetype to = page.texts[object - 1].end;
        int depth = page.ops[from].depth;
        for (qsizetype i = from; i <= to; ++i)
            depth = std::min(depth, page.ops[i].depth);
        qsizetype start = from;
        while (start > 0 && page.ops[start - 1].depth != depth)
            --start;
        // `start` is the first operator after the last one that left that
        // depth: the q that rises from it, or the BT itself.
        for (qsizetype i = start; i < from; ++i) {
            if (page.ops[i].text)
                return false;
        }
        qsizetype stop = to;
        while (stop < page.ops.size() && page.ops[stop].depth != depth)
            ++stop;
        if (stop >= page.ops.size() || (stop > to && page.ops[stop].text))
            return false;
        for (qsizetype i = to + 1; i < stop; ++i) {
            if (page.ops[i].text)
                return false;
        }
        const qsizetype at = page.ops[start].at;
        if (at < lastEnd)
            return false;
        lastEnd = page.ops[stop].end;
        inserts.append({at, "/Span << /ActualText " + textString(text.text) + " >> BDC\n"});
        inserts.append({lastEnd, QByteArray("\nEMC")});
    }
    return true;
}

// The pages of the page tree, in order; empty where there is not one flat
// tree of pages, as Qt writes it.
QList<qint64> pagesInOrder(QByteArrayView pdf, const QHash<qint64, qsizetype>& offsets)
{
    QByteArrayView kids;
    for (const auto& [number, offset] : offsets.asKeyValueRange()) {
        const QByteArrayView dict = dictionaryOf(pdf, number, offset);
        const qsizetype type = valueAt(dict, "/Type");
        if (type < 0 || !keywordAt(dict, type, "/Pages"))
            continue;
        const qsizetype open = valueAt(dict, "/Kids");
        const qsizetype close = open < 0 ? -1 : dict.indexOf(']', open);
        if (!kids.isEmpty() || open < 0 || close < 0 || dict[open] != '[')
            return {};
        kids = dict.sliced(open + 1, close - open - 1);
    }
    QList<qint64> pages;
    qsizetype at = 0;
    while (skipSpace(kids, at) < kids.size()) {
        const qint64 page = referenceAt(kids, at);
        const QByteArrayView dict = dictionaryOf(pdf, page, offsets.value(page, -1));
        const qsizetype type = valueAt(dict, "/Type");
        if (page < 0 || type < 0 || !keywordAt(dict, type, "/Page"))
            return {};
        pages.append(page);
        numberAt(kids, at);
        numberAt(kids, at);
        at = skipSpace(kids, at) + 1;
    }
    return pages;
}

// Each page's contents written anew, every text drawn on it marked with its
// actual text; nothing where the pages do not show the texts, in order,
// glyph for glyph.
QMap<qint64, NewStream> markedPages(QByteArrayView pdf, const QHash<qint64, qsizetype>& offsets,
                                    const QList<DrawnGlyphs>& drawn)
{
    QMap<qint64, NewStream> written;
    QHash<QByteArray, QHash<quint32, quint32>> cids;
    qsizetype next = 0;
    for (const qint64 page : pagesInOrder(pdf, offsets)) {
        const QByteArrayView dict = dictionaryOf(pdf, page, offsets.value(page));
        const qint64 contents = referenceAt(dict, valueAt(dict, "/Contents"));
        const QByteArrayView fontDict
            = dictionaryValue(pdf, offsets, dictionaryValue(pdf, offsets, dict, "/Resources"), "/Font");
        // The page's fonts by their resource names: "<< /F7 11 0 R >>".
        QHash<QByteArray, QByteArray> fonts;
        const QByteArrayView inner = fontDict.size() >= 4 ? fontDict.sliced(2, fontDict.size() - 4) : QByteArrayView();
        Tokens tokens(inner);
        for (Token name = tokens.next(); name.kind != Token::End; name = tokens.next()) {
            const qint64 font = tokens.text(name).startsWith('/') ? referenceAt(inner, name.at + name.size) : -1;
            if (font >= 0)
                fonts.insert(tokens.text(name).toByteArray(), fontName(dictionaryOf(pdf, font, offsets.value(font, -1))));
        }
        const QByteArray data = contents < 0 ? QByteArray() : streamData(pdf, offsets, contents);
        const std::optional<PageContents> read = data.isNull() ? std::nullopt : readContents(data, fonts);
        QList<QPair<qsizetype, QByteArray>> inserts;
        if (!read || !markTexts(*read, drawn, next, cids, inserts))
            return {};
        if (inserts.isEmpty())
            continue;
        QByteArray marked;
        qsizetype from = 0;
        for (const auto& [at, text] : std::as_const(inserts)) {
            marked += QByteArrayView(data).sliced(from, at - from);
            marked += text;
            from = at;
        }
        marked += QByteArrayView(data).sliced(from);
        written.insert(contents, {" /Filter /FlateDecode", qCompress(marked).sliced(4)});
    }
    // Every text drawn was found.
    while (next < drawn.size() && drawn[next].glyphs.isEmpty())
        ++next;
    return next == drawn.size() ? written : QMap<qint64, NewStream>();
}

} // namespace

Rewritten rewriteTextLayer(QByteArray& pdf, const TextLayer& layer)
{
    const QByteArrayView bytes(pdf);
    const QHash<qint64, qsizetype> offsets = objectOffsets(bytes);
    if (offsets.isEmpty())
        return {};
    // A font the layer does not tell keeps its characters.
    static const FontStandIns kUntold;
    QMap<qint64, NewStream> written;
    Rewritten done;
    for (const auto& [map, font] : mapsByFont(bytes, offsets).asKeyValueRange()) {
        const auto told = std::find_if(layer.fonts.cbegin(), layer.fonts.cend(),
                                       [&name = font](const FontStandIns& each) { return each.baseFont == name; });
        const FontStandIns& fontTold = told == layer.fonts.cend() ? kUntold : *told;
        const QByteArray cmap = streamData(bytes, offsets, map);
        if (!cmap.contains("begincmap"))
            continue;
        std::optional<MapEntries> read = entriesByLine(cmap);
        if (!read)
            continue;
        bool changed = !read->clean;
        for (QString& text : read->entries) {
            QString drawn;
            for (const char32_t c : text.toUcs4()) {
                const char32_t each = fontTold.drawnFor.value(c, c);
                drawn += QString::fromUcs4(&each, 1);
            }
            if (drawn != text) {
                text = drawn;
                changed = true;
            }
        }
        if (!fontTold.unreached.isEmpty() && fillUnreached(read->entries, fontTold.unreached))
            changed = true;
        if (!changed)
            continue;
        for (const QString& text : std::as_const(read->entries)) {
            if (hasCharacter(text))
                ++done.mapEntries;
        }
        written.insert(map, {{}, cmapOf(read->entries)});
    }
    const QMap<qint64, NewStream> pages = markedPages(bytes, offsets, layer.texts);
    for (const auto& [number, stream] : pages.asKeyValueRange()) {
        if (written.contains(number))
            return {};
        written.insert(number, stream);
    }
    if (written.isEmpty() || !appendUpdate(pdf, written))
        return {};
    for (const DrawnGlyphs& text : layer.texts)
        done.markedTexts += !pages.isEmpty() && !text.glyphs.isEmpty() ? 1 : 0;
    return done;
}

} // namespace PdfText
