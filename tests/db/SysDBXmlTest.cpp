/*
 * Reads the table definitions in SysDB.xml through ReadSysTable and compares them with a list
 * written out here, table by table and column by column. The KORVANE_HOME environment variable is
 * pointed at the build's resources for the read and put back afterwards. Tables and columns are
 * matched by position, so one added to the definitions must be added at the same place in the
 * list.
 */
#include "db/DB_Base_cls.h"
#include "BuildPaths.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "support/globals/TestMessageHandler.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The base tables every database has, with their columns in order and their field type codes
// (0 integer, -1 double, -2 text, -3 memo, -5 date, -6 automatic number).
struct Column
{
    // UTF-8, because the file tables have Chinese column names; the comparison below therefore
    // uses fromUtf8, while the table names are plain ASCII.
    const char *name;
    qint16 type;
};
struct Table
{
    const char *name;
    std::vector<Column> columns;
};

const std::vector<Table> &baseTables()
{
    // Built at the first call and kept until the program ends, so the references taken in the test
    // stay valid.
    static const std::vector<Table> tables = {
        {"TSysTables", {{"Tablename", -2}, {"TableViewname", -2}, {"SysTableType", 0}}},
        {"TSysFields",
         {{"SysFieldID", -6}, {"Tablename", -2}, {"SysFiledName", -2}, {"SysFiledViewName", -2},
          {"SysFieldType", 0}, {"SysMustInput", 0}, {"SysSelect", -2}, {"SysVersion", 0}, {"ElseAction", -2}}},
        {"TSysInputMsg",
         {{"InputID", -6}, {"TableName", -2}, {"FieldName", -2}, {"MsgSQL", -3}, {"IExpand", -2}, {"FunID", -2},
          {"TurnValue", -2}, {"Version", 0}, {"TAccount", -3}}},
        {"TSysGoOn", {{"GID", 0}, {"GName", -2}, {"GType", 0}, {"GTable", -3}, {"GExp", -2}}},
        {"TSysUser",
         {{"UserName", -2}, {"UserPwd", -2}, {"UserDBPow", -3}, {"UserFucPow", -2}, {"LongTime", 0},
          {"UserExp", -2}, {"UserEmail", -2}, {"UserTel", -2}}},
        {"TSysUserInfo",
         {{"UComply", -2}, {"uName", -2}, {"UTel", -2}, {"UMail", -2}, {"UPet", -2}, {"UExp", -3}}},
        {"TSysFile",
         {{"序号", -6}, {"文件名", -2}, {"目录序号", 0}, {"文件编号", -2}, {"文件说明", -2}, {"添加时间", -5}}},
        {"TSysFileTree", {{"序号", -6}, {"父序号", 0}, {"目录名称", -2}}},
        {"TSysDBBack", {{"DBOpen", 0}, {"DBWeek", 0}, {"DBMonth", 0}, {"DBPath", -2}, {"ApplUser", -2}}},
        {"TSysAdmin", {{"SysAdmin", -2}, {"DBVersion", -1}, {"BBSURL", -2}, {"WebURL", -2}, {"UserDes", -2}}},
        {"TSysErrlog", {{"ErrExp", -3}, {"ErrPos", -3}, {"ErrType", 0}, {"RunUser", -2}}},
    };
    return tables;
}

TEST(SysDBXml, DefinitionFileBesideTheProgramHoldsTheBaseTables)
{
    const QByteArray previousHome = qgetenv("KORVANE_HOME");
    qputenv("KORVANE_HOME", buildResourcesDir().toLocal8Bit());
    TestMessageHandler handler;

    QFile file(buildResourcesDir() + QStringLiteral("/SysDB.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The declaration is plain ASCII and can be compared as bytes before anything is decoded. The
    // Chinese column names checked further down then show that the gb2312 text was decoded
    // rightly.
    EXPECT_TRUE(file.readLine().startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));

    DB_Base_cls db;
    const std::shared_ptr<TTables_cls> tables = db.ReadSysTable(1);
    // Put back before the assertion below can end the test, so that later tests do not inherit the
    // changed folder.
    qputenv("KORVANE_HOME", previousHome);
    ASSERT_TRUE(tables);
    EXPECT_TRUE(handler.questions.isEmpty());

    // Fatal, because the loop uses one counter for both sides and a longer result would run past
    // the end of the list.
    ASSERT_EQ(tables->Count(), qint32(baseTables().size()));
    for (qint32 t = 0; t < tables->Count(); ++t) {
        const Table &expected = baseTables()[size_t(t)];
        SCOPED_TRACE(expected.name);
        // Item counts from 1 and the list from 0, so t = 0 compares TSysTables with Item(1).
        const std::shared_ptr<TTable_Cls> table = tables->Item(t + 1);
        EXPECT_EQ(table->TableName_str, QLatin1String(expected.name));
        EXPECT_EQ(table->TableType_int, 1);
        EXPECT_EQ(table->TableState_, 11);
        ASSERT_EQ(table->Fields_().Count(), qint32(expected.columns.size()));
        for (qint32 f = 0; f < table->Fields_().Count(); ++f) {
            const Column &column = expected.columns[size_t(f)];
            SCOPED_TRACE(column.name);
            const std::shared_ptr<TField> field = table->Fields_().Item(f + 1);
            EXPECT_EQ(field->Name_Str(), QString::fromUtf8(column.name));
            EXPECT_EQ(field->Type_int(), column.type);
            EXPECT_FALSE(field->cViewName_str().isEmpty());
            // The automatic numbers are the keys; nothing else is.
            EXPECT_EQ(field->IsKey_bol(), column.type == -6);
            // The two flags exclude each other; a column with one of them or neither passes.
            EXPECT_FALSE(field->NotNull_bol() && field->Bullable_bol());
        }
    }
}

} // namespace
