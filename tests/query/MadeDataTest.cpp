// The report data builder on both engines: reading a composed selection, the group query and its
// conditions, the data set's columns, the two ways of filling it (dynamic column groups filtered per
// group row, and one statement per cell) with Null and quoted group values, the definition errors
// and the progress window.

#include "query/MadeDataCls.h"

#include "support/db/StatementCounter.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "controls/QvPressBar.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TFields.h"
#include "platform/ado/Field.h"
#include "widgets/Frm_Bar.h"

#include <QApplication>

#include <algorithm>
#include <optional>

namespace {

const QString kNull = QStringLiteral("<Null>");

// Records the progress window's maximum and bar value each time it is shown.
class ShowWatcher : public QObject
{
public:
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

    QStringList shows; // "max|bar value"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *bar = qobject_cast<Frm_Bar *>(watched))
                shows << QStringLiteral("%1|%2").arg(bar->MaxValue()).arg(bar->QvBar->Value());
        return false;
    }
};

class MadeDataTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VDBSelect());
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VFields());
        exec("CREATE TABLE Sales (ID INTEGER PRIMARY KEY AUTOINCREMENT, Region VarWChar(255) COLLATE NOCASE, "
             "Shop VarWChar(255) COLLATE NOCASE, Amount Double)");
        for (const char *row : {"'North', 'A', 10", "'North', 'A', 5", "'North', 'B', 7", "NULL, 'C', 3",
                                "'O''Hara', 'D', 4"})
            exec(QStringLiteral("INSERT INTO Sales (Region, Shop, Amount) VALUES (%1)").arg(QLatin1String(row)));
        messages.emplace();
    }

    void TearDown() override
    {
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // A selection row over Sales; answers its number.
    QString addSelection(qint16 kind, const QString &groups, const QString &where = QString())
    {
        conn->ExecuteBound("INSERT INTO TSysVDBSelect (VTC_MTablename, VTC_ViewName, VTC_GRoup, VTC_InputField, "
                           "VTC_TableType, VTC_ACTWhere) VALUES ('Sales', 'Sales by region', ?1, 'Region', ?2, ?3)",
                           {groups, kind, where});
        return scalar("SELECT Max(VTC_XH) FROM TSysVDBSelect").toString();
    }

    struct Column
    {
        Column(QString name_, QString sql_, QString group_ = {}, int colsType_ = 0, QString where_ = {},
               QString para_ = {})
            : name(std::move(name_)), sql(std::move(sql_)), group(std::move(group_)), colsType(colsType_),
              where(std::move(where_)), para(std::move(para_))
        {
        }
        QString name;
        QString sql;
        QString group;
        int colsType;
        QString where;
        QString para;
    };

    void addColumn(const QString &selection, const Column &c)
    {
        conn->ExecuteBound("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName, VFC_ViewName, VFC_FiledType, "
                           "VFC_ACtSQL, VFC_ACTWhere, VFC_ACtPara, VFC_SELGroup, VFC_ColsType, VFC_Tag) "
                           "VALUES (?1, ?2, ?2, -2, ?3, ?4, ?5, ?6, ?7, 'tag')",
                           {selection, c.name, c.sql, c.where, c.para, c.group, c.colsType});
    }

    static std::unique_ptr<MadeDataCls> builderOf(const QString &selection)
    {
        auto builder = std::make_unique<MadeDataCls>();
        builder->ReadConfig(selection);
        return builder;
    }

    // The data set's rows as "a|b|c" over the columns, sorted (engines order Null groups apart).
    static QStringList rowsOf(const ado::RecordsetPtr &set, const QStringList &columns)
    {
        QStringList rows;
        if (set->RecordCount() == 0)
            return rows;
        for (set->MoveFirst(); !set->Eof(); set->MoveNext()) {
            QStringList cells;
            for (const QString &column : columns) {
                const QVariant value = set->Field(column).Value();
                cells << (value.isNull() ? kNull : value.toString());
            }
            rows << cells.join('|');
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    static QStringList columnNames(const ado::RecordsetPtr &set)
    {
        QStringList names;
        for (int i = 0; i < set->Fields().Count(); ++i)
            names << set->Fields().Item(i).Name();
        return names;
    }

    static Frm_Bar *progressWindow()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            if (auto *bar = qobject_cast<Frm_Bar *>(window))
                return bar;
        return nullptr;
    }

    // Kind 1: "Total" and "TopShop" from one dynamic query over every region; "Big" from one that
    // has only the regions with an amount above 6.
    QString kindOneSelection(const QString &groups = QStringLiteral("Sales.Region"))
    {
        const QString id = addSelection(1, groups);
        addColumn(id, {"Total", "Select Region, Sum(Amount) as Total, Max(Shop) as TopShop from Sales Group By Region",
                       "g1", 1});
        addColumn(id, {"TopShop", "", "g1"});
        addColumn(id, {"Big", "Select Region, Count(*) as Big from Sales where Amount > 6 Group By Region", "g2", 1});
        return id;
    }

    std::optional<TestMessageHandler> messages; // installed after the program's own
};

TEST_P(MadeDataTest, ReadsTheDefinition)
{
    const QString id = addSelection(2, "Sales.Region", "Amount > 1");
    MadeDataCls builder;
    builder.ReadConfig(id);
    EXPECT_EQ(builder.dID(), id.toInt());
    EXPECT_EQ(builder.dName(), "Sales");
    EXPECT_EQ(builder.dCoption(), "Sales by region");
    EXPECT_EQ(builder.GroupNames, "Sales.Region");
    EXPECT_EQ(builder.InputFieds, "Region");
    EXPECT_EQ(builder.mtype, 2);
    EXPECT_EQ(builder.WhereStr, "Amount > 1");
    EXPECT_FALSE(builder.WriterConfig());
}

// A missing row, a number that is no number and a Null kind are errors, and leave the builder as
// it was; Null texts read as empty texts.
TEST_P(MadeDataTest, ADefinitionThatCannotBeReadRaises)
{
    exec("INSERT INTO TSysVDBSelect (VTC_ViewName) VALUES ('bare')");
    const QString bare = scalar("SELECT Max(VTC_XH) FROM TSysVDBSelect").toString();
    const struct
    {
        QString id;
        qint32 number;
    } cases[] = {{"999", 3021}, {"x1", 13}, {bare, 94}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        MadeDataCls builder;
        builder.mtype = 7;
        EXPECT_EQ(trappedErrorOf([&] { builder.ReadConfig(c.id); }).Number, c.number);
        EXPECT_EQ(builder.mtype, 7);
        EXPECT_EQ(builder.dCoption(), "");
    }

    exec(QStringLiteral("UPDATE TSysVDBSelect SET VTC_TableType = 3 WHERE VTC_XH = %1").arg(bare));
    MadeDataCls builder;
    builder.ReadConfig(bare);
    EXPECT_EQ(builder.mtype, 3);
    EXPECT_EQ(builder.dName(), "");
    EXPECT_EQ(builder.GroupNames, "");
    EXPECT_EQ(builder.WhereStr, "");
}

// The selection's own condition and the argument combine; a condition holding " Where " in any
// letter case is used as it is.
TEST_P(MadeDataTest, TheGroupQueryCombinesTheConditions)
{
    const struct
    {
        QString own;
        QString argument;
        QStringList groups; // "region|count"
    } cases[] = {
        {"", "", {"<Null>|1", "North|3", "O'Hara|1"}},
        {"  ", "", {"<Null>|1", "North|3", "O'Hara|1"}},
        {"Amount > 4", "", {"North|3"}},
        {"", "Shop <> 'B'", {"<Null>|1", "North|2", "O'Hara|1"}},
        // Each condition is a group of its own: the argument's OR never reaches past the own one.
        {"Amount > 4", "Shop <> 'B' OR Shop IS NULL", {"North|2"}},
        {"Amount > 4 OR Shop = 'C'", "Shop <> 'A' OR Shop IS NULL", {"<Null>|1", "North|1"}},
        {"", " where Region = 'o''hara'", {"O'Hara|1"}},
        {"Amount > 6", " WHERE Shop = 'A'", {"North|1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.own + " / " + c.argument).toStdString());
        const std::unique_ptr<MadeDataCls> builder = builderOf(addSelection(2, "Sales.Region", c.own));
        const ado::RecordsetPtr set = builder->BuildReset(c.argument);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->RecordCount(), 0);
        EXPECT_EQ(rowsOf(builder->MainReset, {"Region", "数量A"}), c.groups);
    }
    EXPECT_TRUE(messages->errors.isEmpty());
}

// Computed columns in row order (a repeated name kept once), then the group columns and the count;
// text of 255, updatable and nullable. The Cols list tells the two kinds of column apart.
TEST_P(MadeDataTest, TheDataSetHasTheComputedThenTheGroupColumns)
{
    const QString id = addSelection(2, "Sales.Region, [Shop]");
    addColumn(id, {"Sum1", "Select Sum(Amount) from Sales", "", 0, "", "p=q"});
    addColumn(id, {"Cnt", "Select Count(*) from Sales", "g", 1, "Amount > 1"});
    addColumn(id, {"sum1", "Select 1 from Sales"});
    addColumn("other", {"Elsewhere", "Select 2 from Sales"});
    const std::unique_ptr<MadeDataCls> builder = builderOf(id);
    const ado::RecordsetPtr set = builder->BuildReset(QString());

    const QStringList names = columnNames(set);
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names.mid(0, 2), QStringList({"Sum1", "Cnt"}));
    EXPECT_EQ(names.mid(2, 2).join(',').toLower(), "region,shop");
    EXPECT_EQ(names[4].toLower(), "数量a");
    for (int i = 0; i < set->Fields().Count(); ++i) {
        const ado::Field field = set->Fields().Item(i);
        EXPECT_EQ(field.Type(), 130);
        EXPECT_EQ(field.DefinedSize(), 255);
        EXPECT_EQ(field.Attributes(), 100);
    }

    ASSERT_EQ(builder->Cols->Count(), 5);
    const std::shared_ptr<TField> sum = builder->Cols->Item("Sum1");
    EXPECT_FALSE(sum->IsKey_bol());
    EXPECT_EQ(sum->cSelecr_Prompt_str(), "Select Sum(Amount) from Sales");
    EXPECT_EQ(sum->SQLpara, "p=q");
    EXPECT_EQ(sum->Type_int(), -2);
    EXPECT_EQ(sum->Tag, ""); // the copy does not carry the tag
    const std::shared_ptr<TField> count = builder->Cols->Item("Cnt");
    EXPECT_TRUE(count->Unique_bol());
    EXPECT_EQ(count->SameGroup, "g");
    EXPECT_EQ(count->Unique_Str, "Amount > 1");
    const std::shared_ptr<TField> region = builder->Cols->Item("Region");
    EXPECT_TRUE(region->IsKey_bol());
    EXPECT_EQ(region->Type_int(), -2);
    EXPECT_EQ(region->Size_Int(), 0);
    EXPECT_EQ(region->cViewName_str().toLower(), "region");
}

// Each group row takes its column group's values from the dynamic query's row of the same group:
// a Null group and a group holding a quote match too; a group that a query does not return keeps
// that column group's cells empty.
TEST_P(MadeDataTest, KindOneFiltersEachColumnGroupByTheGroupRow)
{
    const std::unique_ptr<MadeDataCls> builder = builderOf(kindOneSelection());
    builder->SetDataTOReset(QString(), QString());
    EXPECT_EQ(rowsOf(builder->DBResource, {"Region", "数量A", "Total", "TopShop", "Big"}),
              QStringList({"<Null>|1|3|C|<Null>", "North|3|22|B|2", "O'Hara|1|4|D|<Null>"}));
    EXPECT_TRUE(messages->errors.isEmpty());

    // The group condition restricts the group rows.
    builder->SetDataTOReset(QString(), "Region = 'North'");
    EXPECT_EQ(rowsOf(builder->DBResource, {"Region", "数量A", "Total", "TopShop", "Big"}),
              QStringList({"North|3|22|B|2"}));
}

// Two group columns, one of them Null in some rows: the filter joins both.
TEST_P(MadeDataTest, KindOneMatchesOnEveryGroupColumn)
{
    exec("INSERT INTO Sales (Region, Shop, Amount) VALUES (NULL, NULL, 1)");
    const QString id = addSelection(1, "Sales.Region,Sales.Shop");
    addColumn(id, {"Total", "Select Region, Shop, Sum(Amount) as Total from Sales Group By Region, Shop", "g", 1});
    const std::unique_ptr<MadeDataCls> builder = builderOf(id);
    builder->SetDataTOReset(QString(), QString());
    EXPECT_EQ(rowsOf(builder->DBResource, {"Region", "Shop", "Total"}),
              QStringList({"<Null>|<Null>|1", "<Null>|C|3", "North|A|15", "North|B|7", "O'Hara|D|4"}));
}

// One statement per cell, restricted to the group row (" is Null" for a Null group, a quote
// doubled), with the caller's condition passed on through the column's parameters; the count stays
// empty; a failed statement leaves its cell empty and the fill goes on; long values are cut to 255.
TEST_P(MadeDataTest, KindTwoRunsEachColumnPerGroupRow)
{
    const QString id = addSelection(2, "Sales.Region");
    addColumn(id, {"Total", "Select Sum(Amount) from Sales"});
    addColumn(id, {"Big", "Select Count(*) from Sales", "", 0, "Amount > 6"});
    addColumn(id, {"Passed", "Select Sum(Amount) from Sales", "", 0, "", "Sales.Amount=Sales.Amount"});
    addColumn(id, {"Broken", "Select Nonsense from Sales"});
    addColumn(id, {"Long", "Select '" + QString(300, 'x') + "' from Sales"});
    const std::unique_ptr<MadeDataCls> builder = builderOf(id);
    builder->SetDataTOReset("Sales.Amount > 4", QString());

    EXPECT_EQ(rowsOf(builder->DBResource, {"Region", "数量A", "Total", "Big", "Passed", "Broken"}),
              QStringList({"<Null>|<Null>|3|0|<Null>|<Null>", "North|<Null>|22|2|22|<Null>",
                           "O'Hara|<Null>|4|0|<Null>|<Null>"}));
    builder->DBResource->MoveFirst();
    EXPECT_EQ(builder->DBResource->Field("Long").Value().toString(), QString(255, 'x'));
    EXPECT_EQ(messages->errors.size(), 3); // the broken column, once per group row
}

// No group row: an empty data set with every column, in both kinds.
TEST_P(MadeDataTest, NoGroupRowsGiveAnEmptyDataSet)
{
    for (qint16 kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const QString id = kindOneSelection();
        exec(QStringLiteral("UPDATE TSysVDBSelect SET VTC_TableType = %1 WHERE VTC_XH = %2").arg(kind).arg(id));
        const std::unique_ptr<MadeDataCls> builder = builderOf(id);
        builder->SetDataTOReset(QString(), "1 = 2");
        EXPECT_EQ(builder->DBResource->RecordCount(), 0);
        EXPECT_EQ(columnNames(builder->DBResource).size(), 5);
        EXPECT_FALSE(progressWindow()->isVisible());
    }
}

// Another kind runs nothing and leaves the data set as the last build left it.
TEST_P(MadeDataTest, AnotherKindBuildsNothing)
{
    const QString id = kindOneSelection();
    exec(QStringLiteral("UPDATE TSysVDBSelect SET VTC_TableType = 3 WHERE VTC_XH = %1").arg(id));
    const std::unique_ptr<MadeDataCls> builder = builderOf(id);
    const ado::RecordsetPtr built = builder->BuildReset(QString());
    StatementCounter statements;
    builder->SetDataTOReset(QString(), QString());
    EXPECT_EQ(builder->DBResource, built);
    EXPECT_EQ(builder->DBResource->RecordCount(), 0);
    EXPECT_TRUE(statements.statements.isEmpty());
    EXPECT_EQ(progressWindow(), nullptr);
}

// A definition that breaks the builder's rules raises an error to the caller.
TEST_P(MadeDataTest, ABrokenDefinitionRaises)
{
    const struct
    {
        const char *name;
        Column extra;
        qint32 number;
    } cases[] = {
        {"named like a group column", {"region", "Select 1 from Sales"}, 457},
        {"named like the count", {"数量A", "Select 1 from Sales"}, 457},
        {"two dynamic queries in one group", {"Other", "Select Region, 1 as Other from Sales", "g1", 1}, 457},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = kindOneSelection();
        addColumn(id, c.extra);
        const std::unique_ptr<MadeDataCls> builder = builderOf(id);
        const TrappedError error = trappedErrorOf([&] { builder->SetDataTOReset(QString(), QString()); });
        EXPECT_EQ(error.Number, c.number);
        EXPECT_FALSE(error.Description.isEmpty());
    }

    // A Null column type.
    const QString id = kindOneSelection();
    exec("UPDATE TSysVFields SET VFC_FiledType = NULL WHERE VFC_FiledName = 'Big'");
    EXPECT_EQ(trappedErrorOf([&] { builderOf(id)->BuildReset(QString()); }).Number, 94);
}

// The progress window: owned by the main window, shown with the number of group rows as maximum,
// from 1 in kind 1 and from 0 in kind 2, a step per row, hidden at the end and after an error.
TEST_P(MadeDataTest, TheProgressWindowFollowsTheFill)
{
    QWidget mainWindow;
    mainWindow.setObjectName("MDIMain");
    ShowWatcher watcher;
    const QString id = kindOneSelection();
    const std::unique_ptr<MadeDataCls> builder = builderOf(id);

    builder->SetDataTOReset(QString(), QString());
    Frm_Bar *bar = progressWindow();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), &mainWindow);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->MaxValue(), 3);
    EXPECT_EQ(bar->QvBar->Value(), 133); // 1 + 3 steps of 3
    EXPECT_EQ(watcher.shows, QStringList({"3|33"}));

    builder->mtype = 2;
    builder->SetDataTOReset(QString(), "Region IS NOT NULL");
    EXPECT_EQ(progressWindow(), bar); // made once
    EXPECT_EQ(bar->QvBar->Value(), 100);
    EXPECT_EQ(watcher.shows, QStringList({"3|33", "2|0"}));
    EXPECT_FALSE(bar->isVisible());

    // A dynamic query without the group column cannot be filtered: the fill ends with the error.
    exec("UPDATE TSysVFields SET VFC_ACtSQL = 'Select Count(*) as Big from Sales' WHERE VFC_FiledName = 'Big'");
    builder->mtype = 1;
    EXPECT_THROW(builder->SetDataTOReset(QString(), QString()), TrappedError);
    EXPECT_EQ(watcher.shows.size(), 3);
    EXPECT_FALSE(bar->isVisible());
}

KORVANE_INSTANTIATE_ON_ENGINES(MadeDataTest);

} // namespace
