#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace excel {

// A cell holding an error value, such as "#DIV/0!" or "#N/A".
struct CellError
{
    QString code;
    bool operator==(const CellError &other) const { return code == other.code; }
};

// A block of merged cells, 0-based and inclusive.
struct CellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    bool operator==(const CellRange &other) const = default;
};

// One sheet as read: rows x columns from the top-left cell (A1) to the last used row and column,
// every row as long as the longest. An empty cell is a null QVariant.
struct SheetData
{
    QString name;
    QList<QVariantList> rows;
    QList<CellRange> merged; // xlsx only; the legacy format reader does not report merges

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return rows.isEmpty() ? 0 : int(rows.first().size()); }
    // Null outside the sheet's used block.
    QVariant value(int row, int column) const;
};

// Reads the sheets of an xlsx workbook or of a legacy xls workbook (the kind is told from the
// file's content, not its name).
//
// Values, for both kinds:
//   text                                QString
//   number                              double
//   date (by the cell's number format)  QDate when the format shows only a date, QTime when it
//                                       shows only a time, QDateTime when it shows both
//   boolean                             bool (xlsx; the legacy reader reports booleans as numbers)
//   error                               excel::CellError (xlsx; legacy error cells read as empty)
//   empty cell                          null QVariant
// Formula cells give the result the file holds for them.
class WorkbookReader
{
public:
    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader &) = delete;
    WorkbookReader &operator=(const WorkbookReader &) = delete;

    // Opens the workbook and reads its sheet list. False (with errorString()) when the file
    // cannot be read or is not a workbook of either kind.
    bool open(const QString &path);
    void close();

    // Sheet names in the workbook's order.
    QStringList sheetNames() const;

    // Reads one sheet, by 0-based position or by name (compared without regard to case).
    bool readSheet(int index, SheetData *out);
    bool readSheet(const QString &name, SheetData *out);

    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace excel

Q_DECLARE_METATYPE(excel::CellError)
