/*
 * Converts header and footer lines of three parts to one code string and back. write emits the
 * parts through partPieces; read walks the string once, keeping a current row, column and font,
 * and puts each piece into the cell they point at. An alignment code copies the current font into
 * its part, so the font pieces have to stand before it. That font state belongs to the caller and
 * outlives the call.
 */
#include "widgets/PrintHeaderCode.h"

namespace PrintHeaderCode {

namespace {

QString headerCodeFlag(const char *code, bool on)
{
    return QString::fromLatin1(code) + (on ? QLatin1Char('1') : QLatin1Char('0'));
}

} // namespace

QString partPieces(const PrintHeaderPart &part, int index)
{
    // For a centred bold "Total" in Arial 10.5 the result is
    // /fn"Arial"/fz"10.5"/fb1/fi0/fu0/fk0/cTotal.
    QString out = QStringLiteral("/fn\"") + part.font.name + QStringLiteral("\"/fz\"")
                  + QString::number(part.font.size, 'g', 15) + QLatin1Char('"');
    // Flags that are off are written too, because the reader carries its state along: without /fb0
    // a part would inherit bold from the part before it.
    out += headerCodeFlag("/fb", part.font.bold) + headerCodeFlag("/fi", part.font.italic)
           + headerCodeFlag("/fu", part.font.underline) + headerCodeFlag("/fk", part.font.strikeOut);
    static const char *const alignments[] = {"/l", "/c", "/r"};
    if (index >= 0 && index < 3)
        out += QString::fromLatin1(alignments[index]);
    out += part.pageNumber ? QStringLiteral("/p") : part.text;
    return out;
}

QString write(const QList<PrintHeaderLine> &lines)
{
    // Only empty lines at the end are cut. With lines used, empty, used, empty, three are written,
    // and the second is a bare "/n" that keeps the third in its place.
    qsizetype used = lines.size();
    while (used > 0 && lines.at(used - 1).isEmpty())
        --used;
    QString out;
    for (qsizetype row = 0; row < used; ++row) {
        for (int i = 0; i < 3; ++i)
            if (!lines.at(row).parts[i].isEmpty())
                out += partPieces(lines.at(row).parts[i], i);
        out += QStringLiteral("/n");
    }
    return out;
}

ReadResult read(const QString &text, PrintHeaderFont &state, int maxLines)
{
    ReadResult result;
    const qsizetype n = text.size();
    int row = 0;
    int column = 0;
    bool afterText = false; // a text run next to another belongs to the same text, as printed
    // Lines are added when a piece needs them, so a closing "/n" creates no extra line. The append
    // may move the list's storage, so a returned pointer holds only until the next call.
    const auto cell = [&]() -> PrintHeaderPart * {
        if (row >= maxLines)
            return nullptr;
        while (result.lines.size() <= row)
            result.lines.append(PrintHeaderLine());
        return &result.lines[row].parts[column];
    };
    const auto addText = [&](qsizetype from) {
        // The search starts one past from, so a "/" that starts no code stays in its run and the
        // reader always advances. "a/b" is read as "a" and "/b", which are joined again.
        qsizetype next = text.indexOf(QLatin1Char('/'), from + 1);
        if (next < 0)
            next = n;
        if (PrintHeaderPart *part = cell()) {
            const QString run = text.mid(from, next - from);
            // After a code the run replaces what the part held: "x/fb1y" leaves "y".
            part->text = afterText ? part->text + run : run;
            part->pageNumber = false;
        }
        afterText = true;
        return next;
    };
    // The quoted argument of /fn or /fz at i; false when the quote does not close.
    const auto quoted = [&](qsizetype i, QString &arg, qsizetype &after) {
        // The argument starts at i + 4, behind the slash, two letters and the opening quote. For
        // /fz"10.5" at 0 the closing quote is at 8, the argument is 4 characters long and reading
        // resumes at 9.
        const qsizetype close = text.indexOf(QLatin1Char('"'), i + 4);
        if (close < 0)
            return false;
        arg = text.mid(i + 4, close - i - 4);
        after = close + 1;
        return true;
    };

    qsizetype i = 0;
    while (i < n) {
        if (text[i] != QLatin1Char('/')) {
            i = addText(i);
            continue;
        }
        // A missing character becomes a null QChar, which matches no code, so a lone "/" at the
        // end is kept as text.
        const QChar key = i + 1 < n ? text[i + 1] : QChar();
        const QChar sub = i + 2 < n ? text[i + 2] : QChar();
        bool wasText = false;
        if (key == QLatin1Char('n')) {
            // Only the row moves; text that follows without an alignment code goes into the same
            // column of the new line.
            ++row;
            i += 2;
        } else if (key == QLatin1Char('l') || key == QLatin1Char('c') || key == QLatin1Char('r')) {
            column = key == QLatin1Char('l') ? 0 : key == QLatin1Char('c') ? 1 : 2;
            if (PrintHeaderPart *part = cell())
                part->font = state;
            i += 2;
        } else if (key == QLatin1Char('p')) {
            if (PrintHeaderPart *part = cell()) {
                part->pageNumber = true;
                part->text.clear();
            }
            i += 2;
        } else if (key == QLatin1Char('f') && (sub == QLatin1Char('n') || sub == QLatin1Char('z')) && i + 3 < n
                   && text[i + 3] == QLatin1Char('"')) {
            QString arg;
            qsizetype after = 0;
            if (!quoted(i, arg, after)) {
                result.error = sub == QLatin1Char('n') ? QStringLiteral("Error parsing FONT NAME")
                                                       : QStringLiteral("Error parsing FONT SIZE");
                return result;
            }
            if (sub == QLatin1Char('n')) {
                state.name = arg;
            } else {
                bool ok = false;
                const double size = arg.trimmed().toDouble(&ok);
                if (ok && size > 0)
                    state.size = size; // a size that is no number leaves the size, as printing does
            }
            i = after;
        } else if (key == QLatin1Char('f')
                   && (sub == QLatin1Char('b') || sub == QLatin1Char('i') || sub == QLatin1Char('u')
                       || sub == QLatin1Char('k'))
                   && i + 3 < n) {
            // Any character but "0" switches the style on, and that character is consumed with the
            // code.
            const bool on = text[i + 3] != QLatin1Char('0');
            (sub == QLatin1Char('b')   ? state.bold
             : sub == QLatin1Char('i') ? state.italic
             : sub == QLatin1Char('u') ? state.underline
                                       : state.strikeOut) = on;
            i += 4;
        } else {
            i = addText(i);
            wasText = true;
        }
        // Plain runs skip this line through continue, so afterText stays true until a code is
        // read.
        afterText = wasText;
    }
    return result;
}

} // namespace PrintHeaderCode
