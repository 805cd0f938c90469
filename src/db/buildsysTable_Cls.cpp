/*
 * Brings the system tables of the opened database up to the definitions in SystemTableList:
 * missing tables are created, missing columns appended, and two text-like columns turned into
 * memo. Most public methods only pass an operation name and a table name through build or addSet
 * into guarded, which turns a trapped error into a log entry and false. The work is done on table
 * objects that belong to the shared catalogue in gDBBase: they are marked new or changed, then
 * written by SaveFieldsToDB. A column update answers false while its table is absent from the
 * catalogue, so the table's builder has to run first.
 */
#include "db/buildsysTable_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "db/SystemTableList.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/dialect/SqlDialect.h"
#include "platform/ado/schema/SchemaCatalog.h"

#include <functional>
#include <memory>

namespace {

constexpr qint16 kText = -2;
constexpr qint16 kMemo = -3;
// States set on tables and columns before a save: kNew for what the database does not have yet,
// kChanged for what it has under an older definition. A changed table can therefore hold new
// columns.
constexpr qint32 kNew = 5;
constexpr qint32 kChanged = 6;
constexpr qint32 kSystemTable = 1;

// How a builder flags its columns: most set the nullable flag on every column but the key and name
// the table as the columns' owner; a few set neither.
enum class ColumnFlags { NullableOwned, Plain };

// Raises an error instead of answering null, so callers use the reference unchecked. They all run
// inside guarded, where that error becomes a logged false.
TTables_cls &systemCatalogue()
{
    if (!gDBBase || !gDBBase->SysTables)
        throw TrappedError::objectNotSet();
    return *gDBBase->SysTables;
}

// Adds the column in state new to the table object only; the database is not touched until the
// caller saves the table.
void addColumn(TTable_Cls &table, const SystemColumn &column, bool key, bool nullable, const QString &owner)
{
    table.Fields_().Add(column.name, column.caption, column.type, 0, key, column.defaultValue, false, nullable, false,
                        false, QString(), kNew, QString(), owner);
}

// A new table object of the list's definition, in state new, its key first.
std::shared_ptr<TTable_Cls> newSystemTable(const SystemTable &definition, ColumnFlags flags)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = definition.name;
    table->setTableCaption(definition.caption);
    table->TableType_int = kSystemTable;
    table->TableState_ = kNew;
    const bool plain = flags == ColumnFlags::Plain;
    for (qsizetype i = 0; i < definition.columns.size(); ++i) {
        // The first listed column is the key and is never nullable. With three columns,
        // NullableOwned gives key, nullable, nullable; Plain gives a key and two columns without
        // the nullable flag.
        const bool key = i == 0;
        addColumn(*table, definition.columns.at(i), key, !plain && !key, plain ? QString() : definition.name);
    }
    return table;
}

// Runs one operation. An error that escapes the table object (a column the loaded table already
// holds, say) is logged without a message and answers false, so the upgrade run goes on.
bool guarded(const char *operation, const std::function<bool()> &work)
{
    // Only TrappedError is caught; an exception of any other type passes on to the caller.
    try {
        return work();
    } catch (const TrappedError &e) {
        // The operation name makes the log source, for example
        // [buildsysTable_Cls:BuildTable_Menu]. It is what tells the many methods on this path
        // apart in the log.
        PublicFunction_Bas::LogError(e, QStringLiteral("[buildsysTable_Cls:") + QLatin1String(operation) + QLatin1Char(']'),
                                     1, true);
        return false;
    }
}

// What varies between the builders. The defaults ask the catalogue first, set nullable and owner,
// and run nothing after the creation.
struct BuildOptions
{
    // When false, creation is attempted at once, so the caller must already know that the table is
    // missing.
    bool askCatalogue = true;
    ColumnFlags flags = ColumnFlags::NullableOwned;
    std::function<void()> afterCreate; // runs once the table exists, before it joins the catalogue
};

// Creates the list's table when the system catalogue lacks it; true when it was there or has been
// created. A failed creation leaves nothing behind (the table object applies it in one
// transaction), so the next start tries again.
bool buildTable(const QString &name, const BuildOptions &options = {})
{
    TTables_cls &catalogue = systemCatalogue();
    if (options.askCatalogue && catalogue.HasTable(name))
        return true;
    const std::shared_ptr<TTable_Cls> table = newSystemTable(SystemTableList::table(name), options.flags);
    // Leaving here keeps an unsaved table out of the catalogue. If it were added regardless,
    // HasTable would answer true on the next call and the creation would be skipped.
    if (!table->SaveFieldsToDB())
        return false;
    // An error thrown by this step skips AddItem, so a step whose failure must not matter needs a
    // guard of its own, as MoveAllSelTable has.
    if (options.afterCreate)
        options.afterCreate();
    catalogue.AddItem(table);
    return true;
}

// Appends the operation's column set to its table when the set's first column is missing.
bool addColumns(const QString &operation, ColumnFlags flags)
{
    const SystemColumnSet &set = SystemTableList::columnSet(operation);
    const std::shared_ptr<TTable_Cls> table = systemCatalogue().Item(set.table);
    if (!table)
        return false;
    // The first column stands for the whole set. A column appended later to an existing set would
    // not reach databases that already have the first one; it needs a set of its own.
    if (table->HasFields(set.columns.first().name))
        return true;
    // Columns added to an existing table are never keys, so the flags alone decide nullable here,
    // unlike in newSystemTable.
    const bool owned = flags == ColumnFlags::NullableOwned;
    for (const SystemColumn &column : set.columns)
        addColumn(*table, column, false, owned, owned ? table->TableName_str : QString());
    // The table exists already, so it is marked changed and not new, while the columns added above
    // carry the state new.
    table->TableState_ = kChanged;
    return table->SaveFieldsToDB();
}

// Compares names without regard to case and answers null when no column matches; both callers test
// for that before they read the type.
std::shared_ptr<TField> catalogueColumn(const TTable_Cls &table, const QString &name)
{
    for (const std::shared_ptr<TField> &field : table.Fields_()) {
        if (field->Name_Str().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

// Serves as the afterCreate step and is also called directly once RKey has been added, so both
// routes of BuildTable_TableRala end in the same move.
void moveForeignKeys()
{
    TTables_cls::MoveEachTableRala();
}

bool build(const char *operation, const QString &table, const BuildOptions &options = {})
{
    // Capturing by reference is enough, because guarded runs the work before it returns.
    return guarded(operation, [&] { return buildTable(table, options); });
}

// The column set is listed under the operation's name.
bool addSet(const char *operation, ColumnFlags flags)
{
    // One string is both the log name and the key of the column set. Renaming an operation here
    // without its list entry makes columnSet raise its error, and the update then answers false.
    return guarded(operation, [&] { return addColumns(QLatin1String(operation), flags); });
}

} // namespace

bool buildsysTable_Cls::Update_TSysUIMode()
{
    return guarded("Update_TSysUIMode", [] {
        // A missing table answers false before the column set is looked up.
        return systemCatalogue().HasTable(QStringLiteral("TSysUIMode"))
            && addColumns(QStringLiteral("Update_TSysUIMode"), ColumnFlags::Plain);
    });
}

bool buildsysTable_Cls::BuildTable_TSysVMField()
{
    return build("BuildTable_TSysVMField", QStringLiteral("TSysVMField"));
}

bool buildsysTable_Cls::Updata_UIMode()
{
    return addSet("Updata_UIMode", ColumnFlags::Plain);
}

bool buildsysTable_Cls::BuildTable_TSysUserSetting()
{
    return build("BuildTable_TSysUserSetting", QStringLiteral("TSysUserSetting"));
}

bool buildsysTable_Cls::BuildTable_TSysUserLog()
{
    // build also answers true for a table that was there before, so a log table made without the
    // index gets it here. When the table cannot be made, the index step is not tried.
    return build("BuildTable_TSysUserLog", QStringLiteral("TSysUserLog")) && IndexTable_TSysUserLog();
}

bool buildsysTable_Cls::IndexTable_TSysUserLog()
{
    return guarded("IndexTable_TSysUserLog", [] {
        const QString table = QStringLiteral("TSysUserLog");
        if (!systemCatalogue().HasTable(table))
            return true; // its builder makes it with the index
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            return false;
        // A user's log is read by user, newest first: without the index every viewing reads the
        // whole log of every user. Named as the schema editor names indexes, so a rebuilt table keeps it.
        const ado::SqlDialect &dialect = conn->dialect();
        const QString index = ado::schema::storedIndexName(table, QStringLiteral("LogUserDate"));
        // Asked first, so that a start whose database has it changes nothing.
        const QString existing = dialect.engineKind() == ado::EngineKind::Sqlite
                                     ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1")
                                     : QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() "
                                                      "AND indexname = ?1");
        // Here the name is a value compared with stored text, so it can be bound. In the CREATE
        // INDEX statement names are identifiers, which cannot be bound and are quoted instead.
        const ado::RecordsetPtr found = conn->ExecuteBound(existing, {dialect.foldedName(index)});
        if (found && !found->Eof())
            return true;
        // LogUser comes before LogDate so that the rows of one user lie together, ordered by date.
        // An error raised here is logged by guarded, and the next call finds no index and tries
        // again.
        conn->ExecuteBound(QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4)")
                               .arg(dialect.quoteName(index), dialect.quoteName(table), dialect.quoteName(u"LogUser"),
                                    dialect.quoteName(u"LogDate")),
                           {});
        return true;
    });
}

bool buildsysTable_Cls::UpdateTable_UserFields()
{
    return addSet("UpdateTable_UserFields", ColumnFlags::NullableOwned);
}

bool buildsysTable_Cls::UpdateTable_UserLoginFails()
{
    return addSet("UpdateTable_UserLoginFails", ColumnFlags::NullableOwned);
}

// This builder and those down to BuildTable_HelpWord differ only in the table they name. A column
// added to a table's definition in the list reaches newly created tables only; databases that
// already have the table need a column set as well.
bool buildsysTable_Cls::BuildTable_Companys()
{
    return build("BuildTable_Companys", QStringLiteral("TSysOrCompanys"));
}

bool buildsysTable_Cls::BuildTable_ComDeps()
{
    return build("BuildTable_ComDeps", QStringLiteral("TSysOrComDeps"));
}

bool buildsysTable_Cls::BuildTable_DepStas()
{
    return build("BuildTable_DepStas", QStringLiteral("TSysOrDepStas"));
}

bool buildsysTable_Cls::BuildTable_StaUsrs()
{
    return build("BuildTable_StaUsrs", QStringLiteral("TSysOrStaUsrs"));
}

bool buildsysTable_Cls::BuildTable_StaRoles()
{
    return build("BuildTable_StaRoles", QStringLiteral("TSysOrStaRoles"));
}

bool buildsysTable_Cls::BuildTable_DepartMents()
{
    return build("BuildTable_DepartMents", QStringLiteral("TSysOrDepartMents"));
}

bool buildsysTable_Cls::BuildTable_Stations()
{
    return build("BuildTable_Stations", QStringLiteral("TSysOrStations"));
}

bool buildsysTable_Cls::BuildTable_RoleRights()
{
    return build("BuildTable_RoleRights", QStringLiteral("TSysRoleRights"));
}

bool buildsysTable_Cls::BuildTable_UserRights()
{
    return build("BuildTable_UserRights", QStringLiteral("TSysUserRights"));
}

bool buildsysTable_Cls::BuildTable_UserRoles()
{
    return build("BuildTable_UserRoles", QStringLiteral("TSysUserRoles"));
}

bool buildsysTable_Cls::BuildTable_RolesBasic()
{
    return build("BuildTable_RolesBasic", QStringLiteral("TSysRolesBasic"));
}

bool buildsysTable_Cls::BuildTable_HelpWord()
{
    return build("BuildTable_HelpWord", QStringLiteral("TSysHelpWord"));
}

bool buildsysTable_Cls::UpdateTable_TSysFieldProList()
{
    return addSet("UpdateTable_TSysFieldProList", ColumnFlags::NullableOwned);
}

bool buildsysTable_Cls::BuidTable_SysFieldProList()
{
    return build("BuidTable_SysFieldProList", QStringLiteral("TSysFieldProList"));
}

// This update and the next two use Plain: their columns get no nullable flag and an empty owner
// name. Changing that here would affect only databases that still lack the columns.
bool buildsysTable_Cls::Updata_TSysViewMenuTwo()
{
    return addSet("Updata_TSysViewMenuTwo", ColumnFlags::Plain);
}

bool buildsysTable_Cls::Updata_TSysViewMenu()
{
    return addSet("Updata_TSysViewMenu", ColumnFlags::Plain);
}

bool buildsysTable_Cls::Updata_ElseMenu()
{
    return addSet("Updata_ElseMenu", ColumnFlags::Plain);
}

bool buildsysTable_Cls::BuidTable_SysSELRalation()
{
    return build("BuidTable_SysSELRalation", QStringLiteral("TSysSELRalation"));
}

bool buildsysTable_Cls::Updata_SysTableRelation()
{
    return addSet("Updata_SysTableRelation", ColumnFlags::Plain);
}

bool buildsysTable_Cls::BuildTable_ElseMenu()
{
    return build("BuildTable_ElseMenu", QStringLiteral("TSysViewElseMenu"));
}

// Update_TSysUIMode answers false until this has put the table into the catalogue.
bool buildsysTable_Cls::BuildTable_UIMode()
{
    return build("BuildTable_UIMode", QStringLiteral("TSysUIMode"));
}

bool buildsysTable_Cls::BuildTable_UIDBSetting()
{
    return build("BuildTable_UIDBSetting", QStringLiteral("TSysUIDBSetting"));
}

bool buildsysTable_Cls::UpdateTable_VDBSelect()
{
    return addSet("UpdateTable_VDBSelect", ColumnFlags::NullableOwned);
}

bool buildsysTable_Cls::BuildTable_VDBSelect()
{
    return build("BuildTable_VDBSelect", QStringLiteral("TSysVDBSelect"));
}

bool buildsysTable_Cls::BuildTable_VFields()
{
    return build("BuildTable_VFields", QStringLiteral("TSysVFields"));
}

bool buildsysTable_Cls::UpdateTable_TSysDBSelect()
{
    return addSet("UpdateTable_TSysDBSelect", ColumnFlags::NullableOwned);
}

bool buildsysTable_Cls::BuildTable_UserDBConfig()
{
    return build("BuildTable_UserDBConfig", QStringLiteral("TSysDBConfig"));
}

bool buildsysTable_Cls::BuildTable_Orders()
{
    return build("BuildTable_Orders", QStringLiteral("TSysOrder"));
}

bool buildsysTable_Cls::BuildTable_Setting()
{
    return build("BuildTable_Setting", QStringLiteral("TSysSetting"));
}

bool buildsysTable_Cls::BuildTable_Menu()
{
    return build("BuildTable_Menu", QStringLiteral("TSysViewMenu"));
}

// SysSumData is also the third source in MoveAllSelTable, so whether it exists when TSysDBSelect
// is created decides whether that copy runs.
bool buildsysTable_Cls::BuildTable_SumTable()
{
    return build("BuildTable_SumTable", QStringLiteral("SysSumData"));
}

bool buildsysTable_Cls::BuildTable_InputData()
{
    return build("BuildTable_InputData", QStringLiteral("TSysInputData"), {false, ColumnFlags::NullableOwned, {}});
}

// Works as a builder despite its name: it creates the table when the catalogue lacks it and leaves
// an existing one as it is.
bool buildsysTable_Cls::UpdateTable_SysFile()
{
    return build("UpdateTable_SysFile", QStringLiteral("TSysFiles"), {true, ColumnFlags::Plain, {}});
}

bool buildsysTable_Cls::UpdateTable_SysFields()
{
    return addSet("UpdateTable_SysFields", ColumnFlags::NullableOwned);
}

bool buildsysTable_Cls::ChangePowSize()
{
    return guarded("ChangePowSize", [] {
        const std::shared_ptr<TTable_Cls> users = systemCatalogue().Item(QStringLiteral("TSysUser"));
        const std::shared_ptr<TField> rights = users ? catalogueColumn(*users, QStringLiteral("UserFucPow")) : nullptr;
        if (!rights)
            return false;
        // Any type but text is taken as already converted and answers true, so only a text column
        // leads to a save.
        if (rights->Type_int() != kText)
            return true;
        rights->setType_int(kMemo);
        rights->setField_State(kChanged);
        return users->SaveFieldsToDB();
    });
}

bool buildsysTable_Cls::BuildTable_DBSelect()
{
    // The copy runs between the save and the entry into the catalogue, when its INSERT can already
    // find the table. It has its own guarded call, so a trapped error inside it does not keep the
    // new table out of the catalogue.
    return guarded("BuildTable_DBSelect", [this] {
        // The legacy rows are copied once, in the start that creates the table; the copy's result
        // does not change the builder's.
        return buildTable(QStringLiteral("TSysDBSelect"), {true, ColumnFlags::NullableOwned, [this] { MoveAllSelTable(); }});
    });
}

bool buildsysTable_Cls::MoveAllSelTable()
{
    return guarded("MoveAllSelTable", [] {
        // Each statement maps columns by position, so both column lists must keep the same order.
        // SType records the source: '9' for TSysSQL, '11' for TsysRemind, '8' for SysSumData,
        // whose rows also get the user 'Admin'. The TSysSQL copy joins TSysTables, so a row whose
        // SQLType matches no TableName is left out. Nothing here looks for rows copied earlier; a
        // second run would insert them again.
        const struct
        {
            const char *legacyTable;
            QString statement;
        } copies[] = {
            {"TSysSQL",
             QStringLiteral(" INsert Into  TSysDBSelect(SName,SMainTable,SElseTable,SSQL,SSQLWhere,SSQLSort,SIndexField,"
                            "SNotView,SCreatTime,SUser,SType)  ")
                 + QStringLiteral("  Select TableViewName, SQLType,SqlRela, SQLTxt,SQLWhere,SQLSort,IndexField,NotView,"
                                  "CreatTime,SQLUser,'9' From TSysSQL ,TSysTables where  TableName=SQLType ")},
            {"TsysRemind",
             QStringLiteral(" INsert Into  TSysDBSelect(SName,SMainTable,SElseTable,SSQL,SSQLWhere,SSQLSort,ShowInfo,"
                            "SCreatTime,SUser,SType,ApplyOK)   ")
                 + QStringLiteral(" Select RemindName, rMainTable,RSQLRela, RSQLTxt,RSQlWhere,RSQlSort,RInfo,RCreatTime,"
                                  "RSQlUser,'11' ,rApply From TsysRemind   ")},
            {"SysSumData",
             QStringLiteral(" INsert Into  TSysDBSelect(SName,SMainTable,SElseTable,SSQL,SSQLWhere,SumGroupCols,SumToCol,"
                            "SumCol,SSelInput, SUser,SType)   ")
                 + QStringLiteral(" Select SumName, SumMainTable,SumElseTable,SumSelSQL, SumWhere,SumGroupCols,SumToCol,"
                                  "SumCol,SumSelInput,'Admin','8' From SysSumData  ")},
        };
        bool moved = true;
        for (const auto &copy : copies) {
            // Databases made by this program never had the legacy tables: nothing to copy there.
            if (!gDBBase->DbTableExists(QLatin1String(copy.legacyTable)))
                continue;
            // A failed copy, or a missing gSQLAction, makes the result false, but the remaining
            // tables are still tried.
            if (!gSQLAction || !gSQLAction->SQLNotBak(copy.statement, false))
                moved = false;
        }
        return moved;
    });
}

bool buildsysTable_Cls::BuildTable_TableRala()
{
    return guarded("BuildTable_TableRala", [] {
        const QString name = QStringLiteral("TSysTableRelation");
        const std::shared_ptr<TTable_Cls> relations = systemCatalogue().Item(name);
        if (!relations)
            return buildTable(name, {true, ColumnFlags::NullableOwned, moveForeignKeys});
        const QString nameColumn = QStringLiteral("RKey");
        // With RKey present there is nothing to add, and the foreign keys are not moved again.
        if (relations->HasFields(nameColumn))
            return true;
        // RKey is taken from the full table definition, so an upgraded table gets the same caption
        // and type as a newly created one.
        for (const SystemColumn &column : SystemTableList::table(name).columns) {
            if (column.name == nameColumn)
                addColumn(*relations, column, false, true, relations->TableName_str);
        }
        relations->TableState_ = kChanged;
        // The move has to wait for a successful save, since until then RKey exists only in the
        // table object.
        if (!relations->SaveFieldsToDB())
            return false;
        moveForeignKeys();
        return true;
    });
}

bool buildsysTable_Cls::UpdateTable_SysUserUIConfig()
{
    guarded("UpdateTable_SysUserUIConfig", [] {
        const QString name = QStringLiteral("TSysUserUIConfig");
        const std::shared_ptr<TTable_Cls> table = systemCatalogue().Item(name);
        // Item has just shown that the catalogue lacks the table, so buildTable is told not to ask
        // again.
        if (!table)
            return buildTable(name, {false, ColumnFlags::Plain, {}});
        const std::shared_ptr<TField> value = catalogueColumn(*table, QStringLiteral("UIC_Value1"));
        // A missing value column, or one that is memo already, leaves nothing to change.
        if (!value || value->Type_int() == kMemo)
            return true;
        value->setType_int(kMemo);
        value->setField_State(kChanged);
        table->TableState_ = kChanged;
        return table->SaveFieldsToDB();
    });
    // The answer of guarded is dropped on purpose; a trapped error shows only in the log.
    return true;
}
