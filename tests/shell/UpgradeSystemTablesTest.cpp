// The upgrade run of the system tables on a new database (the base tables of the definition file,
// version 1): every table and column it makes, checked against a golden list, the stored version
// raised to the program's, and the version steps that run for each stored version.

#include "SystemTablesFixture.h"
#include "BuildPaths.h"

#include "db/DB_Edit_Infa_Cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "shell/Main_bas.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

class UpgradeSystemTablesTest : public SystemTablesTest
{
};

struct GoldenColumn
{
    QString name;
    QString caption;
    qint16 type;
};

struct GoldenTable
{
    QString name;
    QString caption; // empty for a base table, of which only the added columns are listed
    QList<GoldenColumn> columns;
};

QList<GoldenTable> goldenTables()
{
    QFile file(testsSourceDir() + QStringLiteral("/shell/golden/system-tables.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<GoldenTable> tables;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.trimmed().split(QLatin1Char('|'));
        if (line.startsWith(QLatin1String("  ")))
            tables.last().columns.append({parts.at(0), parts.at(1), qint16(parts.at(2).toInt())});
        else
            tables.append({parts.at(0), parts.at(1), {}});
    }
    return tables;
}

TEST_P(UpgradeSystemTablesTest, ANewDatabaseGetsEverySystemTableAndTheProgramsVersion)
{
    const QList<GoldenTable> golden = goldenTables();
    ASSERT_EQ(golden.size(), 33);
    const QDateTime started = QDateTime::currentDateTime().addSecs(-2);
    Main_bas::UpgradeSystemTables();
    EXPECT_DOUBLE_EQ(storedVersion(), 4.04);
    // No step makes these; their own callers do.
    EXPECT_TRUE(gDBBase->BuildTable->BuildTable_InputData());
    EXPECT_TRUE(gDBBase->BuildTable->BuidTable_SysSELRalation());
    EXPECT_TRUE(gDBBase->BuildTable->Updata_SysTableRelation());

    for (const GoldenTable &table : golden) {
        SCOPED_TRACE(table.name.toStdString());
        const ado::schema::Table made = live(table.name);
        ASSERT_FALSE(made.columns.isEmpty());
        const bool baseTable = table.caption.isEmpty();
        const qsizetype first = baseTable ? made.columns.size() - table.columns.size() : 0;
        ASSERT_EQ(made.columns.size() - first, table.columns.size());
        if (!baseTable) {
            EXPECT_EQ(scalar(u"SELECT TableViewname FROM TSysTables WHERE Tablename = '"_s + table.name + u"'"_s)
                          .toString(),
                      table.caption);
        }
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const GoldenColumn &want = table.columns.at(i);
            const ado::schema::Column &column = made.columns.at(first + i);
            SCOPED_TRACE(want.name.toStdString());
            EXPECT_EQ(column.name, want.name); // written case kept
            const qint16 readBack = qint16(gDBEdit->toSysType(int(column.type()), column.definedSize()));
            // The key is an autonumber integer and the flag is stored as an integer; every other type
            // reads back as written. No column but the key refuses empty values.
            EXPECT_EQ(readBack, want.type == -7 || want.type == -6 ? 0 : want.type) << column.declaredType.toStdString();
            EXPECT_EQ(column.autoIncrement, want.type == -6);
            if (want.type != -6) {
                EXPECT_TRUE(column.nullable);
            }
            const ado::RecordsetPtr row = open(u"SELECT SysFiledViewName, SysFieldType FROM TSysFields WHERE Tablename = '"_s
                                                   + table.name + u"' AND SysFiledName = '"_s + want.name + u"'"_s,
                                               ado::adLockReadOnly);
            ASSERT_FALSE(row->Eof());
            EXPECT_EQ(row->Field("SysFiledViewName").Value().toString(), want.caption);
            EXPECT_EQ(row->Field("SysFieldType").Value().toInt(), want.type);
        }
    }

    // The one default: a new selection row takes the engine's local time.
    exec("INSERT INTO TSysDBSelect (SName) VALUES ('probe')");
    const QDateTime created = scalar("SELECT SCreatTime FROM TSysDBSelect WHERE SName = 'probe'").toDateTime();
    EXPECT_GE(created, started);
    EXPECT_LE(created, QDateTime::currentDateTime().addSecs(2));

    // A second run, even from version 1 again, finds everything in place and changes nothing.
    const QStringList shape = catalogueShape();
    storeVersion(1);
    Main_bas::UpgradeSystemTables();
    EXPECT_EQ(catalogueShape(), shape);
    EXPECT_DOUBLE_EQ(storedVersion(), 4.04);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog").toInt(), 0);
}

// What each version step leaves behind in a database of base tables alone: the table its builder
// makes, or the column its update adds or widens (an update whose table no earlier step made fails).
QStringList stepsDone()
{
    TTables_cls &catalogue = *gDBBase->SysTables;
    const auto column = [&catalogue](const char *table, const char *name) {
        const std::shared_ptr<TTable_Cls> t = catalogue.Item(QLatin1String(table));
        return t && t->HasFields(QLatin1String(name));
    };
    const auto memo = [&catalogue] {
        for (const auto &field : catalogue.Item(QStringLiteral("TSysUser"))->Fields_())
            if (field->Name_Str() == QLatin1String("UserFucPow"))
                return field->Type_int() == -3;
        return false;
    };
    const struct
    {
        const char *step;
        bool done;
    } markers[] = {
        {"1.2", catalogue.HasTable("SysSumData")},        {"1.25", catalogue.HasTable("TSysFiles")},
        {"1.26", catalogue.HasTable("TSysSetting")},      {"1.27", catalogue.HasTable("TSysViewMenu")},
        {"1.28", memo()},                                 {"2.31", catalogue.HasTable("TSysOrder")},
        {"2.35", catalogue.HasTable("TSysDBConfig")},     {"2.91", column("TSysDBSelect", "SGroup")},
        {"2.93", catalogue.HasTable("TSysVFields")},      {"2.94", catalogue.HasTable("TSysUIDBSetting")},
        {"2.95", catalogue.HasTable("TSysViewElseMenu")}, {"2.96", column("TSysViewElseMenu", "EMLeft")},
        {"2.97", catalogue.HasTable("TSysHelpWord")},     {"2.98", catalogue.HasTable("TSysFieldProList")},
        {"2.99", catalogue.HasTable("TSysUserLog")},      {"3.01", catalogue.HasTable("TSysVMField")},
        {"3.03", column("TSysUIMode", "UIm_INputConfig")},
    };
    QStringList done;
    for (const auto &m : markers) {
        if (m.done)
            done << QLatin1String(m.step);
    }
    return done;
}

TEST_P(UpgradeSystemTablesTest, TheStepsAboveTheStoredVersionRunAndTheVersionRisesOnlyWhenAllSucceed)
{
    using B = buildsysTable_Cls;
    const QString all = "1.2 1.25 1.26 1.27 1.28 2.31 2.35 2.91 2.93 2.94 2.95 2.96 2.97 2.98 2.99 3.01 3.03";
    const struct
    {
        double stored;
        QList<bool (buildsysTable_Cls::*)()> prepare; // run before the stored version is set
        QString steps;
        double after;
    } cases[] = {
        {1, {}, all, 4.04},
        // 2.91 finds no TSysDBSelect (1.25 did not run): the version stays
        {1.25, {}, "1.26 1.27 1.28 2.31 2.35 2.93 2.94 2.95 2.96 2.97 2.98 2.99 3.01 3.03", 1.25},
        // Steps 13 to 17 alone: without the tables of 4 and 10 their updates fail
        {2.96, {}, "2.97 2.98 2.99 3.01", 2.96},
        // A database that steps 1 to 12 brought to 2.96 gets the rest in one run
        {2.96,
         {&B::BuildTable_SumTable, &B::UpdateTable_SysFields, &B::UpdateTable_SysFile, &B::BuildTable_TableRala,
          &B::BuildTable_DBSelect, &B::BuildTable_Setting, &B::BuildTable_Menu, &B::UpdateTable_SysUserUIConfig,
          &B::ChangePowSize, &B::BuildTable_Orders, &B::BuildTable_UserDBConfig, &B::UpdateTable_TSysDBSelect,
          &B::BuildTable_VFields, &B::BuildTable_VDBSelect, &B::BuildTable_UIDBSetting, &B::BuildTable_UIMode,
          &B::BuildTable_ElseMenu, &B::Updata_ElseMenu},
         all,
         4.04},
        {2.97, {}, "2.98 2.99 3.01", 2.97},
        {3.01, {}, "3.01", 3.01},                         // at or below: 3.01 and 3.03 run
        {3.03, {}, "", 3.03},                             // 3.03 alone, without its table
        {3.03, {&buildsysTable_Cls::BuildTable_UIMode, &buildsysTable_Cls::Update_TSysUIMode}, "3.03", 4.04}, // finds its columns: true
        {3.04, {}, "", 4.04},                             // nothing runs, nothing failed
        {5, {}, "", 5},                                   // a newer database is never lowered
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        TearDown(); // a fresh database of base tables for each case
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (const auto operation : c.prepare)
            ASSERT_TRUE((gDBBase->BuildTable.get()->*operation)());
        storeVersion(c.stored);
        Main_bas::UpgradeSystemTables();
        EXPECT_EQ(stepsDone().join(' '), c.steps);
        EXPECT_DOUBLE_EQ(storedVersion(), c.after);
    }
}

TEST_P(UpgradeSystemTablesTest, AFailingOperationKeepsTheVersionWhileLaterStepsStillRun)
{
    exec("CREATE TABLE TSysSetting (Other Integer)"); // behind the catalogue: its builder fails
    MessageBoxService::queueAnswer(MessageBoxService::IdOk); // the schema editor tells why
    Main_bas::UpgradeSystemTables();
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_FALSE(stepsDone().contains("1.26"));
    EXPECT_TRUE(stepsDone().contains("3.03"));
    EXPECT_DOUBLE_EQ(storedVersion(), 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(UpgradeSystemTablesTest);

} // namespace
