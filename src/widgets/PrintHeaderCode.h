#pragma once

// The header and footer text of a sheet's printout as the header editor writes and reads it: per
// line, for each used part (left, centre, right) the six font pieces /fn"name" /fz"size" /fb /fi /fu
// /fk, the part's /l /c /r, then its text or /p (the page number); "/n" ends each line. The printer
// reads the same text (spread::SheetPrintSettings), so a "/" that starts no code is text here too.
// There is no colour piece.

#include <QList>
#include <QString>

#include <array>

// The font of a part, and the reader's font state carried from one piece (and one reading) to the
// next.
struct PrintHeaderFont
{
    QString name;
    double size = 0; // points; 0: none given
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    friend bool operator==(const PrintHeaderFont &, const PrintHeaderFont &) = default;
};

struct PrintHeaderPart
{
    PrintHeaderFont font;
    QString text;
    bool pageNumber = false;

    bool isEmpty() const { return !pageNumber && text.isEmpty(); }
    friend bool operator==(const PrintHeaderPart &, const PrintHeaderPart &) = default;
};

struct PrintHeaderLine
{
    std::array<PrintHeaderPart, 3> parts; // left, centre, right

    bool isEmpty() const { return parts[0].isEmpty() && parts[1].isEmpty() && parts[2].isEmpty(); }
    friend bool operator==(const PrintHeaderLine &, const PrintHeaderLine &) = default;
};

namespace PrintHeaderCode {

// The pieces of one part: its six font pieces, the alignment piece of part 0, 1 or 2 (none for
// another index), then "/p" or its text.
QString partPieces(const PrintHeaderPart &part, int index);
// The text of the lines, down to the last used one; the empty text when none is used.
QString write(const QList<PrintHeaderLine> &lines);

struct ReadResult
{
    QList<PrintHeaderLine> lines; // as far as the text was read
    QString error;                // "Error parsing TEXT" / "... FONT NAME" / "... FONT SIZE"; empty when read whole
};
// Reads a text into lines (at most maxLines; later lines are dropped). Each /l /c /r part takes the
// font state; font pieces change the state, which the caller keeps between readings. A name or
// size whose closing quote is missing stops the reading with its error; what was read stays.
ReadResult read(const QString &text, PrintHeaderFont &state, int maxLines = 9);

} // namespace PrintHeaderCode
