// The import of the Excel import window: the checked sheet's rows go into the chosen ledger, every
// row or none. All values are converted for their columns before anything is written, so a bad cell
// anywhere stops the import before the database is touched; the rows are then written in one
// transaction, so a row the database refuses takes the others back with it.

#include "records/excel/Frm_DataInput.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "controls/QvPressBar.h"
#include "core/TextConstants.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/StoredFileOpener.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "rights/RowLimits.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/ReadScope.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/spread/SheetView.h"

#include <QApplication>
#include <QBitArray>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {


// The value a cell gives its field: blanks at the ends removed, then every line break.
QString cellValueText(const QString &cell)
{
    QString text = vb::Trim(cell);
    // Most cells hold no line break: they are not copied.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.remove(QLatin1Char('\n'));
        text.remove(QLatin1Char('\r'));
    }
    return text;
}

QString errorEntry(qint32 row, const QString &lines)
{
    return QStringLiteral("[插入数据错误]: 行号 [") + QString::number(row) + QStringLiteral("]") + kCrLf + lines;
}

// One line of an error entry: what went wrong in the user's words, then the place.
QString errorLine(const QString &explanation, const QString &place)
{
    return explanation + place + kCrLf;
}

// The number of the record-set layer's error for a value its column cannot hold.
qint32 valueNotStorable()
{
    static const qint32 number =
        ado::objectError(ado::ObjectFault::ValueNotStorable, ado::cursorEngineSource()).Number;
    return number;
}

// Why a cell's text cannot go into a column of the type: the record-set layer's own words say
// nothing to the user.
QString notStorableText(qint16 type, const QString &text)
{
    switch (type) {
    case -6:
        return QStringLiteral("该栏目由数据库自动编号，不能导入");
    case 0:
    case -1:
        if (type == 0 && vb::IsNumeric(text) && vb::CDbl(text) != std::trunc(vb::CDbl(text)))
            return QLatin1Char('[') + text + QStringLiteral("]不是整数，该栏目只能存入整数");
        return QLatin1Char('[') + text +
               (vb::IsNumeric(text) ? QStringLiteral("]超出该栏目的数字范围") : QStringLiteral("]不是数字"));
    case -5:
        return QLatin1Char('[') + text + QStringLiteral("]不是日期");
    case -2:
        return QLatin1Char('[') + text + QStringLiteral("]超出该栏目的长度");
    default:
        return QLatin1Char('[') + text + QStringLiteral("]不能存入该栏目");
    }
}

// The first failed rows, each with the place (and the reason) of its failure, for the message.
constexpr qsizetype kNamedFailures = 10;

template <typename Run>
void noteFailure(Run &run, qint32 row, const QString &place)
{
    if (run.failures.size() < kNamedFailures)
        run.failures << QStringLiteral("行号 [") + QString::number(row) + QStringLiteral("]") + place;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether `name` stands in `text` at `at` as a whole name (no letter, digit or "_" beside it).
bool nameStandsAt(const QString &text, qsizetype at, const QString &name)
{
    const qsizetype end = at + name.size();
    return !name.isEmpty() && end <= text.size() &&
           QStringView(text).mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
           (at == 0 || !isNameChar(text.at(at - 1))) && (end >= text.size() || !isNameChar(text.at(end)));
}

// Where `name` first stands in `text` as a whole name, or -1.
qsizetype namePosition(const QString &text, const QString &name)
{
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        if (nameStandsAt(text, at, name))
            return at;
    }
    return -1;
}

// Where the engines' own messages name the column of a refused row: "UNIQUE constraint failed:
// table.col" and "NOT NULL constraint failed: table.col" of the file database, "Key (col)=" and
// 'column "col"' of the server database. Each position is where a column name begins.
QList<qsizetype> engineColumnPositions(const QString &failure)
{
    static const QRegularExpression forms(
        QStringLiteral(R"((?:UNIQUE|NOT NULL) constraint failed: [^.\s]+\.|Key \("?|column ")"));
    QList<qsizetype> positions;
    for (QRegularExpressionMatchIterator it = forms.globalMatch(failure); it.hasNext();)
        positions << it.next().capturedEnd();
    return positions;
}

// Keeps the window's controls disabled and the window open while the import runs; events are
// processed meanwhile so that the progress bar moves.
class ImportRunning
{
public:
    ImportRunning(bool &running, const QList<QWidget *> &controls) : m_running(running), m_was(running)
    {
        m_running = true;
        for (QWidget *control : controls) {
            if (control->isEnabled()) {
                control->setEnabled(false);
                m_disabled << control;
            }
        }
    }
    ~ImportRunning()
    {
        for (QWidget *control : std::as_const(m_disabled))
            control->setEnabled(true);
        m_running = m_was;
    }
    ImportRunning(const ImportRunning &) = delete;
    ImportRunning &operator=(const ImportRunning &) = delete;

private:
    bool &m_running;
    bool m_was;
    QList<QWidget *> m_disabled;
};

// The controls that stay disabled while an import runs: every button, the ledger list and the sheets.
QList<QWidget *> importControls(const Frm_DataInput &window)
{
    return {window.Fr1,        window.QvBut_Excel, window.QvBut_Exmple,
            window.fpSp_Excel, window.fpSp_exmple, window.Pic1};
}

} // namespace

struct Frm_DataInput::ImportRun
{
    // One ledger column that the sheet fills, with the sheet columns that fill it in sheet order.
    struct Target
    {
        QString name;
        ado::Field field;
        QList<int> columns;
        bool autoNumber = false; // the database numbers it: a value from the sheet fails its row
        bool numeric = false;    // a number column: a number cell gives its double, not its text
        qint16 type = 0;         // the field's type
    };
    // A data row to write: its sheet row and the converted value of each target (invalid: no value).
    struct Row
    {
        qint32 sheetRow = 0;
        QVariantList values;
    };

    std::shared_ptr<TTable_Cls> ledger;
    ado::ConnectionPtr conn;
    ado::RecordsetPtr insertSet;
    QList<Target> targets;
    QList<int> targetOfMatched; // for each matched column, its target
    QList<Row> rows;
    QStringList errors;         // error entries in ascending row order
    QStringList failures;       // the first failed rows, each "行号 [n]" with its place, for the message
    qint32 failedRows = 0;
    qint32 lastRow = 0;
    qint64 steps = 1;           // conversion and writing of every data row
};

void Frm_DataInput::But_input_Click()
{
    try {
        ImportRunning running(m_importRunning, importControls(*this));
        But_check_Click();
        if (m_importAllowed) {
            InsetDBFromExcel();
            RemoveImportedRows();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in [ Frm_DataInput:But_input ] "), 1);
    }
}

void Frm_DataInput::InsetDBFromExcel()
{
    m_importedRows.clear();
    if (m_matched.isEmpty()) {
        MessageHandler::current().showTip(QStringLiteral("没有相同的栏目，请增加。"), 2, QString());
        return;
    }
    ImportRunning running(m_importRunning, importControls(*this));
    ImportRun run;
    try {
        run.ledger = chosenLedger();
        if (!run.ledger)
            throw TrappedError::objectNotSet();
        MyTableName = run.ledger->TableName_str;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Frm_DataInput:InsetDBFromExcel]"), 1);
        return;
    }
    ShowProgressBar();
    m_importPercent = 0;
    run.lastRow = fpSp_Excel->sheet()->maxRows();
    run.steps = std::max<qint64>(1, 2 * qint64(run.lastRow - 1));
    try {
        OpenImportRun(run);
        if (ConvertImportRows(run) && WriteImportRows(run)) {
            for (const ImportRun::Row &row : std::as_const(run.rows))
                m_importedRows << row.sheetRow;
        }
    } catch (const TrappedError &e) {
        // The connection, the ledger's table or one of its columns failed: no row can be stored.
        m_importedRows.clear();
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Frm_DataInput:InsetDBFromExcel]"), 1);
        FailEveryImportRow(run, e);
    }
    if (run.insertSet)
        run.insertSet->Close();

    // The written rows are not coloured: the clean-up removes them by their numbers right after.
    QString written;
    for (auto row = m_importedRows.crbegin(); row != m_importedRows.crend(); ++row)
        written += QStringLiteral("[已插入数据] 行号 ") + QString::number(*row) + kCrLf + kCrLf;
    QString failed;
    for (auto entry = run.errors.crbegin(); entry != run.errors.crend(); ++entry)
        failed += *entry;
    const QString logPath = SysInfo_cls::AppPath() + QStringLiteral("/inLog.Txt");
    try {
        const QString log = kCrLf + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                            kCrLf + QStringLiteral("#|") + kCrLf + failed + kCrLf + QStringLiteral("#|") + kCrLf +
                            written + kCrLf;
        // UTF-8, which every text viewer reads and which holds every character of a sheet.
        const QByteArray bytes = log.toUtf8();
        QFile file(logPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    } catch (const TrappedError &e) {
        // The import stands without its log.
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Frm_DataInput:InsetDBFromExcel]"), 1);
    }

    // The failed rows are named, so that they are found in a long sheet without the log.
    QString named;
    for (const QString &failure : std::as_const(run.failures))
        named += kCrLf + failure;
    if (run.failedRows > run.failures.size())
        named += kCrLf + QStringLiteral("……共") + QString::number(run.failedRows) + QStringLiteral("行");
    AddMessage(QStringLiteral("导入数据[") + QString::number(m_importedRows.size()) + QStringLiteral("]条，出错数据[") +
               QString::number(run.failedRows) + QStringLiteral("]条。") + named);
    PgBar->hide();
    if (!failed.isEmpty()) {
        const QString question = QStringLiteral("导入数据时有") + QString::number(run.failedRows) +
                                 QStringLiteral("条记录产生错误。") + QStringLiteral("\r\r\n") +
                                 QStringLiteral("是否查看日志？");
        if (PublicFunction_Bas::ShowMsg(question, PublicFunction_Bas::MsgYesNo + 32, QStringLiteral("错误提示")) == 6)
            PublicFunction_Bas::OpenPathOrSay(logPath); // with no program for it, the user is told where it is
    }
    if (gDBBase)
        gDBBase->CloseConnection();
}

void Frm_DataInput::OpenImportRun(ImportRun &run)
{
    run.conn = OpenedProgramConnection();
    if (!run.conn)
        throw TrappedError::objectNotSet();
    // Opened without rows: it only tells each column's type, for the conversion.
    run.insertSet = ado::Recordset::create();
    run.insertSet->Open(QStringLiteral("SELECT * FROM ") + ado::SqlDialect::programName(MyTableName) +
                            QStringLiteral(" WHERE 1=0"),
                        run.conn, ado::adOpenStatic, ado::adLockReadOnly);
    for (const MatchedColumn &matched : std::as_const(m_matched)) {
        const TField &field = *run.ledger->Fields_().Item(matched.fieldPosition);
        const QString name = field.Name_Str();
        auto target = std::find_if(run.targets.begin(), run.targets.end(), [&name](const ImportRun::Target &t) {
            return t.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (target == run.targets.end()) {
            run.targets.append(ImportRun::Target{name, run.insertSet->Field(name), {}, field.Type_int() == -6,
                                                 IsNumberField(field), field.Type_int()});
            target = run.targets.end() - 1;
        }
        target->columns << matched.column;
        run.targetOfMatched << int(target - run.targets.begin());
    }
}

bool Frm_DataInput::ConvertImportRows(ImportRun &run)
{
    const spread::SheetModel &sheet = *fpSp_Excel->sheet();
    const int targets = int(run.targets.size());
    for (qint32 sheetRow = 2; sheetRow <= run.lastRow; ++sheetRow) {
        ImportRun::Row row{sheetRow, QVariantList(targets)};
        bool filled = false;
        QString bad;
        QString firstBad; // the place and reason of the row's first bad cell
        for (int k = 0; k < m_matched.size(); ++k) {
            const int column = m_matched.at(k).column;
            const QString text = cellValueText(sheet.text(column, sheetRow));
            if (text.isEmpty())
                continue;
            filled = true;
            ImportRun::Target &target = run.targets[run.targetOfMatched.at(k)];
            try {
                if (target.autoNumber)
                    throw ado::objectError(ado::ObjectFault::ValueNotStorable, ado::cursorEngineSource());
                const QVariant held = target.numeric ? HeldNumber(column, sheetRow) : QVariant();
                // A fraction under an integer column is refused, not stored rounded.
                if (target.numeric && !NumberFitsField(target.type, held.isNull() && vb::IsNumeric(text)
                                                                         ? QVariant(vb::CDbl(text))
                                                                         : held))
                    throw ado::objectError(ado::ObjectFault::ValueNotStorable, ado::cursorEngineSource());
                row.values[run.targetOfMatched.at(k)] = target.field.converted(held.isNull() ? QVariant(text) : held);
            } catch (const TrappedError &e) {
                const QString place = QStringLiteral(" 列 [") + PublicFunction_Bas::NumberToLetters(qint16(column)) +
                                      QStringLiteral("] 栏目 [") + m_matched.at(k).header + QStringLiteral("]");
                const QString told = e.Number == valueNotStorable() ? notStorableText(target.type, text)
                                                                    : PublicFunction_Bas::ErrorExplanation(e);
                bad += errorLine(told, place);
                if (firstBad.isEmpty())
                    firstBad = place + QLatin1Char(' ') + told;
            }
        }
        if (!bad.isEmpty()) {
            cursorRow = sheetRow;
            SetRowColor(FailedRowColor);
            run.errors << errorEntry(sheetRow, bad);
            noteFailure(run, sheetRow, firstBad);
            ++run.failedRows;
        } else if (filled) {
            run.rows << row;
        }
        StepImportProgress(run, sheetRow - 1);
    }
    return run.failedRows == 0;
}

void Frm_DataInput::FailEveryImportRow(ImportRun &run, const TrappedError &error)
{
    run.errors.clear();
    run.failures.clear();
    run.failedRows = 0;
    const spread::SheetModel &sheet = *fpSp_Excel->sheet();
    for (qint32 sheetRow = 2; sheetRow <= run.lastRow; ++sheetRow) {
        const bool filled = std::any_of(m_matched.cbegin(), m_matched.cend(), [&](const MatchedColumn &m) {
            return !cellValueText(sheet.text(m.column, sheetRow)).isEmpty();
        });
        if (!filled)
            continue;
        cursorRow = sheetRow;
        SetRowColor(FailedRowColor);
        run.errors << errorEntry(sheetRow, errorLine(PublicFunction_Bas::ErrorExplanation(error), QString()));
        noteFailure(run, sheetRow, QString());
        ++run.failedRows;
    }
}

namespace {

// The most values one statement of a batch binds: within every engine's limit on parameters.
constexpr int kImportBatchValues = 999;

// The INSERT of the rows that fill the `filled` targets, `rows` rows at a time, "?1".. numbered
// row after row.
QString importInsert(const ado::SqlDialect &dialect, const QString &table, const QStringList &targetNames,
                     const QBitArray &filled, int rows)
{
    QStringList names;
    for (int k = 0; k < filled.size(); ++k) {
        if (filled.testBit(k))
            names << dialect.quoteName(targetNames.at(k));
    }
    QString sql = QStringLiteral("INSERT INTO ") + dialect.quoteName(table) + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    int marker = 0;
    for (int r = 0; r < rows; ++r) {
        sql += r == 0 ? QStringLiteral("(") : QStringLiteral(", (");
        for (int k = 0; k < names.size(); ++k) {
            if (k > 0)
                sql += QStringLiteral(", ");
            sql += QLatin1Char('?') + QString::number(++marker);
        }
        sql += QLatin1Char(')');
    }
    return sql;
}

// The rows of the ledger the signed-in user may read, when his row conditions limit them; -1 when
// they do not: every imported row must then be one of them.
qint64 readableRows(ado::Connection &conn, const QString &table)
{
    if (!RowLimits::ViewOf(table))
        return -1;
    return conn.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + ado::SqlDialect::programName(table))
        ->Field(0)
        .Value()
        .toLongLong();
}

QBitArray importFilled(const QVariantList &values)
{
    QBitArray filled(int(values.size()));
    for (int k = 0; k < values.size(); ++k) {
        if (values.at(k).isValid())
            filled.setBit(k);
    }
    return filled;
}

} // namespace

QList<qint32> Frm_DataInput::RowsOutsideRowLimits(const std::shared_ptr<TTable_Cls> &ledger)
{
    QList<qint32> outside;
    if (!ledger || !RowLimits::ViewOf(ledger->TableName_str))
        return outside;
    ImportRun run;
    run.ledger = ledger;
    MyTableName = ledger->TableName_str;
    run.lastRow = fpSp_Excel->sheet()->maxRows();
    run.steps = std::max<qint64>(1, 2 * qint64(run.lastRow - 1));
    m_importPercent = 0;
    OpenImportRun(run);
    ConvertImportRows(run);
    if (run.insertSet)
        run.insertSet->Close();
    // Each row is written and counted among the rows he may read, inside a transaction that is
    // never committed: the guard takes every row back, and the check leaves the ledger as it was.
    ado::Connection &conn = *run.conn;
    QStringList targetNames;
    for (const ImportRun::Target &target : std::as_const(run.targets))
        targetNames << target.name;
    ado::TransactionGuard transaction(conn);
    qint64 readable = readableRows(conn, MyTableName);
    QVariantList values;
    for (const ImportRun::Row &row : std::as_const(run.rows)) {
        const QBitArray filled = importFilled(row.values);
        values.clear();
        for (const QVariant &value : row.values) {
            if (value.isValid())
                values << value;
        }
        try {
            conn.ExecuteBound(importInsert(conn.dialect(), MyTableName, targetNames, filled, 1), values);
        } catch (const TrappedError &) {
            break; // the import itself names a row the database refuses
        }
        const qint64 now = readableRows(conn, MyTableName);
        if (now == readable)
            outside << row.sheetRow;
        readable = now;
    }
    return outside;
}

bool Frm_DataInput::WriteImportRows(ImportRun &run)
{
    ado::Connection &conn = *run.conn;
    const ado::SqlDialect &dialect = conn.dialect();
    QStringList targetNames;
    for (const ImportRun::Target &target : std::as_const(run.targets))
        targetNames << target.name;
    // A run of rows that fill the same columns goes as one statement of many rows, each in the
    // statement's order, so the rows are numbered as the sheet orders them. When the database
    // refuses a batch, everything is taken back and the rows are sent again one at a time, which
    // finds the refused row.
    {
        QHash<QPair<QBitArray, int>, QString> statements;
        QVariantList values;
        ado::TransactionGuard transaction(conn);
        const qint64 readable = readableRows(conn, MyTableName);
        bool refused = false;
        for (qsizetype i = 0; i < run.rows.size() && !refused;) {
            const QBitArray filled = importFilled(run.rows.at(i).values);
            const int perRow = std::max(1, int(filled.count(true)));
            const qsizetype most = std::max(1, kImportBatchValues / perRow);
            qsizetype end = i + 1;
            while (end < run.rows.size() && end - i < most && importFilled(run.rows.at(end).values) == filled)
                ++end;
            values.clear();
            for (qsizetype r = i; r < end; ++r) {
                for (const QVariant &value : run.rows.at(r).values) {
                    if (value.isValid())
                        values << value;
                }
            }
            QString &sql = statements[qMakePair(filled, int(end - i))];
            if (sql.isEmpty())
                sql = importInsert(dialect, MyTableName, targetNames, filled, int(end - i));
            try {
                conn.ExecuteBound(sql, values);
            } catch (const TrappedError &) {
                refused = true;
                break;
            }
            i = end;
            StepImportProgress(run, run.steps / 2 + i);
        }
        // A row outside the user's row conditions: the rows one at a time find it.
        if (!refused && readable >= 0 && readableRows(conn, MyTableName) != readable + run.rows.size())
            refused = true;
        if (!refused) {
            transaction.commit();
            return true;
        }
    }
    return WriteImportRowsOneByOne(run);
}

bool Frm_DataInput::WriteImportRowsOneByOne(ImportRun &run)
{
    ado::Connection &conn = *run.conn;
    const ado::SqlDialect &dialect = conn.dialect();
    QStringList targetNames;
    for (const ImportRun::Target &target : std::as_const(run.targets))
        targetNames << target.name;
    // Rows that fill the same columns share one statement, which the engine prepares once.
    QHash<QBitArray, QString> statements;
    QVariantList values;
    ado::TransactionGuard transaction(conn);
    qint64 readable = readableRows(conn, MyTableName);
    for (qsizetype i = 0; i < run.rows.size(); ++i) {
        const ImportRun::Row &row = run.rows.at(i);
        const QBitArray filled = importFilled(row.values);
        values.clear();
        for (const QVariant &value : row.values) {
            if (value.isValid())
                values << value;
        }
        QString &sql = statements[filled];
        if (sql.isEmpty())
            sql = importInsert(dialect, MyTableName, targetNames, filled, 1);
        bool outside = false;
        try {
            conn.ExecuteBound(sql, values);
            outside = readable >= 0 && readableRows(conn, MyTableName) != ++readable;
            if (outside)
                throw ado::RefusedWrite(MyTableName);
        } catch (const TrappedError &e) {
            cursorRow = row.sheetRow;
            SetRowColor(FailedRowColor);
            // A row outside the user's row conditions is named with the reason.
            const QString place =
                outside ? QLatin1Char(' ') + e.Description : ImportColumnPlace(run, e.Description, row.sheetRow);
            run.errors << errorEntry(row.sheetRow, errorLine(PublicFunction_Bas::ErrorExplanation(e), place));
            noteFailure(run, row.sheetRow, place);
            run.failedRows = 1;
            return false; // the guard takes back the rows written so far
        }
        StepImportProgress(run, run.steps / 2 + i + 1);
    }
    transaction.commit();
    return true;
}

QString Frm_DataInput::ImportColumnPlace(const ImportRun &run, const QString &failure, qint32 row) const
{
    // The column the database names in its message, when it names one of the ledger's: where the
    // engine's own form names it, else the ledger column named first (a name such as "key" or
    // "value" may stand in the engine's words before the column it means).
    std::shared_ptr<TField> named;
    const QList<qsizetype> positions = engineColumnPositions(failure);
    for (auto at = positions.cbegin(); at != positions.cend() && !named; ++at) {
        for (const std::shared_ptr<TField> &field : run.ledger->Fields_()) {
            if (!named && nameStandsAt(failure, *at, field->Name_Str()))
                named = field;
        }
    }
    const bool engineNamed = named != nullptr;
    qsizetype first = -1;
    for (const std::shared_ptr<TField> &field : run.ledger->Fields_()) {
        const qsizetype at = engineNamed ? -1 : namePosition(failure, field->Name_Str());
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
            named = field;
        }
    }
    if (!named)
        return QString();
    for (const ImportRun::Target &target : run.targets) {
        if (target.name.compare(named->Name_Str(), Qt::CaseInsensitive) != 0)
            continue;
        // The sheet column whose value stood: the last one of the row that is not empty.
        int column = target.columns.first();
        for (int c : target.columns) {
            if (!cellValueText(fpSp_Excel->sheet()->text(c, row)).isEmpty())
                column = c;
        }
        const auto matched = std::find_if(m_matched.cbegin(), m_matched.cend(),
                                          [column](const MatchedColumn &m) { return m.column == column; });
        return QStringLiteral(" 列 [") + PublicFunction_Bas::NumberToLetters(qint16(column)) +
               QStringLiteral("] 栏目 [") + matched->header + QStringLiteral("]");
    }
    return QStringLiteral(" 栏目 [") + named->cViewName_str() + QStringLiteral("]");
}

void Frm_DataInput::StepImportProgress(const ImportRun &run, qint64 done)
{
    const int percent = int(std::lround(double(done) / double(run.steps) * 100.0));
    if (percent == m_importPercent)
        return;
    m_importPercent = percent;
    PgBar->setValue(percent);
    QApplication::processEvents();
}

void Frm_DataInput::RemoveImportedRows()
{
    cursorCol = -1; // whole rows
    spread::SheetModel &sheet = *fpSp_Excel->sheet();
    const qint32 removed = qint32(m_importedRows.size());
    sheet.beginUpdate();
    // From the bottom, a run of neighbouring rows at a time, so that the numbers above stay valid.
    for (qsizetype end = m_importedRows.size(); end > 0;) {
        qsizetype start = end - 1;
        while (start > 0 && m_importedRows.at(start - 1) == m_importedRows.at(start) - 1)
            --start;
        sheet.deleteRows(m_importedRows.at(start), int(end - start));
        end = start;
    }
    sheet.endUpdate();
    m_importedRows.clear();
    WriteCurrLog(QStringLiteral("从Excel导入数据【") + QString::number(removed) + QStringLiteral("】行，到【") +
                     ImgCom_Table->currentText() + QStringLiteral("】台帐"),
                 3);
    sheet.setMaxRows(sheet.lastDataRow());
}
