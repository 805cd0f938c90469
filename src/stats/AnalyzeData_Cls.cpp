/*
 * Holds the definition of one statistic and moves it between memory and the TSysDBSelect rows with
 * Stype '8'. ReadSeting loads a row through GetByReset, and WriteSeting stores one only in State 5
 * for a new row or 6 for a changed one; success in either sets State to 1. Columns are kept as
 * text such as "T1.Price", joined by commas where there are several. ElseTable is worked out from
 * those texts, and the getters at the end return the bare field names.
 */
#include "stats/AnalyzeData_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Field.h"
#include "stats/AnlySumData.h"

namespace {

// The text after the first full stop of a field reference; the whole text without one.
QString statisticBareName(const QString &reference)
{
    const qsizetype dot = reference.indexOf(QLatin1Char('.'));
    return dot < 0 ? reference : reference.mid(dot + 1);
}

// The id as a row number for the statement text: a stored id is always a whole number, and anything
// else must not reach the SQL (it matches no row).
QString statisticRowNumber(const QString &id)
{
    // " 12 " gives 12, while "12a" and an empty id give -1.
    bool ok = false;
    const qlonglong number = id.trimmed().toLongLong(&ok);
    return ok ? QString::number(number) : QStringLiteral("-1");
}

} // namespace

AnalyzeData_Cls::AnalyzeData_Cls() = default;

AnalyzeData_Cls::~AnalyzeData_Cls()
{
    delete mvarBar.data();
}

// The name is stored in any case, but the column type changes only if the text names a known
// field. "T1.Price" looks for Price in table T1; a name without a full stop leaves the old type in
// place.
void AnalyzeData_Cls::setToColName(const QString &value)
{
    m_toColName = value;
    const qsizetype dot = value.indexOf(QLatin1Char('.'));
    if (dot < 0 || !gDBBase || !gDBBase->UserTable)
        return;
    const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->Item(value.left(dot));
    if (!table || !table->HasFields(value.mid(dot + 1)))
        return; // the type stays as it was
    mvarToColType = table->Fields_().Item(value.mid(dot + 1))->Type_int();
}

std::shared_ptr<AnlySumData> AnalyzeData_Cls::AnlySumData()
{
    // Created on first use and shared by later callers. The leading colons are needed because
    // inside this class the plain name means the method.
    if (!m_anlySumData)
        m_anlySumData = std::make_shared<::AnlySumData>();
    return m_anlySumData;
}

void AnalyzeData_Cls::deriveElseTable()
{
    // All texts that can name a table are joined into one, so a single search finds every table
    // the statistic uses. It must run after these five members have their final values.
    const QString fields = InputWhere + QLatin1Char(',') + GroupColNames + QLatin1Char(',') + m_toColName
                           + QLatin1Char(',') + SumCol + QLatin1Char(',') + SqlWhere;
    ElseTable = gSQLAnalyse ? gSQLAnalyse->FindTablesBySql(fields) : SQLAnalyse_cls().FindTablesBySql(fields);
}

void AnalyzeData_Cls::GetByReset(const ado::RecordsetPtr &pReset)
{
    if (!pReset)
        throw TrappedError::objectNotSet();
    const auto text = [&pReset](const char *column) {
        // A null column becomes an empty text, so the members never have to deal with null.
        return PublicFunction_Bas::NzValue(pReset->Field(QLatin1String(column)).Value(), QStringLiteral("")).toString();
    };
    id = text("Sel_XH");
    Name = text("SName");
    GroupColNames = text("SumGroupCols");
    SumCol = text("SumCol");
    // The setter is used here so that the column type is looked up together with the name.
    setToColName(text("SumToCol"));
    MainTable = text("SMainTable");
    ElseTable = text("SElseTable");
    SqlWhere = text("SSQLWhere");
    InputWhere = text("SSelInput");
    // These members are not filled from the row; clearing them keeps the values of a previously
    // loaded statistic from staying behind.
    UserWhere.clear();
    RightsWhere.clear();
    GroupCols.clear();
    State = 1;
    // This replaces the ElseTable text read from the row above.
    deriveElseTable();
}

void AnalyzeData_Cls::ReadSeting(const QString &pId)
{
    if (!gSQLAction)
        return;
    const ado::RecordsetPtr row = gSQLAction->SQLBakReSet(
        QStringLiteral("Select * from TSysDBSelect Where Stype='8' and  Sel_XH=") + statisticRowNumber(pId), true);
    // Without a matching row the object keeps everything it held before.
    if (!row || row->Eof())
        return;
    GetByReset(row);
    id = pId;
    // Data gathered for the former settings is dropped, since it no longer fits the new ones.
    DataSource.reset();
}

bool AnalyzeData_Cls::WriteSeting()
{
    // In any other state there is nothing to save, which counts as success.
    if (State != 5 && State != 6)
        return true;
    try {
        if (!gSQLAction || !gDBBase)
            throw TrappedError::objectNotSet();
        // For a new row the condition 1=2 matches nothing, so the record set opens empty and
        // serves only to take the added row.
        const ado::RecordsetPtr row = gSQLAction->SQLOpenReSet1(
            State == 6 ? QStringLiteral("Select * from TSysDBSelect Where  Stype='8' and  Sel_XH=") + statisticRowNumber(id)
                       : QStringLiteral("Select * from TSysDBSelect Where  Stype='8' and   1=2 "),
            false);
        if (!row)
            throw TrappedError::objectNotSet(); // the record-set helper has told why
        if (State == 5)
            row->AddNew();
        const auto set = [&row](const char *column, const QString &value) {
            row->Field(QLatin1String(column)).setValue(value);
        };
        set("SName", Name);
        set("SMainTable", MainTable);
        set("SElseTable", ElseTable);
        set("SumGroupCols", GroupColNames);
        set("SumCol", SumCol);
        set("SumToCol", m_toColName);
        set("SSQLWhere", SqlWhere);
        set("SSelInput", InputWhere);
        set("Stype", QStringLiteral("8"));
        row->UpdateBatch(ado::adAffectCurrent);
        // The id is not among the columns set above, so it is read back from the row after the
        // update, and before the connection is closed.
        const QString storedId = row->Field(QStringLiteral("SEL_XH")).Value().toString();
        gDBBase->CloseConnection();
        id = storedId;
        deriveElseTable();
        // Reached only after a successful save. After an error State stays at 5 or 6, so the same
        // save can be tried again.
        State = 1;
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ in SaveSumSetting ]"), 1);
        return false;
    }
}

bool AnalyzeData_Cls::Del()
{
    // A statistic without an id has no row to delete, and the result is false.
    if (id.isEmpty() || !gSQLAction)
        return false;
    return gSQLAction->SQLNotBak(
        QStringLiteral("Delete  from TSysDBSelect Where Stype='8' and  SEL_XH=") + statisticRowNumber(id), true);
}

std::shared_ptr<AnalyzeData_Cls> AnalyzeData_Cls::Clone() const
{
    auto copy = std::make_shared<AnalyzeData_Cls>();
    copy->id = id;
    copy->Name = Name;
    copy->GroupColNames = GroupColNames;
    copy->SumCol = SumCol;
    // The setter looks up the column type for the copy as well. UserWhere, RightsWhere, GroupCols
    // and the data source are not carried over, but id and State are, so a copy in State 6 saves
    // to the same row.
    copy->setToColName(m_toColName);
    copy->MainTable = MainTable;
    copy->ElseTable = ElseTable;
    copy->SqlWhere = SqlWhere;
    copy->InputWhere = InputWhere;
    copy->State = State;
    return copy;
}

QStringList AnalyzeData_Cls::InputWhereFields() const
{
    QStringList names;
    // Splitting an empty text would give one empty name, so the empty case returns an empty list
    // instead.
    if (InputWhere.isEmpty())
        return names;
    for (const QString &item : InputWhere.split(QLatin1Char(',')))
        names << statisticBareName(item);
    return names;
}

QString AnalyzeData_Cls::SumColFileName() const
{
    return statisticBareName(SumCol);
}

QString AnalyzeData_Cls::ToColNameFieldName() const
{
    return statisticBareName(m_toColName);
}

QStringList AnalyzeData_Cls::GetGroups() const
{
    QStringList names;
    if (GroupColNames.isEmpty())
        return names;
    // "T1.Year,T1.Month" gives Year and Month, in the order in which they are stored.
    for (const QString &item : GroupColNames.split(QLatin1Char(',')))
        names << statisticBareName(item);
    return names;
}
