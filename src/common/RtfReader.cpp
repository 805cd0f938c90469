/*
 * Turns RTF or plain text into paragraphs of formatted runs. Input beginning "{\rtf" goes through
 * one pass of RtfParser; other input is only cut at its line ends. The parser keeps look,
 * alignment and destination in a group state that "{" saves and "}" restores, while tables, code
 * page and counters are members shared by the whole document. Control words change that state, and
 * emitText sends decoded characters to the destination it names. Bytes gather in m_bytes first and
 * must be flushed before the state, the code page or the output moves on.
 */
#include "common/RtfReader.h"

#include "common/Gbk.h"
#include "core/TrappedError.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

#include <vector>

QString RtfParagraph::text() const
{
    QString out;
    for (const RtfRun &run : runs)
        out += run.text;
    return out;
}

QString RtfDocument::text() const
{
    QStringList lines;
    for (const RtfParagraph &paragraph : paragraphs)
        lines << paragraph.text();
    return lines.join(QLatin1Char('\n'));
}

namespace {

// Where the characters of a group go.
enum class RtfDestination { Text, FontTable, ColorTable, Skip };

// Copied whole at "{", so a nested group inherits everything, including a skipped destination. The
// text of look stays empty; emitText fills it in a copy.
struct RtfGroupState
{
    RtfRun look;
    RtfParagraph::Alignment alignment = RtfParagraph::Left;
    RtfDestination destination = RtfDestination::Text;
    int unicodeSkip = 1; // \uc: characters that stand in for each \u
};

TrappedError rtfUnbalanced()
{
    return TrappedError::runtime(321, QStringLiteral("RTF 文本格式无效：大括号不成对"));
}

class RtfParser
{
public:
    // highCharsAreBytes tells that characters 0x80 to 0xFF are undecoded bytes of the document's
    // code page, not characters.
    RtfParser(const QString &source, bool highCharsAreBytes) : m_src(source), m_highBytes(highCharsAreBytes) {}

    RtfDocument run()
    {
        // emitText and finishParagraph use the last paragraph without a check, so one must exist
        // from the start.
        m_doc.paragraphs.append(RtfParagraph());
        std::vector<RtfGroupState> stack;
        RtfGroupState state;
        while (m_pos < m_src.size()) {
            const QChar c = m_src.at(m_pos);
            if (c == QLatin1Char('{')) {
                // The pending bytes were read under the state before the brace, so they are
                // emitted with it.
                flushBytes(state);
                stack.push_back(state);
                ++m_pos;
                m_groupStart = true;
                continue;
            }
            if (c == QLatin1Char('}')) {
                flushBytes(state);
                if (stack.empty())
                    throw rtfUnbalanced();
                // Stores a name whose entry was closed by the brace instead of ";".
                if (state.destination == RtfDestination::FontTable)
                    endFontName();
                // This has to precede the restore below, which would replace the alignment in
                // force at the end of the text.
                if (stack.size() == 1)
                    finishParagraph(state); // the last paragraph ends with the document's group
                state = stack.back();
                stack.pop_back();
                ++m_pos;
                m_groupStart = false;
                continue;
            }
            if (c == QLatin1Char('\\')) {
                controlSymbol(state);
                m_groupStart = false;
                continue;
            }
            m_groupStart = false;
            ++m_pos;
            // Line ends in the source are layout, not text. They neither use up a skipped
            // character nor flush, so a two-byte character may be split across source lines.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            if (m_skipChars > 0) {
                --m_skipChars;
                continue;
            }
            if (m_highBytes && c.unicode() >= 0x80 && c.unicode() <= 0xFF) {
                m_bytes.append(char(c.unicode()));
                continue;
            }
            flushBytes(state);
            emitText(state, QString(c));
        }
        flushBytes(state);
        if (!stack.empty())
            throw rtfUnbalanced();
        return m_doc;
    }

private:
    // Enters with m_pos on the backslash and leaves it behind the whole construct: \'hh, a single
    // symbol, or a word with an optional number and space.
    void controlSymbol(RtfGroupState &state)
    {
        ++m_pos; // the backslash
        if (m_pos >= m_src.size())
            return;
        const QChar c = m_src.at(m_pos);
        // isLetter also accepts letters beyond ASCII, which cannot form a control word, hence the
        // second test.
        if (!c.isLetter() || c.unicode() > 0x7F) {
            ++m_pos;
            if (c == QLatin1Char('\'')) {
                const bool ok = m_pos + 2 <= m_src.size();
                const int value = ok ? m_src.mid(m_pos, 2).toInt(nullptr, 16) : 0;
                m_pos = std::min<qsizetype>(m_pos + 2, m_src.size());
                if (m_skipChars > 0) {
                    --m_skipChars;
                    return;
                }
                // Not decoded yet, because one character may take two escapes: in GBK \'d6\'d0 is
                // a single character.
                m_bytes.append(char(value));
                return;
            }
            flushBytes(state);
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            // Marks a destination that readers may ignore; the rest of the group is dropped, and
            // the closing brace brings back the former destination.
            if (c == QLatin1Char('*')) {
                state.destination = RtfDestination::Skip;
            } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
                emitText(state, QString(c));
            } else if (c == QLatin1Char('~')) {
                emitText(state, QString(QChar(0x00A0)));
            } else if (c == QLatin1Char('_')) {
                emitText(state, QStringLiteral("-"));
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // A backslash before a line end works like \par. With "\r\n" the "\n" is left for
                // run, which discards it, so there is one break.
                paragraphBreak(state);
            }
            return;
        }
        const qsizetype wordStart = m_pos;
        while (m_pos < m_src.size() && m_src.at(m_pos).unicode() < 0x80 && m_src.at(m_pos).isLetter())
            ++m_pos;
        const QString word = m_src.mid(wordStart, m_pos - wordStart);
        bool hasParam = false;
        int param = 0;
        const qsizetype numberStart = m_pos;
        if (m_pos < m_src.size() && m_src.at(m_pos) == QLatin1Char('-'))
            ++m_pos;
        while (m_pos < m_src.size() && m_src.at(m_pos).unicode() < 0x80 && m_src.at(m_pos).isDigit())
            ++m_pos;
        if (m_pos > numberStart) {
            // Numbers beyond int are clamped, so 3000000000 becomes 2147483647; one too long even
            // for 64 bits counts as absent.
            bool ok = false;
            const long long value = m_src.mid(numberStart, m_pos - numberStart).toLongLong(&ok);
            hasParam = ok;
            param = ok ? int(std::clamp<long long>(value, -2147483647LL, 2147483647LL)) : 0;
        }
        // One space ends the word and belongs to it; a second one is text.
        if (m_pos < m_src.size() && m_src.at(m_pos) == QLatin1Char(' '))
            ++m_pos;
        const bool firstInGroup = m_groupStart;
        m_groupStart = false;
        if (word != QLatin1String("u"))
            flushBytes(state);
        if (m_skipChars > 0 && word != QLatin1String("u")) {
            --m_skipChars;
            return;
        }
        controlWord(state, word, hasParam, param, firstInGroup);
    }

    // Applies one control word; unknown words do nothing. The order of the tests matters: the
    // table words come before the test for Skip, so a font or colour table is read even inside a
    // skipped group.
    void controlWord(RtfGroupState &state, const QString &word, bool hasParam, int param, bool firstInGroup)
    {
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        if (word == QLatin1String("fonttbl")) {
            state.destination = RtfDestination::FontTable;
        } else if (word == QLatin1String("colortbl")) {
            state.destination = RtfDestination::ColorTable;
            m_colors.clear();
            m_red = m_green = m_blue = 0;
            m_entryHasColor = false;
        } else if (word == QLatin1String("pict") || word == QLatin1String("stylesheet")
                   || word == QLatin1String("info") || (firstInGroup && isSkippedDestination(word))) {
            state.destination = RtfDestination::Skip;
        } else if (state.destination == RtfDestination::Skip) {
            return;
        } else if (word == QLatin1String("ansicpg")) {
            // Bytes read before this word have already been flushed, so they were decoded with the
            // earlier page.
            m_codePage = param;
        } else if (word == QLatin1String("red")) {
            m_red = param;
            // Set even for a value of 0, so that "\red0\green0\blue0;" is black and not the
            // default colour.
            m_entryHasColor = true;
        } else if (word == QLatin1String("green")) {
            m_green = param;
            m_entryHasColor = true;
        } else if (word == QLatin1String("blue")) {
            m_blue = param;
            m_entryHasColor = true;
        } else if (word == QLatin1String("f")) {
            if (state.destination == RtfDestination::FontTable) {
                // Inside the font table \f opens an entry; a previous one that lacked its ";" is
                // stored first.
                endFontName();
                m_fontNumber = param;
                m_fontName.clear();
                m_inFontEntry = true;
            } else {
                // A number the table does not hold gives an empty name. The table must therefore
                // come before the text that uses it.
                state.look.font = m_fonts.value(param);
            }
        } else if (word == QLatin1String("par")) {
            paragraphBreak(state);
        } else if (word == QLatin1String("line")) {
            // U+2028 keeps the break within the paragraph, apart from the "\n" that
            // RtfDocument::text puts between paragraphs.
            emitText(state, QString(QChar::LineSeparator));
        } else if (word == QLatin1String("tab")) {
            emitText(state, QStringLiteral("\t"));
        } else if (word == QLatin1String("b")) {
            state.look.bold = on;
        } else if (word == QLatin1String("i")) {
            state.look.italic = on;
        } else if (word == QLatin1String("ul")) {
            state.look.underline = on;
        } else if (word == QLatin1String("ulnone")) {
            state.look.underline = false;
        } else if (word == QLatin1String("fs")) {
            state.look.halfPoints = hasParam && param > 0 ? param : 24;
        } else if (word == QLatin1String("cf")) {
            // Index 0 and indexes beyond the table give the default colour. The lookup happens
            // now, so a later colour table does not affect this run.
            state.look.color = param > 0 && param < m_colors.size() ? m_colors.at(param) : -1;
        } else if (word == QLatin1String("plain")) {
            // Resets the character look only; alignment waits for \pard.
            state.look = RtfRun();
        } else if (word == QLatin1String("pard")) {
            state.alignment = RtfParagraph::Left;
        } else if (word == QLatin1String("ql")) {
            state.alignment = RtfParagraph::Left;
        } else if (word == QLatin1String("qc")) {
            state.alignment = RtfParagraph::Center;
        } else if (word == QLatin1String("qr")) {
            state.alignment = RtfParagraph::Right;
        } else if (word == QLatin1String("uc")) {
            state.unicodeSkip = std::max(0, param);
        } else if (word == QLatin1String("u")) {
            flushBytes(state);
            const int code = param < 0 ? param + 65536 : param;
            if (code >= 0 && code <= 0xFFFF)
                emitText(state, QString(QChar(char16_t(code))));
            m_skipChars = state.unicodeSkip;
        }
    }

    // These words count as destinations only as the first word of a group; elsewhere controlWord
    // ignores them.
    static bool isSkippedDestination(const QString &word)
    {
        static const QStringList skipped = {QStringLiteral("header"), QStringLiteral("footer"),
                                            QStringLiteral("headerl"), QStringLiteral("headerr"),
                                            QStringLiteral("footerl"), QStringLiteral("footerr"),
                                            QStringLiteral("footnote"), QStringLiteral("object"),
                                            QStringLiteral("filetbl"), QStringLiteral("listtable"),
                                            QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
                                            QStringLiteral("xmlnstbl"), QStringLiteral("revtbl")};
        return skipped.contains(word);
    }

    void emitText(const RtfGroupState &state, const QString &text)
    {
        switch (state.destination) {
        case RtfDestination::Skip:
            return;
        case RtfDestination::ColorTable:
            for (QChar c : text) {
                if (c == QLatin1Char(';')) {
                    // An entry without colour words (usually the first) is the default colour.
                    m_colors.append(m_entryHasColor ? ((m_red & 0xFF) << 16) | ((m_green & 0xFF) << 8) | (m_blue & 0xFF)
                                                    : -1);
                    m_red = m_green = m_blue = 0;
                    m_entryHasColor = false;
                }
            }
            return;
        case RtfDestination::FontTable:
            for (QChar c : text) {
                if (c == QLatin1Char(';'))
                    endFontName();
                else if (m_inFontEntry)
                    m_fontName += c;
            }
            return;
        case RtfDestination::Text:
            break;
        }
        QList<RtfRun> &runs = m_doc.paragraphs.last().runs;
        // Neighbouring text of the same look extends the last run, so single characters do not
        // become runs of their own.
        if (runs.isEmpty() || !runs.last().sameLook(state.look)) {
            RtfRun run = state.look;
            run.text = text;
            runs.append(run);
        } else {
            runs.last().text += text;
        }
    }

    // Repeated calls do nothing until the next \f, so ";", a new \f and the closing brace may all
    // call it for one entry.
    void endFontName()
    {
        if (!m_inFontEntry)
            return;
        m_fonts.insert(m_fontNumber, m_fontName.trimmed());
        m_inFontEntry = false;
    }

    // Ignored inside tables and skipped groups. The new paragraph keeps the alignment, since the
    // state is untouched.
    void paragraphBreak(const RtfGroupState &state)
    {
        if (state.destination != RtfDestination::Text)
            return;
        finishParagraph(state);
        m_doc.paragraphs.append(RtfParagraph());
    }

    // The alignment in force at the paragraph's end counts, not the one at its start.
    void finishParagraph(const RtfGroupState &state) { m_doc.paragraphs.last().alignment = state.alignment; }

    // Decodes the gathered bytes in one piece and emits them with the given state.
    void flushBytes(const RtfGroupState &state)
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = m_bytes;
        m_bytes.clear();
        emitText(state, decode(bytes));
    }

    // Page 0 means that no \ansicpg was seen. Other pages are looked up by name, such as
    // "windows-1252"; if Qt has no such decoder, each byte becomes the Latin-1 character of its
    // value.
    QString decode(const QByteArray &bytes) const
    {
        if (m_codePage == 0 || m_codePage == 936)
            return gbkToUnicodeReplacing(bytes);
        const QByteArray name = "windows-" + QByteArray::number(m_codePage);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
        return QString::fromLatin1(bytes);
    }

    const QString m_src;
    const bool m_highBytes;
    qsizetype m_pos = 0;
    bool m_groupStart = false;
    int m_skipChars = 0;
    int m_codePage = 0;
    QByteArray m_bytes;
    // By \cf index: 0xRRGGBB, or -1 for the default colour.
    QList<int> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_entryHasColor = false;
    QHash<int, QString> m_fonts;
    int m_fontNumber = 0;
    QString m_fontName;
    bool m_inFontEntry = false;
    RtfDocument m_doc;
};

// Makes one paragraph for each line. An empty line gives a paragraph without runs, and so does an
// empty text.
RtfDocument rtfPlainDocument(const QString &text)
{
    RtfDocument doc;
    doc.plain = true;
    QString normal = text;
    // Pairs must go first; replacing the single "\r" before them would turn each "\r\n" into two
    // line ends.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &line : normal.split(QLatin1Char('\n'))) {
        RtfParagraph paragraph;
        if (!line.isEmpty()) {
            RtfRun run;
            run.text = line;
            paragraph.runs.append(run);
        }
        doc.paragraphs.append(paragraph);
    }
    return doc;
}

bool rtfBegins(const QString &text)
{
    return text.startsWith(QLatin1String("{\\rtf"));
}

} // namespace

namespace RtfReader {

RtfDocument read(const QString &text)
{
    if (!rtfBegins(text))
        return rtfPlainDocument(text);
    return RtfParser(text, false).run();
}

RtfDocument read(const QByteArray &bytes)
{
    // Latin-1 maps each byte to the character of the same value, so the parser can turn the
    // characters back into the bytes unchanged.
    const QString latin = QString::fromLatin1(bytes);
    if (!rtfBegins(latin))
        return rtfPlainDocument(gbkToUnicodeReplacing(bytes));
    return RtfParser(latin, true).run();
}

} // namespace RtfReader
