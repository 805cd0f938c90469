// The cross table of a statistic: reading its ledger rows and building the table from them.

#include "stats/AnalyzeData_Cls.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbRound.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Field.h"

#include <QHash>

#include <optional>

namespace {

const QString kSumNoneText = QStringLiteral("[无]");
// The columns a grouped read adds: the rows of each run and the sum of their measure.
const QString kSumRunCount = QStringLiteral("Sum_RunCount");
const QString kSumRunTotal = QStringLiteral("Sum_RunTotal");
// Every field of the cross table: wide text of up to 255 characters, updatable and nullable.
constexpr qint32 kSumCellSize = 255;
constexpr qint32 kSumCellAttributes = 100;

bool sumIsNullOrEmpty(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// The three text forms of a value. Key text: what tells runs and groups apart.
QString sumKeyText(const QVariant &value)
{
    if (sumIsNullOrEmpty(value))
        return kSumNoneText;
    QString text = vb::CStr(value);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return vb::Trim(text);
}

// Column text: the header a value counts under.
QString sumColumnText(const QVariant &value)
{
    const QString key = sumKeyText(value);
    return key.isEmpty() ? kSumNoneText : key;
}

// Group cell text: what the row's group fields show (line breaks kept).
QString sumGroupCellText(const QVariant &value)
{
    if (sumIsNullOrEmpty(value))
        return kSumNoneText;
    return vb::Trim(vb::CStr(value));
}

// Upper-cased text of a sort element, Null as empty text.
QString sumSortText(const QVariant &value)
{
    return value.isNull() ? QString() : vb::CStr(value).toUpper();
}

// The type of a "table.field" reference in the ledger catalogue; nothing when it has no such field.
std::optional<qint32> sumCatalogueType(const QString &reference)
{
    const qsizetype dot = reference.indexOf(QLatin1Char('.'));
    if (dot < 0 || !gDBBase || !gDBBase->UserTable)
        return std::nullopt;
    const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->Item(reference.left(dot));
    const QString field = reference.mid(dot + 1);
    if (!table || !table->HasFields(field))
        return std::nullopt;
    return table->Fields_().Item(field)->Type_int();
}

qint32 sumFieldType(const QString &reference)
{
    if (reference.contains(QLatin1Char('.')))
        return sumCatalogueType(reference).value_or(0);
    const std::shared_ptr<TField> field =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->FindtField(reference) : nullptr;
    return field ? field->Type_int() : 0;
}

bool sumOnServer()
{
    return gDBBase && gDBBase->DB_ISType_ != 1;
}

} // namespace

qint32 AnalyzeData_Cls::GetTOColType() const
{
    return sumFieldType(m_toColName);
}

qint32 AnalyzeData_Cls::GetSumColType() const
{
    return sumFieldType(SumCol);
}

// ---- reading --------------------------------------------------------------------------------

QString AnalyzeData_Cls::sourceJoins() const
{
    const std::shared_ptr<TTable_Cls> main = gDBBase->UserTable->Item(MainTable);
    if (!main)
        throw TrappedError::objectNotSet();
    QString joins;
    for (const QString &item : ElseTable.split(QLatin1Char(','))) {
        const QString table = item.trimmed().toUpper();
        // A blank item would leave a join without a table.
        if (table.isEmpty() || table == MainTable.toUpper())
            continue;
        joins += QStringLiteral(" Left join ") + item + QLatin1Char(' ') + main->GetRaleByTable(item)
                 + QLatin1Char(' ');
    }
    return joins;
}

QString AnalyzeData_Cls::applyConditions(QString sql) const
{
    SQLAnalyse_cls local;
    SQLAnalyse_cls &analyse = gSQLAnalyse ? *gSQLAnalyse : local;
    if (!SqlWhere.trimmed().isEmpty())
        sql = analyse.InsertWhere(sql, SqlWhere);
    if (!UserWhere.trimmed().isEmpty())
        sql = analyse.InsertWhere(sql, UserWhere);
    if (!RightsWhere.trimmed().isEmpty())
        sql = analyse.InsertWhere(sql, RightsWhere);
    return sql;
}

QString AnalyzeData_Cls::ReadDataStatement() const
{
    const auto text = [](const QString &value) { return QVariant(value.isNull() ? QStringLiteral("") : value); };
    QString sql = PublicFunction_Bas::FormatPlaceholdersFlat(
        QStringLiteral("select  {1} ,{2} ,{3}  from {4}  {5}  ORDER BY {1} ,{2}  desc "),
        {text(GroupColNames), text(m_toColName), text(SumCol), text(MainTable), text(sourceJoins())});
    if (!InputWhere.isEmpty()) {
        SQLAnalyse_cls local;
        sql = (gSQLAnalyse ? *gSQLAnalyse : local).InsertField(sql, InputWhere);
    }
    return applyConditions(sql);
}

namespace {

// The keys each followed by " COLLATE BINARY".
QString sumBinaryKeys(const QStringList &keys)
{
    return keys.join(QStringLiteral(" COLLATE BINARY,")) + QStringLiteral(" COLLATE BINARY");
}

} // namespace

QString AnalyzeData_Cls::GroupedDataStatement(bool issum) const
{
    const qint32 sumType = SumCol.contains(QLatin1Char('.')) ? sumCatalogueType(SumCol).value_or(mvarSumColType)
                                                             : mvarSumColType;
    const bool summed = issum && sumType != -2 && sumType != -5;
    const QString from = QStringLiteral("  from ") + MainTable + QStringLiteral("  ") + sourceJoins();
    if (sumOnServer()) {
        const QString column =
            mvarToColType == -5 ? QStringLiteral("Month(") + m_toColName + QLatin1Char(')') : m_toColName;
        const QString selected = column == m_toColName ? column : column + QStringLiteral(" as ") + ToColNameFieldName();
        QString select = GroupColNames + QStringLiteral(" ,") + selected + QStringLiteral(" ,Count(*) as ") + kSumRunCount;
        if (summed)
            select += QStringLiteral(" ,Sum(") + SumCol + QStringLiteral(") as ") + kSumRunTotal;
        const QString keys = GroupColNames + QStringLiteral(" ,") + column;
        return applyConditions(QStringLiteral("select  ") + select + from + QStringLiteral("  GROUP BY ") + keys
                               + QStringLiteral("  ORDER BY ") + keys + QStringLiteral("  desc "));
    }

    // The file database compares texts without regard to case only at the cost of converting both,
    // too dear for every ledger row: it groups the texts apart from their case, and the sort, which
    // brings the variants of a text together, runs on the groups; the build merges them.
    QStringList keys = GroupColNames.split(QLatin1Char(','));
    keys << m_toColName;
    QString select = GroupColNames + QStringLiteral(" ,") + m_toColName + QStringLiteral(" ,Count(*) as ") + kSumRunCount;
    if (summed)
        select += QStringLiteral(" ,Sum(") + SumCol + QStringLiteral(") as ") + kSumRunTotal;
    const QString grouped = QStringLiteral("select  ") + select + from + QStringLiteral("  GROUP BY ") + sumBinaryKeys(keys);
    if (mvarToColType != -5) {
        return applyConditions(grouped + QStringLiteral("  ORDER BY ") + GroupColNames + QStringLiteral(" ,")
                               + m_toColName + QStringLiteral("  desc "));
    }
    // A date column counts by month. It may also hold a text that is no date, which the month
    // function refuses: a stored date gives its month, any other value comes as text and the build
    // decides what it is. The stored values are grouped first, so the month is taken once a value.
    const QString bare = ToColNameFieldName();
    const QString month = QStringLiteral("CASE WHEN %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND "
                                         "date(%1, '+0 days') = substr(%1, 1, 10) THEN CAST(substr(%1, 6, 2) AS INTEGER) "
                                         "ELSE CAST(%1 AS TEXT) END")
                              .arg(bare);
    const QStringList groups = GetGroups();
    QString outer = groups.join(QLatin1Char(',')) + QStringLiteral(" ,") + month + QStringLiteral(" as ") + bare
                    + QStringLiteral(" ,Sum(") + kSumRunCount + QStringLiteral(") as ") + kSumRunCount;
    if (summed)
        outer += QStringLiteral(" ,Sum(") + kSumRunTotal + QStringLiteral(") as ") + kSumRunTotal;
    return applyConditions(QStringLiteral("select  ") + outer + QStringLiteral("  from (") + grouped
                           + QStringLiteral(")  GROUP BY ") + sumBinaryKeys(QStringList(groups) << month)
                           + QStringLiteral("  ORDER BY ") + groups.join(QLatin1Char(',')) + QStringLiteral(" ,")
                           + month + QStringLiteral("  desc "));
}

ado::RecordsetPtr AnalyzeData_Cls::readSource(bool grouped, bool issum)
{
    // Nothing of an earlier read may stand in for this one.
    DataSource.reset();
    if (!gDBBase || !gDBBase->UserTable || !gDBBase->UserTable->Item(MainTable)) {
        MessageHandler::current().reportError(
            QStringLiteral("未能找到有效的台账名称,请检查是否被删除?") + QStringLiteral("\r\n")
                + QStringLiteral("您可以通过[修改统计]来修复本统计"),
            QStringLiteral("  台账内码：") + MainTable, QStringLiteral("台账名称解释错误"));
        return nullptr;
    }
    try {
        if (!gSQLAction)
            throw TrappedError::objectNotSet();
        const QString sql = grouped ? GroupedDataStatement(issum) : ReadDataStatement();
        const ado::RecordsetPtr rows = gSQLAction->SQLOpenReSet(sql, true);
        if (!rows)
            return nullptr; // the record-set helper has told the user
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = MainTable;
        table->LoadByReset(rows);
        mvarDataTable = table;
        DataSource = rows;
        return rows;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Reading Sum DB]"), 1);
        return nullptr;
    }
}

ado::RecordsetPtr AnalyzeData_Cls::ReadData()
{
    return readSource(false, false);
}

ado::RecordsetPtr AnalyzeData_Cls::ReadGroupedData(bool issum)
{
    return readSource(true, issum);
}

ado::RecordsetPtr AnalyzeData_Cls::GetSumData(bool issum)
{
    ReadGroupedData(issum);
    if (!DataSource) {
        MessageHandler::current().showTip(QStringLiteral("无法获得数据资源"), 2, QString());
        return nullptr;
    }
    if (DataSource->RecordCount() == 0) {
        MessageHandler::current().showTip(QStringLiteral("数据资源 为零,请设置其他条件"), 2, QString());
        return nullptr;
    }
    return BuildSumTable(DataSource, issum);
}

// ---- building -------------------------------------------------------------------------------

namespace {

// Hoare's sort of items[l..r] by their sort texts, which move with them (worked out once a value,
// not at every comparison).
void sumQuickSort(QVariantList &items, QStringList &keys, qint32 l, qint32 r)
{
    qint32 i = l;
    qint32 j = r;
    const QString middle = keys.at(qint32(vb::roundBankers((double(l) + double(r)) / 2.0)));
    const auto moved = [](const QVariant &value) { return value.isNull() ? QVariant(QStringLiteral("")) : value; };
    while (i <= j) {
        while (keys.at(i) < middle && i < r)
            ++i;
        while (middle < keys.at(j) && j > l)
            --j;
        if (i <= j) {
            const QVariant held = moved(items.at(i));
            items[i] = moved(items.at(j));
            items[j] = held;
            keys.swapItemsAt(i, j);
            ++i;
            --j;
        }
    }
    if (l < j)
        sumQuickSort(items, keys, l, j);
    if (i < r)
        sumQuickSort(items, keys, i, r);
}

} // namespace

void AnalyzeData_Cls::QuickSort(QList<QVariantList> &MyArray, qint32 l, qint32 r)
{
    QVariantList &items = MyArray[0];
    QStringList keys(items.size());
    for (qint32 k = l; k <= r; ++k)
        keys[k] = sumSortText(items.at(k));
    sumQuickSort(items, keys, l, r);
}

QStringList AnalyzeData_Cls::GetColValues(const ado::RecordsetPtr &source, const QString &field)
{
    QStringList taken;
    if (source->RecordCount() == 0)
        return taken;
    source->MoveFirst();
    QList<QVariantList> values = source->GetRows(ado::adGetRowsRest, QVariant(), {field});
    if (values.isEmpty() || values.first().isEmpty())
        return taken;
    QuickSort(values, 0, qint32(values.first().size()) - 1);
    QString last;
    for (const QVariant &value : std::as_const(values.first())) {
        const QString text = sumColumnText(value);
        if (text.toUpper() != last.toUpper()) {
            taken << text;
            last = text;
        }
    }
    return taken;
}

QString AnalyzeData_Cls::GetDatePart(const QVariant &value, const QString &part) const
{
    Q_UNUSED(part) // the statistic counts by month only
    if (m_monthNumbers && vb::IsIntegerVariant(value)) {
        const qint64 month = value.toLongLong();
        return month >= 1 && month <= 12 ? QString::number(month) + QStringLiteral("月") : kSumNoneText;
    }
    if (!vb::IsDate(value))
        return kSumNoneText;
    return QString::number(vb::CDate(value).date().month()) + QStringLiteral("月");
}

void AnalyzeData_Cls::AddCellValue(double &sum, double &count, const QVariant &value, double rows) const
{
    count += rows;
    if (mvarSumColType != -2 && mvarSumColType != -5)
        sum += value.isNull() ? 0.0 : vb::CDbl(value);
}

void AnalyzeData_Cls::advanceProgress(qint32 rows)
{
    m_progressCount += rows;
    const qint32 max = mvarBar->MaxValue();
    if (max <= 0)
        return;
    // The bar repaints when its percentage moves, not for every row.
    const qint32 percent = qint32((qint64(m_progressCount) * 100) / max);
    if (percent == m_progressShown)
        return;
    m_progressShown = percent;
    mvarBar->SetValue(m_progressCount);
    if (mvarBar->isVisible())
        mvarBar->repaint();
}

void AnalyzeData_Cls::ReadCellRows(double &sum, double &count, const ado::RecordsetPtr &source)
{
    std::optional<QString> runKey;
    while (!source->Eof()) {
        QString rowKey;
        for (const int column : std::as_const(m_groupColumns))
            rowKey += sumKeyText(source->currentValue(column));
        const QVariant toValue = source->currentValue(m_toColumn);
        rowKey += m_toColIsDate ? GetDatePart(toValue, QStringLiteral("M")) : sumKeyText(toValue);
        if (!runKey)
            runKey = rowKey;
        else if (rowKey != *runKey)
            return;
        const QVariant measure = m_sumColumn >= 0 ? source->currentValue(m_sumColumn) : QVariant();
        const double rows = m_countColumn >= 0 ? vb::CDbl(source->currentValue(m_countColumn)) : 1.0;
        AddCellValue(sum, count, measure, rows);
        advanceProgress(1);
        source->MoveNext();
    }
}

ado::RecordsetPtr AnalyzeData_Cls::BuildSumTable(const ado::RecordsetPtr &source, bool issum)
{
    try {
        return buildSumTable(source, issum);
    } catch (...) {
        // The window does not stay up over the error the caller reports.
        if (mvarBar)
            mvarBar->Closeme();
        throw;
    }
}

ado::RecordsetPtr AnalyzeData_Cls::buildSumTable(const ado::RecordsetPtr &source, bool issum)
{
    if (!mvarBar)
        mvarBar = new Frm_Bar(Frm_Bar::mainWindowOwner());
    mvarIsSum = issum;
    mvarSumColField = SumColFileName();
    const QStringList groups = GetGroups();
    if (!mvarDataTable)
        throw TrappedError::objectNotSet();
    QStringList captions;
    for (const QString &group : groups)
        captions << mvarDataTable->Fields_().Item(group)->cViewName_str();
    mvarToColField = ToColNameFieldName();

    // Which source columns the build reads; a grouped source carries its own counts and sums.
    const ado::Fields sourceFields = source->Fields();
    m_groupColumns.clear();
    for (const QString &group : groups)
        m_groupColumns << sourceFields.Item(group).index();
    m_toColumn = sourceFields.Item(mvarToColField).index();
    m_countColumn = sourceFields.indexOf(kSumRunCount);
    m_sumColumn = m_countColumn >= 0 ? sourceFields.indexOf(kSumRunTotal) : sourceFields.indexOf(mvarSumColField);
    m_monthNumbers = m_countColumn >= 0 && mvarToColType == -5;
    m_toColIsDate = mvarDataTable->HasFields(mvarToColField)
                    && mvarDataTable->Fields_().Item(mvarToColField)->Type_int() == -5;

    QStringList headers;
    if (mvarToColType == -5) {
        for (int month = 1; month <= 12; ++month)
            headers << QString::number(month) + QStringLiteral("月");
        headers << kSumNoneText;
    } else {
        headers = GetColValues(source, mvarToColField);
    }

    mvarBar->setMaxValue(1000);
    mvarBar->show();
    if (SumCol.contains(QLatin1Char('.')))
        mvarSumColType = sumCatalogueType(SumCol).value_or(mvarSumColType);

    // The fields: the group captions, then one per column header. A header equal to an earlier one
    // (letter case aside) shares its field; one equal to a group caption gets " (2)" after it, as
    // field names must differ.
    const ado::RecordsetPtr table = ado::Recordset::create();
    ado::Fields fields = table->Fields();
    QList<int> groupFields;
    QStringList taken;
    for (const QString &caption : std::as_const(captions)) {
        if (caption.trimmed().isEmpty()) {
            groupFields << -1;
            continue;
        }
        groupFields << fields.Count();
        taken << caption.toUpper();
        fields.Append(caption, ado::adWChar, kSumCellSize, kSumCellAttributes);
    }
    QHash<QString, int> headerFields; // upper-cased column text -> field
    for (const QString &header : std::as_const(headers)) {
        if (header.trimmed().isEmpty() || headerFields.contains(header.toUpper()))
            continue;
        QString name = header;
        for (int n = 2; taken.contains(name.toUpper()); ++n)
            name = header + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        headerFields.insert(header.toUpper(), fields.Count());
        taken << name.toUpper();
        fields.Append(name, ado::adWChar, kSumCellSize, kSumCellAttributes);
    }
    table->Open();

    // The row in hand: its group texts and cells, written out when the next group starts.
    bool hasRow = false;
    QStringList rowGroups;
    QList<std::optional<double>> cells(fields.Count());
    const auto flush = [&]() {
        if (!hasRow)
            return;
        table->AddNew();
        for (qsizetype g = 0; g < rowGroups.size(); ++g) {
            if (groupFields.at(g) >= 0)
                table->Field(groupFields.at(g)).setValue(rowGroups.at(g));
        }
        for (int c = 0; c < cells.size(); ++c) {
            if (cells.at(c))
                table->Field(c).setValue(vb::CStr(*cells.at(c)));
        }
        table->Update();
        cells.fill(std::nullopt);
        rowGroups.clear();
    };

    if (source->RecordCount() > 0) {
        mvarBar->setMaxValue(source->RecordCount());
        m_progressCount = 0;
        m_progressShown = -1;
        source->MoveFirst();
        QString previousKey;
        while (!source->Bof() && !source->Eof()) {
            advanceProgress(1);
            QString key;
            for (const int column : std::as_const(m_groupColumns))
                key += sumKeyText(source->currentValue(column));
            const QVariant toValue = source->currentValue(m_toColumn);
            const QString columnText =
                mvarToColType == -5 ? GetDatePart(toValue, QStringLiteral("M")) : sumColumnText(toValue);
            if (key.toUpper().compare(previousKey, Qt::CaseInsensitive) != 0) {
                flush();
                hasRow = true;
                for (const int column : std::as_const(m_groupColumns))
                    rowGroups << sumGroupCellText(source->currentValue(column));
                previousKey = key.toUpper();
            }
            double sum = 0;
            double count = 0;
            ReadCellRows(sum, count, source);
            const double value = issum ? sum : count;
            hasRow = true; // the first group's key may be empty: its row keeps empty group fields
            const auto field = headerFields.constFind(columnText.toUpper());
            const int c = field != headerFields.cend() ? *field : fields.Item(columnText).index();
            cells[c] = cells.at(c) ? *cells.at(c) + value : value;
        }
        flush();
    }

    DAMaxCOl = fields.Count();
    DAMaxRow = table->RecordCount();
    mvarBar->Closeme();
    source->setFilter(QVariant(qint32(ado::adFilterNone)));
    return table;
}
