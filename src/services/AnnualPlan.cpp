/*
 * Builds SQL over an instrument ledger and a plan ledger whose table and column names come from
 * one settings row, and runs it to report counts or to set a month's flag in the year's plan.
 * ReadSettings has to come first, since the other methods splice the fields it fills straight into
 * their SQL. Report sends the text of Filter through two count queries, while AddMonth selects its
 * instruments with dueInstrumentsWhere, which also demands a state in use. The condition texts
 * carry their own spaces and are simply joined together.
 */
#include "services/AnnualPlan.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "db/DefuleValue_Cls.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/ado/dialect/SqlDialect.h"

#include <QDate>
#include <QLocale>

namespace {

// Names in SQL written in the program's own form go through here; the bound INSERT in AddMonth
// quotes its names by the connection's dialect instead.
QString planName(const QString &name)
{
    return ado::SqlDialect::programName(name);
}

// The setting's value, or the fallback when it is empty.
QString planSetting(const DefuleValue_Cls &values, const char *name, const QString &fallback = QString())
{
    // Trimming comes before the test, so a setting of blanks only gets the fallback too.
    const QString value = values.GetEresByKey(QString::fromLatin1(name)).trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

const QString AnnualPlan::kSettingKey = QStringLiteral("InJHZQSetting");

QString AnnualPlan::DefaultSettingText()
{
    return QStringLiteral("MTableName_=USE20070523165940;BMFieldNmae=SYBM13;") +
           QStringLiteral("JHTableName=USE20090310155328;JLBH1_Field=JLBH;MJLBH_Field=YQBH;") +
           QStringLiteral("Yearstr_Field=JHND");
}

void AnnualPlan::ReadSettings()
{
    DefuleValue_Cls values;
    try {
        values.ReadByKey(QString(), kSettingKey, QString());
    } catch (const TrappedError &) {
        // A malformed item ends the list; the items before it stay.
    }
    // A missing or blank row is replaced by the default text, which is stored and then parsed, so
    // the lookups below work the same way on a first run as on a later one.
    if (values.DefuleStr.trimmed().isEmpty()) {
        values.ClearLList();
        values.DefuleStr = DefaultSettingText();
        values.WriteByKey();
        values.InitByStr(values.DefuleStr);
    }
    // These keys must match the spelling in DefaultSettingText and in rows already stored,
    // "BMFieldNmae" included; changing one side alone leaves the field empty.
    MTableName = planSetting(values, "MTableName_");
    BMField = planSetting(values, "BMFieldNmae");
    JHTableName = planSetting(values, "JHTableName");
    JLBH1Field = planSetting(values, "JLBH1_Field");
    MJLBHField = planSetting(values, "MJLBH_Field");
    YearField = planSetting(values, "Yearstr_Field");
    // No fallback here: an empty value has a meaning of its own, as it makes MonthCondition search
    // JHZQ instead of a date column.
    DateWherePart = planSetting(values, "DateWherePart");
    // The default text holds neither this key nor the next one, so with a freshly written row both
    // values come from the fallbacks.
    YQZTField = planSetting(values, "YQZT_Field", QStringLiteral("DQZT"));
    ZTTJSql = planSetting(values, "ZTTJ_SQL", QStringLiteral("(Select ZTMC from USE20070527105205 where SFSY like '%是%')"));
}

// The year counts only when a date column is set. The search in JHZQ ignores it, so the same
// instruments match in every year.
QString AnnualPlan::MonthCondition(int year, int month) const
{
    if (month < 1 || month > 12)
        return QString();
    if (!DateWherePart.isEmpty()) {
        const QString date = planName(DateWherePart);
        return QStringLiteral(" (Year(%1)=%2 And month(%1)= %3) ").arg(date).arg(year).arg(month);
    }
    // The replacements keep the entries of months 11 and 12 from matching months 1 and 2.
    if (month == 1)
        return QStringLiteral(" CHARINDEX('1,',REPLACE(JHZQ,'11','00' ))>0 ");
    // The comma belongs to the search text, so an entry counts only when a comma follows it. With
    // JHZQ "3,12," the replacement gives "3,00," and month 2 finds nothing; without it, the "2,"
    // inside "12," would match.
    if (month == 2)
        return QStringLiteral(" CHARINDEX('2,',REPLACE(JHZQ,'12','00' ))>0 ");
    // Months 3 to 12 need no replacement: the digits 3 to 9 occur in no other month number, and
    // 10, 11 and 12 are searched with both digits.
    return QStringLiteral(" CHARINDEX('%1',JHZQ)>0").arg(month);
}

// Callers test for an empty department first. Passed here, it would select the rows whose column
// equals the empty text, not the rows of all departments.
QString AnnualPlan::DepartmentCondition(const QString &department) const
{
    return planName(BMField) + QLatin1Char('=') + PublicFunction_Bas::SqlTextLiteral(department);
}

QString AnnualPlan::Filter(int year, int month, const QString &department) const
{
    // Month 0 or below means no limit by month, and the year then has no effect. A month above 12
    // ends the same way, through the empty answer of MonthCondition.
    const QString monthPart = month > 0 ? MonthCondition(year, month) : QString();
    const QString departmentPart = department.isEmpty() ? QString() : DepartmentCondition(department);
    if (!monthPart.isEmpty() && !departmentPart.isEmpty())
        return QStringLiteral(" Where ") + monthPart + QStringLiteral(" AND ") + departmentPart;
    // At most one part has text here, so joining both yields just that one, without an AND.
    if (!monthPart.isEmpty() || !departmentPart.isEmpty())
        return QStringLiteral(" Where ") + monthPart + departmentPart;
    return QString();
}

QString AnnualPlan::stateColumn() const
{
    return planName(YQZTField);
}

// A bracketed sub-select that the customer's administrator writes as SQL; it is used as given.
QString AnnualPlan::inUseStates() const
{
    return ZTTJSql;
}

QString AnnualPlan::StateCountSql(const QString &filter) const
{
    return QStringLiteral("Select ") + stateColumn() + QStringLiteral(", Count(*) from ") + planName(MTableName) +
           filter + QStringLiteral(" group by ") + stateColumn();
}

QString AnnualPlan::DueCountSql(const QString &filter) const
{
    // A filter that isn't empty already opens with " Where ", so the state test is added to it
    // with AND; an empty one needs the WHERE written here.
    return QStringLiteral("Select  Count(*) from ") + planName(MTableName) + QLatin1Char(' ') +
           (filter.isEmpty() ? QStringLiteral(" Where ") : filter + QStringLiteral(" AND ")) + QLatin1Char(' ') +
           stateColumn() + QStringLiteral(" in ") + inUseStates();
}

// The caller's text is assigned only after both queries succeeded; on false it keeps its old
// content.
bool AnnualPlan::Report(int year, int month, const QString &department, QString &text) const
{
    const QString filter = Filter(year, month, department);
    QString states = QStringLiteral("    ");
    double total = 0;
    QVariant due;
    try {
        const ado::RecordsetPtr rs = gSQLAction->SQLBakReSet(StateCountSql(filter), false);
        if (!rs)
            return false;
        for (; !rs->Eof(); rs->MoveNext()) {
            // The positions follow the select list of StateCountSql: state first, count second. A
            // null state prints as an empty name, so rows A with 5 and null with 2 give
            // "A(5);(2);" and a total of 7.
            const QVariant state = rs->Fields().Item(0).Value();
            const QVariant count = rs->Fields().Item(1).Value();
            states += (state.isNull() ? QString() : state.toString()) + QLatin1Char('(') + count.toString() +
                      QStringLiteral(");");
            total += count.isNull() ? 0 : count.toDouble();
        }
        due = gSQLAction->SQLBakValue(DueCountSql(filter), true);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::ShowFriendlyDbError(error);
        return false;
    }
    const QString line = QStringLiteral("\n");
    // Fifteen significant digits keep a large total in plain notation; the default of six would
    // turn 1234567 into 1.23457e+06.
    text = QStringLiteral("当前设备:(月份=") + QString::number(month) + QStringLiteral(" 并且 部门=") + department +
           QStringLiteral(")") + line + states + line + QString(33, QLatin1Char(' ')) + QStringLiteral("总数:[") +
           QString::number(total, 'g', 15) + QStringLiteral("] 当前应检数:[") + due.toString() + QStringLiteral("]") +
           line + QStringLiteral("---------------[") +
           QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + QStringLiteral("]--------------") +
           line + line;
    return true;
}

// The month has to be 1 to 12. For any other, MonthCondition is empty and the text would read
// "where and", which is no valid SQL; AddMonth checks the range before it calls.
QString AnnualPlan::dueInstrumentsWhere(int year, int month, const QString &department) const
{
    QString where = QStringLiteral(" where  ") + MonthCondition(year, month) + QStringLiteral(" and ") + stateColumn() +
                    QStringLiteral(" in ") + inUseStates();
    if (!department.isEmpty())
        where += QStringLiteral(" AND ") + DepartmentCondition(department);
    return where;
}

bool AnnualPlan::AddMonth(int year, int month, const QString &department) const
{
    if (month < 1 || month > 12)
        return false;
    const QString T = planName(MTableName);
    const QString P = planName(JHTableName);
    const QString instrumentNo = T + QLatin1Char('.') + planName(MJLBHField);
    const QString planNo = P + QLatin1Char('.') + planName(JLBH1Field);
    // The same text limits both the search for missing plan rows and the UPDATE, so both apply the
    // same test of what is due.
    const QString where = dueInstrumentsWhere(year, month, department);
    // The due instruments without a plan row of the year get one each.
    const QString missing = QStringLiteral("select ") + instrumentNo + QStringLiteral(" from ") + T +
                            QStringLiteral(" LEFT JOIN  ") + P + QStringLiteral(" ON ") + planNo + QStringLiteral(" =") +
                            instrumentNo + QStringLiteral(" AND ") + planName(YearField) + QLatin1Char('=') +
                            QString::number(year) + where + QStringLiteral(" AND ") + planNo + QStringLiteral(" Is Null");
    // The year test of this query stands in the ON part, not in the WHERE. An instrument with a
    // plan row for 2023 only therefore finds no partner for 2024, its plan number comes out null,
    // and it is listed for a new row.
    const ado::RecordsetPtr newRows = gSQLAction->SQLBakReSet(missing, false);
    if (!newRows)
        return false;
    const ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!conn)
        return false;
    // The month is padded to two digits: 3 gives the column Y03, 11 gives Y11.
    const QString flagName = QStringLiteral("Y%1").arg(month, 2, 10, QLatin1Char('0'));
    try {
        // The UPDATE and all INSERTs share this guard, so leaving the block before the commit
        // takes back the flags already set as well.
        ado::TransactionGuard transaction(*conn);
        // The plan rows of the year of the due instruments get the month's flag, in one statement:
        // marking them one by one would search the plan ledger once per instrument.
        conn->Execute(QStringLiteral("UPDATE ") + P + QStringLiteral(" SET ") + planName(flagName) +
                      QStringLiteral(" = 1 WHERE ") + planName(YearField) + QLatin1Char('=') + QString::number(year) +
                      QStringLiteral(" AND ") + planName(JLBH1Field) + QStringLiteral(" IN (select ") + instrumentNo +
                      QStringLiteral(" from ") + T + where + QLatin1Char(')'));
        // Names are quoted into the text, while the number and the year are bound as values. The
        // fixed 1 is the month's flag, so a new row starts out marked and needs no UPDATE
        // afterwards.
        const ado::SqlDialect &dialect = conn->dialect();
        const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?1, ?2, 1)")
                                   .arg(dialect.quoteName(JHTableName), dialect.quoteName(JLBH1Field),
                                        dialect.quoteName(YearField), dialect.quoteName(flagName));
        for (; !newRows->Eof(); newRows->MoveNext())
            conn->ExecuteBound(insert, {newRows->Fields().Item(0).Value(), year});
        transaction.commit();
    } catch (const TrappedError &error) {
        // The guard was destroyed on the way out of the try block, so the writes of a failed
        // UPDATE or INSERT are already rolled back when the error is logged.
        PublicFunction_Bas::LogError(error, QStringLiteral("in [mFrm_JHXD:PutEct_Click]"), 2);
        return false;
    }
    return true;
}
