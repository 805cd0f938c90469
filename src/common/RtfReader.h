#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A small reader of rich text (RTF): paragraphs of formatted runs. It knows the groups, paragraph
// and line breaks, tabs, bold, italic, underline, sizes, colours of the colour table, fonts of the
// font table, paragraph alignment, code-page escapes in the document's ANSI code page (GBK when
// the page is 936 or not given) and Unicode escapes; other destinations and pictures are skipped.
// Text that does not begin "{\rtf" is plain text. Unbalanced braces raise TrappedError 321.

struct RtfRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24; // \fs: the size in half points
    int color = -1;      // 0xRRGGBB from the colour table; -1 the default colour
    QString font;        // the font table's name; empty when none was named

    bool sameLook(const RtfRun &other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline
               && halfPoints == other.halfPoints && color == other.color && font == other.font;
    }
};

struct RtfParagraph
{
    enum Alignment { Left = 0, Center = 1, Right = 2 };
    Alignment alignment = Left;
    QList<RtfRun> runs;

    QString text() const;
};

struct RtfDocument
{
    bool plain = false; // the input was plain text
    QList<RtfParagraph> paragraphs;

    // The paragraphs' texts joined by "\n".
    QString text() const;
};

namespace RtfReader {

// A text held in a string (characters beyond 7 bits stand for themselves).
RtfDocument read(const QString &text);
// The bytes of a file: beyond 7 bits they are in the document's code page, and plain text is GBK.
RtfDocument read(const QByteArray &bytes);

} // namespace RtfReader
