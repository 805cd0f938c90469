// What follows an entered value in the record editors: the change mark, the fields' stored
// input-event commands run with the editor as their host (chains, cycles, unchanged values), the
// command entries' names, the prompt list's value coming back; and the prompt button with the list
// it opens: kinds by type, the calendar, the typed text as filter, the settings for "ADMIN".

#include "CellEditorKeys.h"
#include "RecordEditorTest.h"

#include "base/Globals.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "ledger/FieldInput.h"
#include "ledger/TField.h"
#include "ledger/TTables_cls.h"
#include "query/DB_TableData.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/Frm_UCInputList.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/WindowRegistry.h"

#include <QLabel>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// The record entry window as the embedded editor sees it: it notes what the list would show.
class ListHostStandIn : public QWidget
{
    Q_OBJECT

public:
    // Keeps the arguments of the latest request in plain fields, so a test can click the button
    // and then compare. The name and the parameter types have to match what the editor calls, as
    // the method is reached through the meta-object.
    Q_INVOKABLE bool ShowInputList(QObject *pFrom, qint32 pleft, qint32 pTop, qint32 pHeight, qint16 pMode,
                                   const QVariant &pReset, const QVariant &pField)
    {
        ++calls;
        from = pFrom;
        place = {pleft, pTop, pHeight};
        mode = pMode;
        // One host serves several requests in a row, so the rows of the previous one are dropped
        // first; otherwise a calendar request would seem to carry choices.
        choices.clear();
        hadChoices = false;
        if (const ado::RecordsetPtr rows = pReset.value<ado::RecordsetPtr>()) {
            // Tells a request without a recordset from one whose recordset has no rows; both leave
            // the list of choices empty.
            hadChoices = true;
            // Rewinds first, because the recordset may arrive standing on another row. Only the
            // first column is noted, the one with the value to choose.
            for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
                choices << rows->Field(0).Value().toString();
            // Sorted by character code, so that the expected lists do not depend on the order in
            // which an engine returns its rows.
            choices.sort();
        }
        // Null when the argument holds no field, which the tests check before they compare it.
        field = pField.value<std::shared_ptr<TField>>();
        return answer;
    }

    int calls = 0;
    QObject *from = nullptr;
    // Left, top and height of the edited cell in twips, in the order of the arguments.
    QList<int> place;
    int mode = 0;
    bool hadChoices = false;
    QStringList choices;
    std::shared_ptr<TField> field;
    bool answer = true;
};

// The embedded editor with its prompt button reachable, as the before-edit event reaches it.
class PromptEditor : public Frm_EditGrid
{
public:
    using Frm_EditGrid::markCellChanged;
    using Frm_EditGrid::showPromptButton;

    // The edited cell of the field as the before-edit event leaves it, and its prompt button.
    void editCell(const QString &field, const QString &text)
    {
        // Looks the field up among the bound cells. A name that matches none leaves the active
        // cell where it was, and the method goes on, so the button can also be tested for a field
        // that has no cell.
        for (const BoundCell &cell : boundCells()) {
            if (cell.fieldName != field)
                continue;
            fpSpd_Edit->setActiveCell(cell.col, cell.row);
            fpSpd_Edit->sheet()->setText(cell.col, cell.row, text);
        }
        EditFiedName = field;
        // Fixed twips instead of the cell's real place, so the expected positions can be written
        // as plain sums: the button's left edge comes from 900 + 1500, and the host is told 900,
        // 300 and 270.
        editCellLeft = 900;
        editCellTop = 300;
        editCellWidth = 1500;
        editCellHeight = 270;
        // Has to come last, since the button takes its kind from the field's name and its position
        // from the numbers set above.
        showPromptButton();
    }
};

// A left click in the middle of the widget.
void click(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last-but-one argument is the set of buttons still held after the event: the left one
        // on the press, none on the release. Widgets that complete a click on the release depend
        // on this.
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

// The button editor as the record editor opens it: notes how it was set up, and closes when shown.
class ButtonEditorStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Called before the dialog is shown. The shared pointer is kept, so the variables can still be
    // examined when the dialog itself is gone.
    Q_INVOKABLE void InitValue(const QVariant &pVar, const QVariant &pSelList)
    {
        vars = pVar.value<std::shared_ptr<RunVar_cls>>();
        selection = pSelList.isValid();
    }
    Q_INVOKABLE void InitPos(const QString &pPos, bool pAddDBOptBut)
    {
        position = pPos;
        defaults = pAddDBOptBut;
    }
    // Returns at once without an event loop of its own; a real modal dialog would stop the test
    // until somebody closed it.
    int exec() override
    {
        shownModal = true;
        return QDialog::Rejected;
    }

    // These fields are static because the editor creates the dialog through the registry, and the
    // test never holds the object. The flags start out as the opposite of what the test expects,
    // so a call that was never made shows up as a failure.
    static inline std::shared_ptr<RunVar_cls> vars;
    static inline bool selection = true;
    static inline QString position;
    static inline bool defaults = true;
    static inline bool shownModal = false;
};

// A script that sets the field to the value through its host.
QString settingScript(const QString &field, const QString &value)
{
    // The field and the value are inserted as they are: settingScript("ZS", "5") puts ZS behind
    // KR_Field_ and 5 behind KV_VInput_. Nothing is escaped, so both have to be free of the
    // script's own # and backslash marks.
    return QStringLiteral("0#KUp_\\view:修改#KR_Field_") + field +
           QStringLiteral("\\view:目标#KO_\\view:=#KV_VInput_") + value + QStringLiteral("\\view:值#KVir_\\view:.-R-");
}

} // namespace

// Tests what a new value sets off in the record editors. A test stores scripts as commands under
// an editor's position, flags their fields in the catalogue, opens an editor and changes a value;
// the results are read back from the cells. Commands, looked-up entries and flags all outlive an
// editor, so they are cleared after each test, and between cases where these differ.
class EditorCommandsTest : public RecordEditorTest
{
protected:
    void SetUp() override
    {
        RecordEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The program's list of looked-up entries starts empty, so an entry found later was made
        // by this test's editors.
        gCommandPositions = std::make_shared<Commands_cls>();
        exec("INSERT INTO JZ (MC, ZS, SL, BZ, RQ, CK, DJ) VALUES ('甲', 3, 2.5, '备注一', '2024-01-02', 1, 4)");
        // The two names differ by a quote and a percent sign only, which makes them a pair for the
        // filter tests: a % taken as a wildcard would find both where one is right.
        exec("INSERT INTO JZ (MC, ZS) VALUES ('乙''s 50%', 1)");
        exec("INSERT INTO JZ (MC, ZS) VALUES ('乙s 50', 2)");
    }

    void TearDown() override
    {
        // A skipped test has no database to clean.
        if (conn)
            forgetCommands();
        // After forgetCommands, which puts a fresh list in place; the other way round, that list
        // would survive the test.
        gCommandPositions.reset();
        gCurrUser = &user;
        // Comes last because the clean-up above still needs the open connection.
        RecordEditorTest::TearDown();
    }

    // No stored command, no entry looked up, no field flagged.
    void forgetCommands()
    {
        // The list and the table are emptied together: an entry already looked up would otherwise
        // keep the commands of the previous case within reach after their rows are gone.
        gCommandPositions = std::make_shared<Commands_cls>();
        exec("DELETE FROM TSysOrder");
        // The names whose flag a case may have raised. A command stored for another field has to
        // add its name here, or that field's flag stays up for the tests that follow.
        for (const char *name : {"MC", "ZS", "SL"})
            if (auto field = catalogueField(name))
                field->FieldInputt().setCanRUpdata(false);
    }

    // Gives the catalogue's own object, or null when the database, the table or the field is
    // missing. The flag raised through it is the one the editors consult, also those that are
    // already open.
    static std::shared_ptr<TField> catalogueField(const QString &name)
    {
        const auto table = gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item("JZ") : nullptr;
        return table && table->Fields_().Exists(name) ? table->Fields_().Item(name) : nullptr;
    }

    // Stores the field's input-event command under the position and sets the field's flag.
    static void storeCommand(const QString &posKey, const QString &field, const QString &script)
    {
        Command_Cls command;
        // The key is the position followed by the field: Sel941I and MC make Sel941IMC. The
        // position alone is stored as well, as it is what all commands of one editor have in
        // common.
        command.FrmKEY = posKey + field;
        command.CmdPos = posKey;
        command.CmdType = CmdTypeCode::EventCommand;
        command.ViewName = field;
        command.CmdBody = script;
        // ASSERT leaves this helper and not the calling test, so after a failed write the flag
        // stays down and the test goes on to fail at its own checks.
        ASSERT_TRUE(command.writeCmd());
        // The flag tells the editor that a command exists; a stored command without it is not run.
        // The field has to exist, since the pointer is used unchecked.
        catalogueField(field)->FieldInputt().setCanRUpdata(true);
    }

    // The position entry of that key in the program's command list; null when none.
    static std::shared_ptr<Command_Cls> entryOf(const QString &key)
    {
        // Compares the whole key with regard to case, and needs the list to be set, as it is from
        // SetUp until TearDown.
        for (const std::shared_ptr<Command_Cls> &entry : *gCommandPositions)
            if (entry->FrmKEY == key)
                return entry;
        return nullptr;
    }

    // Trimmed, so blanks around a value do not count in the comparisons.
    static QString textOf(SheetRecordEditor *editor, const QString &field)
    {
        const auto [col, row] = cellOf(editor, field);
        return sheetOf(editor).text(col, row).trimmed();
    }
    static bool marked(SheetRecordEditor *editor, const QString &field)
    {
        const auto [col, row] = cellOf(editor, field);
        return sheetOf(editor).backColor(col, row) == vb::colorFromVb(0xD0FFFF);
    }

    // An embedded editor on the record of that name.
    Frm_EditGrid *editorOn(const QString &name)
    {
        // The editor opens on the record where the dataset stands, so the search stops there and
        // leaves the position alone. If no name matches, the dataset is left at its end.
        std::shared_ptr<FunForm_cls> config = ledgerConfig();
        for (config->DataSet->MoveFirst(); !config->DataSet->Eof(); config->DataSet->MoveNext())
            if (config->DataSet->Field("MC").Value().toString() == name)
                break;
        return openEditor(6, config);
    }
};

// A script's SetFieldsValue changes the cell, marks it and runs the field's command, whose own
// changes do the same. In the cycle, 丙 goes into MC, MC's command puts 5 into ZS, ZS's command
// puts 77 into MC, and there it ends: MC's command is not started a second time, though its last
// value stays. A field that sets itself ends likewise, on 8 after 9.
TEST_P(EditorCommandsTest, ScriptsSetFieldsAndRunTheirCommands)
{
    const struct
    {
        const char *name;
        QList<QPair<const char *, QString>> commands; // field, script
        const char *field;                            // set by "the user"
        const char *value;
        // What SetFieldsValue answers: true when the cell took a new value, false for an unknown
        // field and for the value already shown.
        bool result;
        // SL reads 2.5 wherever no command has reached it, the value of the stored record.
        QStringList after; // MC|ZS|SL
        QStringList marks;
    } cases[] = {
        {"a chain: MC sets ZS, whose command sets SL",
         {{"MC", settingScript("ZS", "5")}, {"ZS", settingScript("SL", "6")}},
         "mc", "丙", true, {"丙", "5", "6"}, {"MC", "SL", "ZS"}},
        {"a cycle stops: MC sets ZS, ZS sets MC back",
         {{"MC", settingScript("ZS", "5")}, {"ZS", settingScript("MC", "77")}},
         "MC", "丙", true, {"77", "5", "2.5"}, {"MC", "ZS"}},
        {"a field that sets itself", {{"ZS", settingScript("ZS", "8")}}, "ZS", "9", true, {"甲", "8", "2.5"},
         {"ZS"}},
        {"the value already shown runs nothing", {{"ZS", settingScript("SL", "6")}}, "Zs", "3", false,
         {"甲", "3", "2.5"}, {}},
        {"no bound cell", {}, "XX", "1", false, {"甲", "3", "2.5"}, {}},
        {"a field without a command is only marked", {}, "SL", "7", true, {"甲", "3", "7"}, {"SL"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table and one catalogue, so the commands and flags of the case
        // before have to go first.
        forgetCommands();
        const QString posKey = ledgerConfig()->KeyStr + "I";
        // Stored before the editor is opened, because the embedded editor looks up its position's
        // entry on opening.
        for (const auto &[field, script] : c.commands)
            storeCommand(posKey, field, script);
        Frm_EditGrid *editor = editorOn("甲");
        // Some cases spell the name as mc or Zs: this call finds the cell without regard to case,
        // unlike BackFocus.
        EXPECT_EQ(editor->SetFieldsValue(c.field, c.value), c.result);
        EXPECT_EQ(QStringList({textOf(editor, "MC"), textOf(editor, "ZS"), textOf(editor, "SL")}), c.after);
        QStringList marks;
        // Walks the names in the order the expected lists use, so the comparison is of the set of
        // marks and not of the sequence in which they were made.
        for (const char *field : {"MC", "SL", "ZS"})
            if (marked(editor, field))
                marks << field;
        EXPECT_EQ(marks, c.marks);
        closeEditor(editor);
    }
    // Stopping a cycle is normal and must not bring up a message.
    EXPECT_TRUE(messages->notices.isEmpty());
}

TEST_P(EditorCommandsTest, TheFlagOfTheOwningFieldDecides)
{
    const QString posKey = ledgerConfig()->KeyStr + "I";
    storeCommand(posKey, "MC", settingScript("ZS", "5"));
    // The command stays in the table with its flag down, which separates the two conditions: being
    // stored is not enough.
    catalogueField("MC")->FieldInputt().setCanRUpdata(false);
    Frm_EditGrid *editor = editorOn("甲");
    EXPECT_TRUE(editor->SetFieldsValue("MC", "丙"));
    EXPECT_EQ(textOf(editor, "ZS"), "3") << "no flag, no command";
    // Raised while the editor is open and followed at the next change, so the flag is read when a
    // value is set and not remembered from opening.
    catalogueField("MC")->FieldInputt().setCanRUpdata(true);
    // Another value than before, because setting 丙 again would count as unchanged and run nothing
    // whatever the flag says.
    EXPECT_TRUE(editor->SetFieldsValue("MC", "丁"));
    EXPECT_EQ(textOf(editor, "ZS"), "5");
}

// BackFocus writes the chosen value into the field being edited, marks the cell and runs its
// command, so a value from the list acts like a typed one.
TEST_P(EditorCommandsTest, ThePromptListsValueComesBack)
{
    const QString posKey = ledgerConfig()->KeyStr + "I";
    storeCommand(posKey, "MC", settingScript("ZS", "5"));
    const struct
    {
        const char *edited;
        QString mc;
        QString zs;
    } cases[] = {
        {"mc", "甲", "3"}, // names a cell in its exact spelling only
        {"MC", "戊", "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edited);
        Frm_EditGrid *editor = editorOn("甲");
        editor->EditFiedName = c.edited;
        // Up as it is while the list is open. It has to come down even when no cell takes the
        // value, or the next edit would be refused.
        editor->ShowEditIng = true;
        // The answer is false whether or not the value was written, so it says nothing about
        // success; the cells have to be looked at.
        EXPECT_FALSE(editor->BackFocus(QStringLiteral("戊")));
        EXPECT_FALSE(editor->ShowEditIng);
        EXPECT_EQ(textOf(editor, "MC"), c.mc);
        EXPECT_EQ(textOf(editor, "ZS"), c.zs);
        EXPECT_EQ(marked(editor, "MC"), c.mc == "戊");
        closeEditor(editor);
    }
}

TEST_P(EditorCommandsTest, CommandEntriesAreNamedByTheirEditor)
{
    // The embedded editor looks its entry up when it opens.
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    // Opening is enough: no command is stored or run here, and the entry is there nevertheless.
    openEditor(6, config);
    const auto embedded = entryOf(config->KeyStr + "I");
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->ViewName, config->Caption() + "--事件");
    EXPECT_EQ(embedded->FrmKEY, config->KeyStr + "I");

    // The query editor on its first command run, under the caller's key and the query's.
    gReminds->AddItem(RemindSub_Cls::make(41, "记账查询", QString(), "JZ.MC, JZ.ZS", "admin", QDateTime(), QString(),
                                          QString(), QString(), 0, "JZ", QString(), true, QString()));
    storeCommand("Sel941I", "MC", settingScript("ZS", "5"));
    Frm_DBEdit editor;
    editor.SetViewInput("41", QString(), 0, "Sel9", "JZ", QString(), QVariant());
    // Checked between opening and the first change, to show that this editor, unlike the embedded
    // one, puts off the lookup.
    EXPECT_FALSE(entryOf("Sel941I"));
    EXPECT_TRUE(editor.SetFieldsValue("MC", "丙"));
    const auto query = entryOf("Sel941I");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->ViewName, "录入事件");
    EXPECT_EQ(textOf(&editor, "ZS"), "5") << "the command stored under the query's position ran";
}

TEST_P(EditorCommandsTest, TheEnteredValueIsMarkedAndRunsItsCommand)
{
    storeCommand(ledgerConfig()->KeyStr + "I", "MC", settingScript("ZS", "5"));
    PromptEditor editor;
    editor.SetFields(ledgerConfig(), 6, nullptr);
    const auto [col, row] = cellOf(&editor, "MC");
    // markCellChanged works on the sheet's active cell and takes no argument, so the cell has to
    // be made active first.
    editor.fpSpd_Edit->setActiveCell(col, row);
    editor.markCellChanged();
    EXPECT_TRUE(marked(&editor, "MC"));
    // The text of MC was not altered here, yet its command ran: unlike SetFieldsValue, this path
    // does not compare with the earlier value, as its caller already knows that the cell has
    // changed.
    EXPECT_EQ(textOf(&editor, "ZS"), "5");
    // A cell bound to no field is marked and runs nothing.
    editor.fpSpd_Edit->setActiveCell(1, row);
    editor.markCellChanged();
    EXPECT_EQ(sheetOf(&editor).backColor(1, row), vb::colorFromVb(0xD0FFFF));
}

TEST_P(EditorCommandsTest, TheButtonEditorOpensOnTheInputEventCommands)
{
    WindowRegistry::Register("Frm_OrderEdit", [](QWidget *parent) { return new ButtonEditorStandIn(parent); });
    // The registry is shared by the whole program. The guard empties it on each way out, also when
    // an ASSERT below ends the test early.
    const auto cleanUp = qScopeGuard([] { WindowRegistry::Clear(); });
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    Frm_EditGrid *editor = openEditor(6, config);
    editor->ShowEventEdit();
    EXPECT_TRUE(ButtonEditorStandIn::shownModal);
    EXPECT_EQ(ButtonEditorStandIn::position, config->KeyStr + "I");
    EXPECT_FALSE(ButtonEditorStandIn::defaults);
    // No list of commands to choose from is handed over, so the argument arrives as an invalid
    // value.
    EXPECT_FALSE(ButtonEditorStandIn::selection);
    ASSERT_TRUE(ButtonEditorStandIn::vars);
    const std::shared_ptr<RunVars_Cls> vars = ButtonEditorStandIn::vars->RunVars();
    QStringList keys;
    for (const std::shared_ptr<RunVar_cls> &var : *vars)
        keys << var->Vkey;
    // Whether this entry is there depends on what ran earlier in the program; without removing it,
    // the positions compared below could shift by one.
    keys.removeAll("SysVar"); // the system values, when start-up made them
    EXPECT_EQ(keys.mid(0, 3), QStringList({"Reset_" + config->KeyStr, "Field_JZ.ID_XH", "Field_JZ.MC"}));
    EXPECT_EQ(vars->Item("Reset_" + config->KeyStr)->vType, RunVarType::DataSet);
    EXPECT_EQ(vars->Item("Field_JZ.MC")->VName, "[名称]");
    // Asked for in other letter case than the key was listed in, and the answer is the editor's
    // own recordset, not a copy: scripts move and change the very rows the window shows.
    EXPECT_EQ(vars->ResetCol()->Item("RESET_" + config->KeyStr), config->DataSet);
    // The static pointer would otherwise keep the variables, and the recordset they hold, beyond
    // the end of this test.
    ButtonEditorStandIn::vars.reset();
}

TEST_P(EditorCommandsTest, ThePromptButtonShowsForTextNumbersAndDates)
{
    PromptEditor editor;
    editor.SetFields(ledgerConfig(), 6, nullptr);
    const struct
    {
        const char *field;
        const char *kind; // empty: no button
    } cases[] = {
        {"MC", "String"}, {"ZS", "Number"}, {"SL", "Number"}, {"RQ", "Date"}, {"BZ", ""},
        {"TP", ""},       {"YX", ""},       {"ID_XH", ""},    {"XX", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // The button is hidden and its tag emptied, so that what is found afterwards was set for
        // this field and not left by the one before.
        editor.ImgInfo->hide();
        editor.ImgInfo->setProperty("Tag", QVariant());
        editor.editCell(c.field, QString());
        EXPECT_EQ(!editor.ImgInfo->isHidden(), *c.kind != 0);
        EXPECT_EQ(editor.ImgInfo->property("Tag").toString(), QString::fromUtf8(c.kind));
        if (*c.kind) {
            // 50 twips to the right of the cell and 50 below its top: 900 + 1500 + 50 = 2450 and
            // 300 + 50 = 350, each sum converted to pixels as a whole.
            EXPECT_EQ(editor.ImgInfo->pos(), QPoint(tw(900 + 1500 + 50), tw(300 + 50)));
        }
    }
}

// The text in the cell narrows the list to the values that contain it, trimmed and taken
// literally. As a pattern, "s 50%" would find both 乙's 50% and 乙s 50, and "%" alone all three
// names; taken literally, both find just the name with the percent sign. A date field passes no
// rows and asks for the calendar.
TEST_P(EditorCommandsTest, ThePromptButtonAsksTheHostForTheList)
{
    const struct
    {
        const char *field;
        const char *typed;
        int mode;
        QStringList choices; // none for the calendar
    } cases[] = {
        {"MC", "", 1, {"乙's 50%", "乙s 50", "甲"}}, // an empty cell offers every value
        {"MC", " 甲 ", 1, {"甲"}},
        {"MC", "'s 50%", 1, {"乙's 50%"}}, // quote and percent sign are plain text
        {"MC", "s 50%", 1, {"乙's 50%"}},
        {"MC", "%", 1, {"乙's 50%"}},
        {"ZS", "", 1, {"1", "2", "3"}},
        {"RQ", "2024", 2, {}},
    };
    ListHostStandIn host;
    PromptEditor editor;
    editor.SetFields(ledgerConfig(), 6, &host);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + "|" + c.typed);
        editor.editCell(c.field, QString::fromUtf8(c.typed));
        editor.listOpenedByButton = false;
        // The host counts over all cases, so the check is for one more request than before this
        // click.
        const int before = host.calls;
        click(editor.ImgInfo);
        EXPECT_TRUE(editor.listOpenedByButton);
        // Fatal on purpose: without a new request, the host would still hold the arguments of the
        // previous case, and the checks below would judge those.
        ASSERT_EQ(host.calls, before + 1);
        EXPECT_EQ(host.from, &editor);
        EXPECT_EQ(host.place, QList<int>({900, 300, 270}));
        EXPECT_EQ(host.mode, c.mode);
        EXPECT_EQ(host.hadChoices, c.mode == 1);
        EXPECT_EQ(host.choices, c.choices);
        ASSERT_TRUE(host.field);
        // Compares pointers, so it has to be the catalogue's object itself and not a field of the
        // recordset with the same name.
        EXPECT_EQ(host.field, catalogueField(c.field)) << "the owning ledger's field, with its input settings";
    }
    EXPECT_TRUE(messages->notices.isEmpty());

    // Without a host the click only notes that the list was asked for.
    PromptEditor alone;
    alone.SetFields(ledgerConfig(), 6, nullptr);
    alone.editCell("MC", QString());
    click(alone.ImgInfo);
    EXPECT_TRUE(alone.listOpenedByButton);
    // One request for each case and none more: the editor without a host has not reached this one.
    EXPECT_EQ(host.calls, int(std::size(cases)));
}

// While a cell is being edited, its text is in the cell's editor and not yet in the sheet. Both
// ways of opening the list have to bring it over first, or the list would be filtered by the old
// 甲. "s 5" occurs in both 乙 names, "'s" in one.
TEST_P(EditorCommandsTest, TheTextBeingTypedFiltersThePromptList)
{
    const struct
    {
        const char *name;
        bool byKey; // Down in the cell, else a click on the prompt button
        const char *typed;
        QStringList choices;
    } cases[] = {
        {"Down", true, "'s", {"乙's 50%"}},
        {"the prompt button", false, "s 5", {"乙's 50%", "乙s 50"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ListHostStandIn host;
        Frm_EditGrid editor;
        editor.SetFields(ledgerConfig(), 6, &host); // on 甲
        cell_keys::activate(&editor);
        const auto [col, row] = cellOf(&editor, "MC");
        QWidget *cell = cell_keys::enterCell(editor.fpSpd_Edit, col, row);
        ASSERT_TRUE(cell && cell->parent() == editor.fpSpd_Edit->viewport()) << "a cell editor has the focus";
        ASSERT_FALSE(editor.ImgInfo->isHidden());
        QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier); // the typing replaces the whole text
        QTest::keyClicks(cell, c.typed);
        // Down goes through the key-up of the focused cell editor, the click through the button
        // beside the cell; both have to end in the same single request.
        if (c.byKey)
            QTest::keyClick(cell, Qt::Key_Down);
        else
            click(editor.ImgInfo);
        ASSERT_EQ(host.calls, 1);
        EXPECT_EQ(host.choices, c.choices);
        EXPECT_EQ(textOf(&editor, "MC"), c.typed) << "the typed text went into the cell";
        EXPECT_TRUE(marked(&editor, "MC"));
        // The text is stored without ending the edit, so the user can go on typing after a look at
        // the list.
        EXPECT_TRUE(editor.fpSpd_Edit->isEditing()) << "the cell stays in edit mode";
    }
}

// Notes what the shared list shows once it is on screen, then closes it.
class ListProbe
{
public:
    // Has to be created before the click: the query editor's click does not return while the list
    // is open, and the queued timer runs inside that wait. The probe must outlive the timer, as
    // the lambda writes through its pointer; being local to the loop around the click, it does.
    ListProbe()
    {
        QTimer::singleShot(0, [this] {
            Frm_UCInputList *list = Frm_UCInputList::shared();
            opened = true;
            // Read while the list is open; the test compares it with the value after closing.
            hooked = PublicAPI_Bas::gMouseHook != 0;
            calendar = !list->MV_Option->isHidden();
            settings = !list->PicButtom->isHidden();
            // A hidden grid counts as no data, so rows of an earlier list are not taken for those
            // of a calendar.
            if (const ado::RecordsetPtr data = list->fpSpd_Grid->isHidden() ? nullptr : list->fpSpd_Grid->dataSource())
                for (data->MoveFirst(); !data->Eof(); data->MoveNext())
                    rows << data->Field(0).Value().toString();
            rows.sort();
            // Hiding the list ends the wait in the click; without it the test would hang here.
            list->hide();
        });
    }

    bool opened = false;
    bool hooked = false;
    bool calendar = false;
    bool settings = false;
    QStringList rows;
};

// The query editor has no host and shows the shared list itself. The settings bar depends on the
// user's name alone, compared as a whole and without regard to case: aDmIn gets it, admin2 does
// not.
TEST_P(EditorCommandsTest, TheQueryEditorShowsItsOwnList)
{
    gReminds->AddItem(RemindSub_Cls::make(41, "记账查询", QString(), "JZ.MC, JZ.ZS, JZ.RQ", "admin", QDateTime(),
                                          QString(), QString(), QString(), 0, "JZ", QString(), true, QString()));
    Frm_DBEdit editor;
    editor.SetViewInput("41", QString(), 0, "Sel41", "JZ", QString(), QVariant());
    editor.show();
    const struct
    {
        const char *user;
        const char *field;
        bool calendar;
        bool settings;
    } cases[] = {
        {"ADMIN", "MC", false, true},
        {"aDmIn", "RQ", true, true},
        {"admin2", "MC", false, false},
        {"tester", "ZS", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        user.uName = c.user;
        editor.EditFiedName = c.field;
        // Set by hand, because no before-edit event runs here that would work out the cell's
        // place.
        editor.editCellLeft = 600;
        editor.editCellTop = 300;
        editor.editCellHeight = 270;
        // The kind showPromptButton leaves on the button; here it decides between the calendar and
        // the list of values.
        editor.ImgInfo->setProperty("Tag", c.calendar ? "Date" : "String");
        for (const BoundCell &cell : editor.boundCells())
            if (cell.fieldName == c.field)
                editor.fpSpd_Edit->setActiveCell(cell.col, cell.row);
        editor.ImgInfo->show();
        ListProbe probe;
        click(editor.ImgInfo);
        EXPECT_TRUE(probe.opened);
        EXPECT_TRUE(probe.hooked) << "the mouse is watched while the list is open";
        // The hook has to be gone once the list is closed, or the mouse would be watched for the
        // rest of the program's run.
        EXPECT_EQ(PublicAPI_Bas::gMouseHook, 0);
        EXPECT_EQ(probe.calendar, c.calendar);
        EXPECT_EQ(probe.settings, c.settings);
        // Top plus height is 300 + 270 = 570 twips, added before converting so that rounding
        // happens once.
        EXPECT_EQ(editor.InputList->pos(), QPoint(tw(600), tw(300 + 270))) << "directly under the cell";
        // The calendar offers no rows, so just the value lists are checked for content.
        if (!c.calendar) {
            EXPECT_FALSE(probe.rows.isEmpty());
        }
    }
    EXPECT_TRUE(messages->notices.isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(EditorCommandsTest);

#include "EditorCommandsTest.moc"
