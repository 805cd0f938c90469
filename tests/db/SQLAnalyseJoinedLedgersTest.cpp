#include "SQLAnalyseTest.h"

#include "ledger/TTables_cls.h"

namespace {

using SQLAnalyseJoinedLedgers = SQLAnalyseTest;

// USE1 and USE2 both have an ID: the column chooser gets a field for each, from its own ledger.
TEST_P(SQLAnalyseJoinedLedgers, GetTablesBySQLKeepsBothColumnsOfASharedName)
{
    const std::shared_ptr<TTable_Cls> table =
        analyser().GetTablesBySQL("Select USE1.*, USE2.* From USE1, USE2 Where USE1.ID = USE2.PID", "USE1");
    ASSERT_TRUE(table);
    QStringList fields;
    for (const std::shared_ptr<TField> &field : table->Fields_())
        fields << field->Name_Str().toUpper() + "@" + field->FatherTable.toUpper() + "@" + field->cViewName_str();
    EXPECT_EQ(fields, (QStringList{"ID@USE1@编号", "MC@USE1@名称", "SL@USE1@数量", "ID@USE2@行号", "PID@USE2@单号",
                                   "SM@USE2@说明"}));
}

KORVANE_INSTANTIATE_ON_ENGINES(SQLAnalyseJoinedLedgers);

} // namespace
