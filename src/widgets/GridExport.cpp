#include "widgets/GridExport.h"

#include "core/TextConstants.h"
#include "core/TrappedError.h"
#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/Gbk.h"
#include "common/PublicFunction_Bas.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"
#include "platform/excel/XlsxWriter.h"
#include "platform/spread/SheetView.h"
#include "widgets/CommonDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace PublicFunction_Bas {

namespace {

using spread::CellType;
using spread::SheetModel;


// The rows and columns an export holds: 1 to the last with data, hidden ones left out.
struct ExportArea
{
    QList<int> rows;
    QList<int> cols;
};

ExportArea exportArea(const SheetModel &sheet)
{
    ExportArea area;
    for (int row = 1; row <= sheet.lastDataRow(); ++row) {
        if (!sheet.isRowHidden(row))
            area.rows << row;
    }
    for (int col = 1; col <= sheet.lastDataCol(); ++col) {
        if (!sheet.isColHidden(col))
            area.cols << col;
    }
    return area;
}

// Colour 24 of the classic spreadsheet palette: the fill of every exported header row.
const QColor kHeaderFill(0xCC, 0xCC, 0xFF);

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(NativePath(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

bool exportHtml(const SheetModel &sheet, const QString &path)
{
    const ExportArea area = exportArea(sheet);
    QString html = QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                  "charset=utf-8\">\r\n</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\">\r\n");
    for (int row : area.rows) {
        html += QStringLiteral("<tr>");
        for (int col : area.cols) {
            const spread::SheetRange span = sheet.spanAt(col, row);
            if (span.col != col || span.row != row)
                continue; // covered by the span's first cell
            html += QStringLiteral("<td");
            // The span counts only the exported rows and columns it covers.
            const auto covered = [](const QList<int> &list, int first, int last) {
                return int(std::count_if(list.cbegin(), list.cend(), [&](int n) { return n >= first && n <= last; }));
            };
            const int colSpan = covered(area.cols, span.col, span.lastCol());
            const int rowSpan = covered(area.rows, span.row, span.lastRow());
            if (colSpan > 1)
                html += QStringLiteral(" colspan=\"%1\"").arg(colSpan);
            if (rowSpan > 1)
                html += QStringLiteral(" rowspan=\"%1\"").arg(rowSpan);
            html += QLatin1Char('>') + sheet.text(col, row).toHtmlEscaped() + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\r\n");
    }
    html += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    return writeFile(path, html.toUtf8());
}

bool exportText(const SheetModel &sheet, const QString &path)
{
    const ExportArea area = exportArea(sheet);
    QString text;
    for (int row : area.rows) {
        QStringList cells;
        for (int col : area.cols)
            cells << sheet.text(col, row);
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\r');
    }
    try {
        return writeFile(path, unicodeToGbk(text));
    } catch (const TrappedError &) {
        return false; // a character the code page lacks
    }
}

bool exportXml(const SheetModel &sheet, const QString &path)
{
    const ExportArea area = exportArea(sheet);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Sheet"));
    for (int row : area.rows) {
        xml.writeStartElement(QStringLiteral("Row"));
        xml.writeAttribute(QStringLiteral("number"), QString::number(row));
        for (int col : area.cols) {
            xml.writeStartElement(QStringLiteral("Cell"));
            xml.writeAttribute(QStringLiteral("column"), QString::number(col));
            xml.writeCharacters(sheet.text(col, row));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && writeFile(path, bytes);
}

// A cell as a workbook value: number, date and check-box cells typed; any other cell keeps the type
// of the value it holds (a number or date read from a record stays one), else goes out as its text.
QVariant workbookValue(const SheetModel &sheet, int col, int row)
{
    switch (sheet.cellType(col, row)) {
    case CellType::Number:
    case CellType::Date:
        return sheet.value(col, row);
    case CellType::CheckBox:
        return sheet.value(col, row).isNull() ? QVariant() : QVariant(sheet.value(col, row).toInt() != 0);
    default: {
        const QVariant held = sheet.value(col, row);
        switch (held.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::Bool:
            return held;
        default:
            break;
        }
        const QString text = sheet.text(col, row);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    }
}

// The grid's column headings over the exported columns, when its column headers are shown and at
// least one of them has a text of its own (captions, not the column letters); empty otherwise. A
// column without a heading of its own gets an empty one.
QStringList columnHeadings(const SheetModel &sheet, const QList<int> &cols)
{
    if (!sheet.settings().colHeadersShown)
        return {};
    QStringList headings;
    bool any = false;
    for (int col : cols) {
        const bool own = !sheet.storedValue(col, 0).isNull();
        any = any || own;
        headings << (own ? sheet.text(col, 0) : QString());
    }
    return any ? headings : QStringList();
}

// Where the sheet heads its columns with their own texts, a shown column with a heading is exported
// under it even when no row holds a value there.
void withHeadedColumns(const SheetModel &sheet, ExportArea &area)
{
    if (!sheet.settings().colHeadersShown)
        return;
    int lastHeaded = 0;
    for (int col = sheet.lastDataCol() + 1; col <= sheet.maxCols(); ++col) {
        if (!sheet.isColHidden(col) && !sheet.storedValue(col, 0).isNull())
            lastHeaded = col;
    }
    for (int col = sheet.lastDataCol() + 1; col <= lastHeaded; ++col) {
        if (!sheet.isColHidden(col))
            area.cols << col;
    }
}

// Appends one line to the export log (GBK, CR LF); a log that cannot be written is skipped.
void writeExportLog(const QString &logFile, const QString &path, const QString &outcome)
{
    QFile file(NativePath(logFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                         QLatin1Char('\t') + path + QLatin1Char('\t') + outcome + kCrLf;
    try {
        file.write(unicodeToGbk(line));
    } catch (const TrappedError &) {
        file.write(line.toUtf8());
    }
}

// The grid's Excel export: one sheet named sheetName, the column headings (see columnHeadings) as
// its header row; the outcome goes to the log when one is given.
bool exportExcel(const SheetModel &sheet, const QString &path, const QString &sheetName,
                 const QString &logFile = QString())
{
    ExportArea area = exportArea(sheet);
    withHeadedColumns(sheet, area);
    excel::XlsxWriter writer;
    writer.setHeaderFill(kHeaderFill);
    bool ok = writer.open(NativePath(path)) && writer.addSheet(sheetName);
    if (const QStringList headings = columnHeadings(sheet, area.cols); ok && !headings.isEmpty())
        ok = writer.writeHeaderRow(headings);
    for (int i = 0; ok && i < area.rows.size(); ++i) {
        QVariantList values;
        for (int col : area.cols)
            values << workbookValue(sheet, col, area.rows.at(i));
        ok = writer.writeRow(values);
    }
    ok = writer.close() && ok;
    if (!logFile.isEmpty())
        writeExportLog(logFile, path, ok ? QStringLiteral("OK") : writer.errorString());
    return ok;
}

QString kindExtension(qint16 kind)
{
    switch (kind) {
    case GridExportHtml:
        return QStringLiteral(".htm");
    case GridExportText:
        return QStringLiteral(".txt");
    case GridExportXml:
        return QStringLiteral(".XML");
    case GridExportExcel:
        return QStringLiteral(".xlsx");
    default:
        return QString();
    }
}

// A time-stamp name in `folder` that no other file has, taken by creating the file empty: two
// exports in one second (two mail windows, two programs sharing the folder) get two files, and
// neither one's clean-up removes the other's.
QString newStampedFile(const QString &folder, const QString &extension)
{
    const QString stamp = folder + NowStamp();
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = stamp + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + extension;
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        if (!file.exists())
            break; // the folder takes no file at all: the export reports that
    }
    return stamp + extension;
}

// The path an export writes: trimmed, the temporary folder for none, a time-stamp name in a
// folder, the kind's extension when the path has none (5 characters or fewer after its first ".").
QString exportPath(const QString &path, qint16 kind)
{
    QString result = path.isEmpty() ? SysInfo->TempPath() : path.trimmed();
    if (result.endsWith(QLatin1Char('\\')) || result.endsWith(QLatin1Char('/')))
        return newStampedFile(result, kindExtension(kind));
    const bool hasExtension = result.size() - (result.indexOf(QLatin1Char('.')) + 1) <= 5;
    if (!hasExtension)
        result += kindExtension(kind);
    return result;
}

const QString kRefusedValueMessage = QStringLiteral(
    "数据格式有误，请核实【日期格式】的栏目的值是否正确。同过栏目的排序可以方便的检查到。");

// The record set's position, to come back to after reading every record.
class PositionKeeper
{
public:
    explicit PositionKeeper(ado::Recordset &rs) : m_rs(rs)
    {
        if (rs.Eof())
            m_place = AtEof;
        else if (rs.Bof())
            m_place = AtBof;
        else
            m_bookmark = rs.Bookmark();
    }
    void restore()
    {
        switch (m_place) {
        case AtRecord:
            m_rs.setBookmark(m_bookmark);
            break;
        case AtEof:
            m_rs.MoveLast();
            m_rs.MoveNext();
            break;
        case AtBof:
            m_rs.MoveFirst();
            m_rs.MovePrevious();
            break;
        }
    }

private:
    enum Place { AtRecord, AtBof, AtEof };
    ado::Recordset &m_rs;
    Place m_place = AtRecord;
    QVariant m_bookmark;
};

} // namespace

QString ExportSpreadToFile(const spread::SheetView &grid, qint16 kind, QString &path, const QString &logFile)
{
    path = exportPath(path, kind);
    const SheetModel &sheet = *grid.sheet();
    bool exported = false;
    switch (kind) {
    case GridExportHtml:
        exported = exportHtml(sheet, path);
        break;
    case GridExportText:
        exported = exportText(sheet, path);
        break;
    case GridExportXml:
        exported = exportXml(sheet, path);
        break;
    case GridExportExcel:
        exported = exportExcel(sheet, path, QString::number(sheet.settings().sheetNumber));
        break;
    default:
        break;
    }
    if (!logFile.isEmpty())
        writeExportLog(logFile, path, exported ? QStringLiteral("OK") : QStringLiteral("failed"));
    if (exported)
        return path;
    ShowMsg(QStringLiteral("导出文件出错."), 48, QStringLiteral("Save File Error"));
    return QString();
}

bool ExportToExcel(const ado::RecordsetPtr &recordSet, const QString &fileName, const TTable_Cls *table)
{
    try {
        const qint16 n = qint16(recordSet->Fields().Count());
        QStringList captions;
        for (int i = 0; i < n; ++i) {
            const QString name = recordSet->Field(i).Name();
            captions << (table ? table->Fields_().Item(name)->cViewName_str() : name);
        }
        QList<QVariantList> records;
        if (recordSet->RecordCount() > 0) {
            PositionKeeper position(*recordSet);
            recordSet->MoveFirst();
            const QList<QVariantList> byField = recordSet->GetRows();
            position.restore();
            records = TransposeArray(byField);
        }

        excel::XlsxWriter writer;
        writer.setHeaderFill(kHeaderFill);
        if (!writer.open(NativePath(fileName)) || !writer.addSheet(QStringLiteral("Sheet1")) ||
            !writer.writeHeaderRow(captions))
            throw TrappedError::runtime(75, writer.errorString());
        for (const QVariantList &record : records) {
            if (!writer.writeRow(record)) {
                // A value the workbook refuses: the rows before it alone would pass for the export.
                ShowMsg(kRefusedValueMessage, 16, QString());
                writer.close();
                QFile::remove(NativePath(fileName));
                return false;
            }
        }
        if (!writer.close())
            throw TrappedError::runtime(75, writer.errorString());
        return true;
    } catch (const TrappedError &error) {
        LogError(error, QStringLiteral("in [ExportExcelErr]"), 2);
    } catch (const std::exception &error) {
        LogError(TrappedError::runtime(5, QString::fromLocal8Bit(error.what())), QStringLiteral("in [ExportExcelErr]"), 2);
    }
    return false;
}

void ExportSheetToExcelFile(QFileDialog &dialog, const spread::SheetView &grid)
{
    dialog.setWindowTitle(QStringLiteral("保存为新的Excel文件 "));
    dialog.setNameFilter(QStringLiteral("New Excel file (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    try {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString fileName = dialog.selectedFiles().constFirst();
        if (fileName.isEmpty())
            return;
        const SheetModel &sheet = *grid.sheet();
        const QString logFile = SysInfo_cls::AppPath() + QStringLiteral("/log.txt");
        if (!exportExcel(sheet, fileName, QString::number(sheet.settings().sheetNumber), logFile))
            return;
        if (ShowMsg(QStringLiteral("文件已经导出到[") + fileName + QStringLiteral("].") + kCrLf +
                        QStringLiteral("是否查看？"),
                    4 + 32, QStringLiteral("数据导出")) == 6)
            OpenPathOrUrl(fileName, QString());
    } catch (...) {
        // every failure ends the export silently
    }
}

namespace {

// The save dialog's filters, in the order of their numbers 1 to 4.
enum RecordsExportFilter { RecordsFilterExcel = 1, RecordsFilterHtml, RecordsFilterText, RecordsFilterXml };

// The text export's log: the export's file name with its last three characters made "log".
QString recordsExportLog(const QString &file, bool besideFile)
{
    const QFileInfo info(file);
    QString name = info.fileName();
    name.chop(3);
    name += QStringLiteral("log");
    return besideFile ? info.dir().filePath(name) : QDir::current().filePath(name);
}

} // namespace

void ExportRecordsToFile(const RecordsExportSource &source)
{
    const QString failed = QStringLiteral("导出文件出错.");
    CommonDialogs::SaveFileRequest request;
    request.owner = source.owner;
    request.filters = QStringList{QStringLiteral("Excel (*.xlsx)"), QStringLiteral("HTML (*.htm *.html)"),
                                  QStringLiteral("Text (*.txt)"), QStringLiteral("XML (*.xml)")};
    request.filterIndex = RecordsFilterExcel;
    request.confirmOverwrite = true;
    try {
        const CommonDialogs::FileChoice choice = CommonDialogs::chooseSaveFile(request);
        if (choice.cancelled() || !source.grid)
            return;
        QString file = choice.fileName;
        bool exported = false;
        const bool gridKind = choice.filterIndex == RecordsFilterHtml || choice.filterIndex == RecordsFilterText
                              || choice.filterIndex == RecordsFilterXml
                              || (choice.filterIndex == RecordsFilterExcel && source.excelFromGrid);
        if (gridKind && !source.gridPageNote.isEmpty()
            && ShowMsgOver(source.owner, source.gridPageNote, 1 + MsgInformation) != MessageHandler::IdOk)
            return;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            switch (choice.filterIndex) {
            case RecordsFilterExcel:
                if (source.excelFromGrid) {
                    exported = !ExportSpreadToFile(*source.grid, GridExportExcel, file).isEmpty();
                    break;
                }
                // A window that has read nothing has no records to write.
                if (source.everyRecord) {
                    const ado::RecordsetPtr every = source.everyRecord();
                    exported = every && ExportToExcel(every, file, source.table);
                    if (source.written)
                        source.written();
                } else {
                    exported = source.records && ExportToExcel(source.records, file, source.table);
                }
                if (!exported)
                    ShowMsg(failed, 48, QStringLiteral("Save File Error"));
                break;
            case RecordsFilterHtml:
                exported = !ExportSpreadToFile(*source.grid, GridExportHtml, file).isEmpty();
                break;
            case RecordsFilterText:
                exported = !ExportSpreadToFile(*source.grid, GridExportText, file,
                                               recordsExportLog(choice.fileName, source.logBesideFile))
                                .isEmpty();
                break;
            case RecordsFilterXml:
                exported = !ExportSpreadToFile(*source.grid, GridExportXml, file).isEmpty();
                break;
            default:
                return;
            }
        }
        // The grid's own exports tell their failure themselves.
        if (!exported)
            return;
        if (ShowMsg(QStringLiteral("文件已经导出到[") + file + QStringLiteral("].\r\n是否查看？"), MsgYesNo + 32,
                    QStringLiteral("数据导出"))
            == MessageHandler::IdYes)
            OpenPathOrUrl(file);
    } catch (const TrappedError &) {
        // every other failure ends the export without a message
    } catch (const std::exception &) {
    }
}

} // namespace PublicFunction_Bas
