/*
 * Runs pdfinfo and then pdftotext on a PDF and gathers their output, so a test can check the
 * content of a file and not just that it exists.
 */
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

// What poppler's tools read back from a PDF file: its page count and each page's text. Null when
// the tools are missing.
struct PdfReadBack
{
    // Stays -1 when pdfinfo prints no "Pages:" line, as for a file it cannot read.
    int pages = -1;
    QStringList pageTexts;
};

inline std::optional<PdfReadBack> readPdf(const QString &path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return std::nullopt;
    PdfReadBack back;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(-1);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    back.pages = m.hasMatch() ? m.captured(1).toInt() : -1;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    text.waitForFinished(-1);
    // pdftotext ends each page with a form feed, so the split leaves an empty last entry: two
    // pages give three strings.
    back.pageTexts = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    return back;
}
