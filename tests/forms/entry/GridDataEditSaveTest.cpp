// The form entry window's saves and cancels on both engines: the whole save's notices, the area
// and selection saves, the commands an area runs after its save, cancelling with its one question,
// and the report of empty required cells. The area of 客户 (USE2) has its name in the second row of
// each block (R11C2) and its amount in the first (R10C2).

#include "forms/entry/FormEntryTest.h"

#include "core/VbColor.h"
#include "platform/ado/Recordset.h"
#include "query/DBRESets_Cls.h"
#include "query/DB_TableData.h"

namespace {

// The entry window whose inputs read as set here, by field.
class SaveInputsWindow : public GridDataEditStandIn
{
    Q_OBJECT

public:
    using GridDataEditStandIn::GridDataEditStandIn;
    // Q_INVOKABLE puts it into the meta-object, so a call by name on this window finds it. A field
    // that was not set reads as an empty string, and the second argument makes no difference.
    Q_INVOKABLE QString GetInputValue(const QString &field, bool) { return inputs.value(field); }

    // Keyed by the full field name, that is the data set's key, a dot and the column.
    QHash<QString, QString> inputs;
};

// Adds the amount cell of the 客户 area to the stored form, and helpers that fill area blocks and
// turn table rows and notices into short strings to compare. keys[0] is the main data set (USE1),
// keys[1] the area's (USE2). A block takes two rows, so blocks start at rows 10, 12 and 14.
class GridDataEditSaveTest : public FormEntryTest
{
protected:
    void SetUp() override
    {
        FormEntryTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the form is stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        storeForm();
        // Row first, then column. It must be stored before a window opens, since the window builds
        // its sheet from the stored cells.
        storeCell(10, 2, keys[1] + ".JE");
    }

    // Needs a window that already has its form; the area belongs to that window's form, so fetch
    // it anew for each window.
    UIGridArea &areaOf(GridDataEditStandIn *w) { return *w->Form()->FindAreaBySelKEy(keys[1]); }

    // Sub records a, b, c in USE2 with the amounts given ("NULL" for none).
    void subRecords(const QStringList &amounts)
    {
        // Names start at a in every call and follow the list's order, so the first amount goes to
        // a, the second to b.
        char name = 'a';
        for (const QString &je : amounts)
            exec(QStringLiteral("INSERT INTO USE2 (MC, JE) VALUES ('%1', %2)").arg(QChar(name++)).arg(je));
    }

    // A new record in the block starting at the row: its name, then its amount when given.
    void fillBlock(GridDataEditStandIn *w, int row, const QString &mc, const QString &je = QString())
    {
        // Gives the block a new record's mark first; the edits below are then collected under that
        // mark. An empty name is not edited at all, which leaves a record with an amount only.
        areaOf(w).SetCellTagToGrid(*w->Form(), *w->fpSpdGrid, row, QString());
        if (!mc.isEmpty())
            edit(w, 2, row + 1, mc);
        if (!je.isEmpty())
            edit(w, 2, row, je);
    }

    // The rows of a table as "MC=JE", in key order.
    QString rowsOf(const QString &table)
    {
        QStringList rows;
        const ado::RecordsetPtr rs = open("SELECT MC, JE FROM " + table + " ORDER BY ID_XH");
        for (; !rs->Eof(); rs->MoveNext()) {
            // A Null amount leaves nothing after the sign, as in "p1=", and so differs from a
            // zero.
            const QVariant je = rs->Field(QStringLiteral("JE")).Value();
            rows << rs->Field(QStringLiteral("MC")).Value().toString() + "=" + (je.isNull() ? QString() : je.toString());
        }
        return rows.join(' ');
    }

    // The notices as "<kind>|<title>|<text>".
    QStringList noticesWithTitles() const
    {
        QStringList lines;
        for (const TestMessageHandler::Tip &notice : messages->notices)
            lines << QString::number(notice.kind) + "|" + notice.title + "|" + notice.text;
        return lines;
    }

    // Opens and fills the window, then forgets the notices so far, so that a test sees only those
    // of its own step.
    GridDataEditStandIn *openQuiet()
    {
        GridDataEditStandIn *w = openFilled();
        messages->notices.clear();
        return w;
    }
};

} // namespace

TEST_P(GridDataEditSaveTest, TheWholeSaveReportsEachPartByItself)
{
    const struct
    {
        const char *what;
        bool mainEdit;
        const char *areaName;   // a new area record's name; "" with an amount only; nullptr none
        bool mainMust;          // the main record's amount required
        bool areaMust;          // the area records' name required
        bool linking;           // the area's relation needs a main value the window has not
        QStringList notices;
        const char *mainRows;
        const char *subRows;
        // Area records still waiting after the save: 1 where the area was refused, 0 where it was
        // written or had no change.
        int pendingAreaUnits;
    } cases[] = {
        {"nothing changed", false, nullptr, false, false, false,
         {"2|无保存内容|没有发现您有任何的数据修改操作，没有必要保存。"}, "", "", 0},
        {"the main record only", true, nullptr, false, false, false, {"2||保存成功"}, "新品=", "", 0},
        {"an area only", false, "客一", false, false, false, {"2||保存章节数据成功！"}, "", "客一=5", 0},
        {"both", true, "客一", false, false, false, {"2||保存成功", "2||保存章节数据成功！"}, "新品=", "客一=5", 0},
        {"the main record misses a value", true, nullptr, true, false, false, {"0||必须录入【金额】\r\n"}, "", "", 0},
        {"an area record misses a value", true, "", false, true, false,
         {"2||保存成功", "2|必填字段为空：|【必填字段】：名称"}, "新品=", "", 1},
        {"the area's linking value is empty", false, "客一", false, false, true, {"0||必需录入【名称】\r\n"}, "", "", 1},
        {"the area's linking value is given", true, "客一", false, false, true,
         {"2||保存成功", "2||保存章节数据成功！"}, "新品=", "新品=5", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM USE1");
        exec("DELETE FROM USE2");
        GridDataEditStandIn *w = openQuiet();
        // Row and column of the main amount and of the area's name. Both are set in every round,
        // true or false, so that one case's requirement does not reach the next.
        for (const auto &[row, col, must] : {std::tuple{4, 1, c.mainMust}, std::tuple{11, 2, c.areaMust}})
            cellPro(row, col)->cMustInput_ = must;
        // The relation takes the area's name from the main record. With 新品 entered there, the area
        // row is stored as "新品=5" although 客一 was typed; with no main value the area save is
        // refused.
        w->Form()->DbRale().Item(keys[1])->setDBRule(c.linking ? keys[1] + ".MC=" + keys[0] + ".MC" : QString());
        if (c.mainEdit)
            edit(w, 1, 1, QStringLiteral("新品"));
        // A null pointer means no area record; an empty string still makes one, with the amount 5
        // and no name.
        if (c.areaName)
            fillBlock(w, 10, QString::fromUtf8(c.areaName), QStringLiteral("5"));
        messages->notices.clear();
        // The answer is true in every case, even when a required value stopped the save, so only
        // the notices, the rows and the pending units tell what happened.
        EXPECT_TRUE(w->SaveFormData(QString()));
        EXPECT_EQ(noticesWithTitles(), c.notices);
        EXPECT_EQ(rowsOf("USE1"), QString::fromUtf8(c.mainRows));
        EXPECT_EQ(rowsOf("USE2"), QString::fromUtf8(c.subRows));
        EXPECT_EQ(areaOf(w).WorkZor()->SubUnits()->Count(), c.pendingAreaUnits);
        w->Form()->DbRale().Item(keys[1])->setDBRule(QString());
        // The second argument says that unsaved changes are left for the close to ask about: a
        // refused area record, or a main record stopped by its missing amount.
        closeWindow(w, c.pendingAreaUnits > 0 || c.mainMust);
    }
}

TEST_P(GridDataEditSaveTest, AnAreaRowTheDatabaseRefusesIsNoSuccess)
{
    // Makes the database itself refuse the second a, after the window's own checks have passed.
    exec("CREATE UNIQUE INDEX USE2_MC_SAVE ON USE2 (MC)");
    subRecords({"1"});
    GridDataEditStandIn *w = openQuiet();
    // The stored record a fills rows 10 and 11, so the new one goes into the next block, with its
    // name at row 13.
    fillBlock(w, 12, QStringLiteral("a"), QStringLiteral("2"));
    const QString mark = markOf(w, 2, 13);
    messages->notices.clear();
    w->SaveFormData(QString());
    // Only the success notice is ruled out; whatever else is reported is left open.
    for (const QString &line : noticesWithTitles())
        EXPECT_FALSE(line.contains("保存章节数据成功！")) << line.toStdString();
    EXPECT_EQ(rowsOf("USE2"), "a=1");
    // The refused record stays collected with both its values, under the mark it had before the
    // save.
    EXPECT_EQ(workText(areaOf(w).WorkZor().get()),
              QStringList({mark + ":5(" + keys[1] + ".MC=a " + keys[1] + ".JE=2)"}));
    EXPECT_EQ(markOf(w, 2, 13), mark); // the block still names its unsaved record
}

TEST_P(GridDataEditSaveTest, AWrittenAreaBlockNamesItsStoredRecord)
{
    GridDataEditStandIn *w = openQuiet();
    fillBlock(w, 10, QStringLiteral("客一"));
    ASSERT_TRUE(markOf(w, 2, 11).startsWith("New"));
    QString missing;
    // Calls the area save alone, without the whole save around it.
    EXPECT_TRUE(w->SaveArea(areaOf(w), w->Form().get(), true, missing));
    const QString stored = markOf(w, 2, 11);
    // The table was empty before, so the highest key is the record just written.
    EXPECT_EQ(stored, "ID_XH=" + scalar("SELECT MAX(ID_XH) FROM USE2").toString());
    EXPECT_EQ(markOf(w, 2, 10), stored); // every cell of the block
    // The edit's colour gives way to the cell's own.
    EXPECT_EQ(vb::vbFromColor(w->fpSpdGrid->sheet()->backColor(2, 11)), 0xFFFFFF);
}

TEST_P(GridDataEditSaveTest, TheTopAreaRecordIsCopiedByTheAfterSaveCommands)
{
    const struct
    {
        const char *what;
        const char *command; // {M}: the main data set's key
        const char *mainAmount;
        QStringList amounts;
        const char *mainAfter;
    } cases[] = {
        {"sync: the largest amount", "同步保存最大项:[USE2].JE;JE=JE", "1", {"4", "9", "2"}, "p1=9"},
        {"sync: a Null main value is filled", "同步保存最大项:[USE2].JE;JE=JE", "NULL", {"4", "9", "2"}, "p1=9"},
        {"sync: a Null area value is not copied", "同步保存最大项:[USE2].JE;JE=JE", "5", {"NULL", "NULL"}, "p1=5"},
        {"copy: the largest amount", "GetMaxValueRow:MaxField=[USE2].JE;SetSelectKey={M};x=JE,JE", "1", {"4", "9", "2"},
         "p1=9"},
        {"copy: a Null target copies nothing", "GetMaxValueRow:MaxField=[USE2].JE;SetSelectKey={M};x=JE,JE", "NULL",
         {"4", "9", "2"}, "p1="},
        {"an unknown command", "GetMinValueRow:MaxField=[USE2].JE;SetSelectKey={M};x=JE,JE", "1", {"4", "9", "2"},
         "p1=1"},
        {"a colon too early", "G:MaxField=[USE2].JE;SetSelectKey={M};x=JE,JE", "1", {"4", "9", "2"}, "p1=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM USE1");
        exec("DELETE FROM USE2");
        exec(QStringLiteral("INSERT INTO USE1 (MC, JE) VALUES ('p1', %1)").arg(c.mainAmount));
        subRecords(c.amounts);
        GridDataEditStandIn *w = openQuiet();
        UIGridArea &area = areaOf(w);
        const ado::RecordsetPtr rows = w->Form()->DBSets()->DBTables_().Item(keys[1])->DataSource;
        // Moves to the second record so that a changed position can be noticed afterwards. Each
        // case has at least two records, so there is one to stand on.
        rows->MoveFirst();
        rows->MoveNext();
        // Run directly, without a save. With the amounts 4, 9 and 2 a valid command copies 9 into
        // p1; a command that is not recognised leaves the 1 alone.
        w->RunAfterSaveAction(QString::fromUtf8(c.command).replace("{M}", keys[0]), area);
        // Read from the database, so the copied value must have been written and not just shown.
        EXPECT_EQ(rowsOf("USE1"), QString::fromUtf8(c.mainAfter));
        EXPECT_EQ(rows->AbsolutePosition(), 2); // back where it stood
        closeWindow(w);
    }
}

TEST_P(GridDataEditSaveTest, AnAreaSaveRunsItsAfterSaveCommand)
{
    exec("INSERT INTO USE1 (MC, JE) VALUES ('p1', 1)");
    subRecords({"4", "9"});
    GridDataEditStandIn *w = openQuiet();
    areaOf(w).AfterSaveAction = "GetMaxValueRow:MaxField=[USE2].JE;SetSelectKey=" + keys[0] + ";x=JE,JE";
    // Two stored records fill the blocks at rows 10 and 12, so 14 is the next free one. The new 12
    // beats the stored 9: "p1=12" comes out only if the command runs after the new record has been
    // written.
    fillBlock(w, 14, QStringLiteral("c"), QStringLiteral("12"));
    w->SaveFormData(QString());
    EXPECT_EQ(rowsOf("USE1"), "p1=12");
}

TEST_P(GridDataEditSaveTest, TheSelectionSaveWritesTheCheckedBlocksOnly)
{
    const struct
    {
        const char *what;
        QStringList records; // the amounts of the stored records a, b, ...
        QList<int> checked;  // first rows of the blocks whose box is ticked
        bool refused;        // the database refuses block b's new amount
        bool answer;
        const char *subRows;
        // As "<block>:<state>". Block a is edited in each case but never ticked, so "a:6" is
        // always left; b stays too when it is not ticked or its write fails.
        QStringList pending; // the collector's units afterwards, by block
    } cases[] = {
        {"two of three checked", {"1", "2", "3"}, {12, 14}, false, true, "a=1 b=22 c=3", {"a:6"}},
        {"a free block checked", {"1", "2"}, {12, 14}, false, true, "a=1 b=22", {"a:6"}},
        {"nothing checked", {"1", "2", "3"}, {}, false, false, "a=1 b=2 c=3", {"a:6", "b:6"}},
        {"the write fails", {"1", "2", "3"}, {12, 14}, true, false, "a=1 b=2 c=3", {"a:6", "b:6"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM USE2");
        subRecords(c.records);
        GridDataEditStandIn *w = openQuiet();
        UIGridArea &area = areaOf(w);
        // The marks are taken before the save so that the units left afterwards can be matched to
        // their blocks.
        const QString markA = markOf(w, 2, 10);
        const QString markB = markOf(w, 2, 12);
        edit(w, 2, 10, QStringLiteral("11"));
        edit(w, 2, 12, QStringLiteral("22"));
        if (c.refused) {
            // Done after the window has read its rows: c now holds 22, so the index lets the
            // present rows stand but refuses b's change from 2 to 22.
            exec("UPDATE USE2 SET JE = 22 WHERE MC = 'c'");
            exec("CREATE UNIQUE INDEX USE2_JE_ONE ON USE2 (JE)");
        }
        // Column 3 of a block's first row is its tick box. A ticked block without a change, such
        // as c, writes nothing and does no harm.
        for (int row : c.checked)
            w->fpSpdGrid->sheet()->setText(3, row, QStringLiteral("1"));
        messages->notices.clear();
        EXPECT_EQ(w->SaveSelectedRows(area), c.answer);
        if (c.refused) {
            // The index goes and c gets its 3 back before the rows are compared, so the expected
            // text shows only what the save did.
            exec("DROP INDEX USE2_JE_ONE");
            exec("UPDATE USE2 SET JE = 3 WHERE MC = 'c'");
        } else {
            // The selection save gives no notice, neither when it has written nor when nothing is
            // ticked; there the false answer is the only sign.
            EXPECT_EQ(noticesWithTitles(), QStringList());
        }
        EXPECT_EQ(rowsOf("USE2"), QString::fromUtf8(c.subRows));
        QStringList pending;
        for (const std::shared_ptr<WorkUnit_Cls> &unit : *area.WorkZor()->SubUnits())
            pending << QString(unit->IndexKey == markA ? "a" : unit->IndexKey == markB ? "b" : "?") + ":"
                           + QString::number(unit->WorkState);
        // Sorted, because the order of the units is not part of what is tested.
        pending.sort();
        EXPECT_EQ(pending, c.pending);
        closeWindow(w, true);
    }
}

TEST_P(GridDataEditSaveTest, CancellingAsksOnceBeforeAnythingIsDropped)
{
    const struct
    {
        const char *what;
        bool mainEdit;
        bool areaEdit;
        bool ask;
        int answer;
        bool result;
        int questions;
        bool dropped;
    } cases[] = {
        {"area changes, Yes", false, true, true, MessageBoxService::IdYes, true, 1, true},
        {"main and area changes, Yes", true, true, true, MessageBoxService::IdYes, true, 1, true},
        {"area changes, No", false, true, true, MessageBoxService::IdNo, false, 1, false},
        {"main and area changes, No", true, true, true, MessageBoxService::IdNo, false, 1, false},
        {"not asked", true, true, false, 0, true, 0, true},
        {"no changes", false, false, true, 0, true, 0, true},
    };
    storeCell(6, 2, keys[0] + ".JE"); // a cell of the first area, which lies before the changed one
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM USE2");
        subRecords({"1", "2"});
        GridDataEditStandIn *w = openQuiet();
        UIGridArea &area = areaOf(w);
        // Written straight into the sheet and not through edit, so it records no change: the case
        // without changes asks nothing, yet this text must be cleared.
        w->fpSpdGrid->sheet()->setText(2, 6, QStringLiteral("9"));
        if (c.mainEdit)
            edit(w, 1, 1, QStringLiteral("新品"));
        if (c.areaEdit)
            edit(w, 2, 12, QStringLiteral("22"));
        MessageBoxService::clear();
        // An answer of 0 stands for a case in which no question is expected, so nothing is queued.
        if (c.answer)
            MessageBoxService::queueAnswer(c.answer);
        // Handed in as a variable because the call changes it: once the question has been put it
        // comes back false, and a caller passing it on would not ask again.
        bool ask = c.ask;
        EXPECT_EQ(w->CancelAllChanges(ask, true), c.result);
        ASSERT_EQ(MessageBoxService::requests().size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "是否取消所有修改？");
            EXPECT_EQ(MessageBoxService::requests().at(0).style, 68);
            EXPECT_FALSE(ask);
        }
        const bool areaLeft = area.WorkZor()->SubUnits()->Count() > 0;
        // After a cancel the window may have no work unit at all; that counts as nothing left.
        const bool mainLeft = w->FormWork() && w->FormWork()->SubUnits()->Count() > 0;
        EXPECT_EQ(areaLeft, c.areaEdit && !c.dropped);
        EXPECT_EQ(mainLeft, c.mainEdit && !c.dropped);
        // The area's rows are cleared only when the cancel goes on.
        EXPECT_EQ(w->fpSpdGrid->sheet()->text(2, 6), c.dropped ? QString() : QStringLiteral("9"));
        // The stored name is cleared along with the changed amount, so a cancel that goes on
        // empties the whole block and does not put the old values back.
        EXPECT_EQ(w->fpSpdGrid->sheet()->text(2, 11), c.dropped ? QString() : QStringLiteral("a"));
        EXPECT_EQ(w->fpSpdGrid->sheet()->text(2, 12), c.dropped ? QString() : QStringLiteral("22"));
        closeWindow(w, !c.dropped);
    }
}

TEST_P(GridDataEditSaveTest, RequiredCellsLeftEmptyAreListed)
{
    const struct
    {
        const char *what;
        bool must;
        const char *input;
        const char *before; // the text handed in
        bool answer;
        const char *after;
    } cases[] = {
        {"nothing required", false, "", "", true, ""},
        {"required and empty", true, "", "前文", false, "前文必须录入【金额】 \r\n"},
        {"required and blank", true, "   ", "", false, "必须录入【金额】 \r\n"},
        {"required and filled", true, " 3 ", "", true, ""},
    };
    // Built by hand because the inputs have to come from SaveInputsWindow; the fixture's list owns
    // it. The cast is sound as the window was added one line above.
    m_windows.push_back(std::make_unique<SaveInputsWindow>());
    auto *w = static_cast<SaveInputsWindow *>(m_windows.back().get());
    ASSERT_TRUE(w->PubInitGrid(formKey, QString(), 0, 0));
    w->Form_Activate();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One window serves all cases: the requirement is read when the cells are collected, so it
        // can change between rounds.
        cellPro(4, 1)->cMustInput_ = c.must;
        w->inputs.insert(keys[0] + ".JE", QString::fromUtf8(c.input));
        // Passed in and added to: "前文" stays in front of the message. Spaces alone count as empty,
        // while " 3 " counts as filled.
        QString text = QString::fromUtf8(c.before);
        EXPECT_EQ(w->CollectMustInputText(text), c.answer);
        EXPECT_EQ(text, QString::fromUtf8(c.after));
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditSaveTest);

#include "GridDataEditSaveTest.moc"
