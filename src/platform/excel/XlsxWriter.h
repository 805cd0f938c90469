#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace excel {

// Writes an xlsx workbook: named sheets, values with their types, a bold header row with a fill
// colour, and column widths fitted to what was written.
//
// Values and the cells they give:
//   null / invalid QVariant                 empty cell
//   QString (and anything else convertible) text, never a formula, even when it starts with "="
//   integer and floating-point types        number (NaN and infinities, which a cell cannot hold,
//                                           are written as their text)
//   bool                                    boolean
//   QDate                                   date, shown "yyyy-mm-dd"
//   QDateTime                               date and time, shown "yyyy-mm-dd hh:mm:ss"
//   QTime                                   time, shown "hh:mm:ss"
//   QByteArray                              empty cell (binary data has no cell form)
// Texts longer than a cell holds (32,767 characters) are cut to that length.
//
// Usage: open(), addSheet(), writeHeaderRow() / writeRow() / writeCell(), close(). Every call
// returns false once something has failed, and errorString() says what. The file is written by
// close(), so a path that cannot be written is reported there; it appears only when complete,
// and a failed workbook leaves nothing behind (an earlier file of that name is then kept). A
// writer destroyed while still open discards its workbook.
class XlsxWriter
{
public:
    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Starts a new workbook that close() saves as path (an existing file is replaced).
    bool open(const QString &path);
    bool isOpen() const;

    // Adds a sheet and makes it the current one; writing starts again at its first row. An empty
    // name gives "Sheet1", "Sheet2", ... A name the format refuses (more than 31 characters, one
    // of []:*?/\ , or already used, compared without regard to case) fails.
    bool addSheet(const QString &name = QString());

    // The fill of header rows written from now on; the default is the classic palette's
    // colour 24 (#CCCCFF).
    void setHeaderFill(const QColor &fill);
    QColor headerFill() const;

    // Writes captions at the current row of the current sheet, bold on the header fill, and
    // moves to the next row. Adds a sheet first when there is none yet.
    bool writeHeaderRow(const QStringList &captions);
    // Writes values from the first column of the current row and moves to the next row.
    // Adds a sheet first when there is none yet.
    bool writeRow(const QVariantList &values);
    // Writes one value at row, column (0-based) of the current sheet; the current row is not
    // moved. Adds a sheet first when there is none yet.
    bool writeCell(int row, int column, const QVariant &value);

    // The 0-based row that the next writeHeaderRow() / writeRow() writes.
    int currentRow() const;

    // Fits the column widths, saves the workbook and ends it. False when the workbook could not
    // be saved or an earlier call failed; no file is then written.
    bool close();

    // What went wrong in the last failing call; empty when nothing failed.
    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace excel
