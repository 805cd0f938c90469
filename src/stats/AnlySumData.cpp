/*
 * Keeps the statistics in one keyed collection, where a statistic's key is normally "Sum" followed
 * by its name. ReadList empties the collection and refills it from the database through AddItem,
 * which logs a failure and answers false, while Add builds a statistic from its parts and lets an
 * error reach the caller. Item and Remove turn a text into a key through listKey, so they take the
 * bare name as well as the full key.
 */
#include "stats/AnlySumData.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TTables_cls.h"

namespace {

const QString kPrefix = QStringLiteral("Sum");

} // namespace

bool AnlySumData::AddItem(const std::shared_ptr<AnalyzeData_Cls> &pSumConfig)
{
    try {
        m_items.Add(pSumConfig, kPrefix + pSumConfig->Name);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In AddSumItem]"), 1);
        return false;
    }
}

std::shared_ptr<AnalyzeData_Cls> AnlySumData::Add(const QString &SqlWhere, const QString &Name, qint32 State,
                                                  const QString &ElseTable, const QString &MainTable,
                                                  const QString &ToColName, const QString &SumCol,
                                                  const QString &GroupCols, const QString &GroupColNames,
                                                  const QString &InputWhere,
                                                  const std::shared_ptr<AnlySumData> &AnlySumData, const QString &sKey)
{
    auto statistic = std::make_shared<AnalyzeData_Cls>();
    statistic->SqlWhere = SqlWhere;
    statistic->Name = Name;
    statistic->State = State;
    statistic->ElseTable = ElseTable;
    statistic->MainTable = MainTable;
    statistic->setToColName(ToColName);
    statistic->SumCol = SumCol;
    statistic->GroupCols = GroupCols;
    statistic->GroupColNames = GroupColNames;
    statistic->InputWhere = InputWhere;
    statistic->setAnlySumData(AnlySumData);
    m_items.Add(statistic, sKey.isEmpty() ? kPrefix + Name : sKey);
    return statistic;
}

// Puts the prefix in front without looking for one already there, so it wants the bare name:
// "SumA" would be looked up as "SumSumA".
bool AnlySumData::HasName(const QString &name) const
{
    return m_items.Exists(kPrefix + name);
}

void AnlySumData::Remove(const QString &key)
{
    // A numeric text such as "12" is used unchanged and so reaches an entry filed under that sKey;
    // a statistic named 12 is filed under "Sum12" and needs that full key.
    m_items.Remove(vb::IsNumeric(key) ? key : listKey(key));
}

QString AnlySumData::listKey(const QString &key)
{
    // The test is case-sensitive, and a name that itself begins with "Sum" must be given as its
    // full key: "Summary" is filed under "SumSummary".
    return key.startsWith(kPrefix) ? key : kPrefix + key;
}

void AnlySumData::ReadList()
{
    // Cleared before the checks below, so the list is empty, not stale, when the catalogue or the
    // table is absent.
    m_items.Clear();
    if (!gDBBase || !gDBBase->SysTables || !gDBBase->SysTables->Item(QStringLiteral("TSysDBSelect")) || !gSQLAction)
        return;
    try {
        const ado::RecordsetPtr rows =
            gSQLAction->SQLBakReSet(QStringLiteral(" Select * from TSysDBSelect Where SType='8' "), true);
        if (!rows)
            return;
        for (; !rows->Eof(); rows->MoveNext()) {
            auto statistic = std::make_shared<AnalyzeData_Cls>();
            statistic->GetByReset(rows);
            // AddItem handles its own TrappedError, so a repeated name costs only that row; an
            // error from GetByReset ends the loop.
            AddItem(statistic);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("In [ Read Sum List] "), 1);
    }
}
