// The form entry window's strips and functions on both engines: which buttons each user gets, the
// user commands, record moves and the counter, the new record, printing, the export and the busy
// dispatcher.

#include "forms/entry/FormEntryTest.h"

#include "base/SysInfo_cls.h"
#include "core/Twips.h"
#include "platform/ado/Recordset.h"
#include "widgets/WindowHelpers.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/spread/SheetPageView.h"
#include "platform/spread/SheetPrintSettings.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "script/editor/ScriptChoiceList.h"
#include "rights/CUser_cls.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The real strips, with every function id that reaches the dispatcher noted.
class StripsWindow : public Frm_GridDataEdit
{
public:
    using Frm_GridDataEdit::Frm_GridDataEdit;
    // The id is noted before the base class sees it, so a call that the busy dispatcher turns away
    // still appears in ids.
    void ActionaFunbyID(qint16 id, const QString &text = QString()) override
    {
        ids << id;
        Frm_GridDataEdit::ActionaFunbyID(id, text);
    }
    void FillCertificateNumber(const QString &) override {}
    QList<qint16> ids;
};

// A window reached by name: notes its calls and, while the call runs, may send the entry window
// another function.
class StripsCalledStandIn : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Static because the registry creates the windows and the tests never hold one; SetUp clears
    // the list, so it covers one test at a time.
    static inline QStringList calls;
    // Zero sends nothing back. Any other id is sent from inside each noted call, while the entry
    // window's own function is still running.
    static inline qint16 sendBack = 0;
    Q_INVOKABLE void SetData(QObject *grid) { note(QStringLiteral("SetData:%1").arg(grid ? grid->objectName() : "")); }
    Q_INVOKABLE void InitValue(const QVariant &, const QVariant &selection)
    {
        // A variant of another type gives a null pointer here, hence the check below. The areas
        // become one string in list order, such as "key1=caption1,key2=caption2".
        const auto lists = selection.value<std::shared_ptr<ScriptSelLists>>();
        QStringList areas;
        if (lists) {
            for (const ScriptChoice &c : lists->value(QStringLiteral("ActSelSave_")))
                areas << c.key + "=" + c.caption;
        }
        note("InitValue:" + areas.join(','));
    }
    // The bool is written as 0 or 1, so position GE1 without defaults reads "InitPos:GE1:0".
    Q_INVOKABLE void InitPos(const QString &pos, bool defaults) { note(QStringLiteral("InitPos:%1:%2").arg(pos).arg(defaults)); }
    Q_INVOKABLE void SetMode(int mode, std::shared_ptr<FunForm_cls> config, std::shared_ptr<DB_TableData> data)
    {
        // Only the presence of the two pointers is noted: "SetMode:1:0:1" is mode 1 with no
        // configuration but with a data object.
        note(QStringLiteral("SetMode:%1:%2:%3").arg(mode).arg(config != nullptr).arg(data != nullptr));
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // The closing is queued instead of done here: a reject inside the show event would come
        // before a modal exec() has entered its loop and so could not end it.
        QTimer::singleShot(0, this, &QDialog::reject);
    }

private:
    void note(const QString &call)
    {
        // Noted before anything is sent back, so the list keeps the order in which the calls
        // arrived.
        calls << call;
        if (sendBack != 0) {
            auto *w = qobject_cast<Frm_GridDataEdit *>(parentWidget());
            w->ActionaFunbyID(sendBack);
        }
    }
};

// A user without supervision, at a fixed level.
class StripsUser : public CUser_cls
{
public:
    StripsUser() { uName = QStringLiteral("clerk"); }
};

struct StripsCommand
{
    const char *name;
    qint32 type;
    qint32 level;
    const char *action; // the script's action
};

// The rows cover the ways a button can be withheld. 高级 asks for level 9, so a clerk at 8 does not
// get it while the supervisor does at 0; 事件, of type 15, gets no button for anyone, even at level
// 0.
const StripsCommand kStripsCommands[] = {
    {"刷新区", 14, 1, "DBFlash_"},
    {"高级", 8, 9, "DBSave_"},
    {"事件", 15, 0, "DBSave_"},
    {"删区", 8, 0, "DBDel_"},
};

class GridDataEditStripsTest : public FormEntryTest
{
protected:
    void SetUp() override
    {
        FormEntryTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be looked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The user button test reads this table back through logLines.
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TSysUserLog());
        reloadCatalogues();
        storeForm();
        // Starts empty: a test has user commands only after it calls giveCommands.
        gCommandPositions = std::make_shared<Commands_cls>();
        StripsCalledStandIn::calls.clear();
        StripsCalledStandIn::sendBack = 0;
        for (const char *name : {"Frm_SendMail", "Frm_OrderEdit", "Frm_FindRecord", "Frm_InputWhere"})
            WindowRegistry::Register(QString::fromLatin1(name), [](QWidget *parent) { return new StripsCalledStandIn(parent); });
    }

    void TearDown() override
    {
        // The windows go first, while the command positions, the current user and the base fixture
        // they were opened with still exist.
        m_strips.clear();
        gCommandPositions.reset();
        // A test may have left this pointing at clerk, a member of this fixture that is destroyed
        // with it.
        gCurrUser = &user;
        FormEntryTest::TearDown();
    }

    // The position entry of the form with the commands of the table.
    void giveCommands()
    {
        auto entry = std::make_shared<Command_Cls>();
        entry->FrmKEY = QStringLiteral("GE1");
        entry->CmdPos = entry->FrmKEY;
        // The key is "O" followed by the form key; the commands below get theirs in the same way,
        // O1 to O4, from their running number.
        gCommandPositions->AddItem(entry, "OGE1");
        int n = 0;
        for (const StripsCommand &c : kStripsCommands) {
            auto command = std::make_shared<Command_Cls>();
            command->cID = ++n;
            command->ViewName = QString::fromUtf8(c.name);
            command->Tag = QString::fromUtf8(c.name) + "说明";
            command->CmdType = c.type;
            command->Level = c.level;
            command->CmdPos = entry->FrmKEY;
            // Only the action differs between the bodies. For 刷新区 the result is
            // 0#KAct_\view:执行#KAID_DBFlash_\view:动作-R-, with single backslashes.
            command->CmdBody = QStringLiteral("0#KAct_\\view:执行#KAID_%1\\view:动作-R-").arg(QLatin1String(c.action));
            entry->Commands()->AddItem(command, QStringLiteral("O%1").arg(n));
        }
    }

    StripsWindow *openStrips(qint16 level = 0, bool activate = true)
    {
        // The fixture owns the window until TearDown, so the pointer returned is only borrowed,
        // and windows opened earlier in a loop stay alive beside the new one.
        m_strips.push_back(std::make_unique<StripsWindow>());
        StripsWindow *w = m_strips.back().get();
        EXPECT_TRUE(w->PubInitGrid(formKey, QString(), 0, level));
        if (activate)
            w->Form_Activate();
        return w;
    }

    // The visible buttons of a strip from index 1, by the text the strip shows for them.
    static QStringList shown(const QList<QvButton *> &strip, bool byCaption, int from = 1)
    {
        QStringList list;
        for (int i = from; i < strip.size(); ++i) {
            // Visibility is asked relative to the parent because most tests never show the window,
            // where isVisible() would be false for every button. Each entry reads text:Tag, such
            // as "刷新:53".
            if (strip.at(i)->isVisibleTo(strip.at(i)->parentWidget()))
                list << (byCaption ? strip.at(i)->Caption() : strip.at(i)->toolTip()) + ":"
                            + strip.at(i)->property("Tag").toString();
        }
        return list;
    }

    QStringList logLines()
    {
        QStringList lines;
        // Sorted by Log_XH, so that constLast() on the result is the line with the highest number.
        const ado::RecordsetPtr rs = open("SELECT LogExpLain, LogType FROM TSysUserLog ORDER BY Log_XH");
        for (; !rs->Eof(); rs->MoveNext())
            lines << rs->Field(QStringLiteral("LogType")).Value().toString() + "|"
                         + rs->Field(QStringLiteral("LogExpLain")).Value().toString();
        return lines;
    }

    static void editCell(Frm_GridDataEdit *w, int col, int row, const QString &text)
    {
        bool cancel = false;
        // Follows the order of a real edit: permission to edit, then the text, then the change
        // handler. A failed assertion leaves only this helper, not the test that called it.
        w->fpSpdGrid_BeforeEditMode(col, row, &cancel);
        ASSERT_FALSE(cancel);
        w->fpSpdGrid->sheet()->setText(col, row, text);
        w->fpSpdGrid_Change(col, row);
    }

    static int scrollIndex(Frm_GridDataEdit *w, const char *caption)
    {
        // Buttons are found by tool tip, not by a fixed position. The result is -1 if none
        // matches, which callers must not pass on as an index.
        for (int i = 1; i < w->QvBut_Scroll.size(); ++i) {
            if (w->QvBut_Scroll.at(i)->toolTip() == QString::fromUtf8(caption))
                return i;
        }
        return -1;
    }

    StripsUser clerk;
    std::vector<std::unique_ptr<StripsWindow>> m_strips;
};

TEST_P(GridDataEditStripsTest, EachUserGetsTheButtonsOfTheirLevel)
{
    // The supervisor's list differs from the clerk's only by 142 and 138.
    const QStringList everyOutput = {"表单设计:142", "发送Mail:60", "设置输入过滤:138", "查找/替换:56",
                                     "查找过滤:55", "导出到文件:58", "打印:59", "行号与列号:143"};
    const QStringList clerkOutput = {"发送Mail:60", "查找/替换:56", "查找过滤:55", "导出到文件:58", "打印:59",
                                     "行号与列号:143"};
    // The expected area buttons show that levels build on each other: 1 gives refresh, 2 adds
    // save, 4 adds delete and 8 adds the new record. Level 4 therefore shows 53, 51 and 52. The
    // supervisor gets all of these at level 0, and 121 besides.
    const struct
    {
        const char *what;
        bool supervisor;
        qint16 level;
        bool commands;
        QStringList area;
        QStringList user;
    } cases[] = {
        {"supervisor", true, 0, true, {"刷新:53", "保存:51", "增加:50", "删除:52", "设置增加:121"},
         {"刷新区:131", "高级:131", "删区:131", "管理按钮:130"}},
        {"level 1", false, 1, true, {"刷新:53"}, {"刷新区:131", "删区:131"}},
        {"level 2", false, 2, true, {"刷新:53", "保存:51"}, {"刷新区:131", "删区:131"}},
        {"level 4", false, 4, true, {"刷新:53", "保存:51", "删除:52"}, {"刷新区:131", "删区:131"}},
        {"level 8, a command above it", false, 8, true, {"刷新:53", "保存:51", "增加:50", "删除:52"},
         {"刷新区:131", "删区:131"}},
        {"supervisor, no commands", true, 0, false, {"刷新:53", "保存:51", "增加:50", "删除:52", "设置增加:121"},
         {"管理按钮:130"}},
        {"clerk, no commands", false, 9, false, {"刷新:53", "保存:51", "增加:50", "删除:52"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new collection for each case, so that commands given in an earlier one cannot show up
        // in the cases without commands.
        gCommandPositions = std::make_shared<Commands_cls>();
        if (c.commands)
            giveCommands();
        gCurrUser = c.supervisor ? &user : static_cast<CUser_cls *>(&clerk);
        // Opened without Form_Activate: the strips have to be complete after PubInitGrid alone.
        StripsWindow *w = openStrips(c.level, false);
        EXPECT_EQ(shown(w->QvBut_Opt, false), c.area);
        EXPECT_EQ(shown(w->QvBut_Option, true), c.user);
        EXPECT_EQ(shown(w->QvBut_Out, false, 0), c.supervisor ? everyOutput : clerkOutput);
        // the explanation is the user button's tool tip; the tree holds the groups built so far
        if (c.commands) {
            EXPECT_EQ(w->QvBut_Option.at(1)->toolTip(), "刷新区说明");
        }
        EXPECT_EQ(w->ButtonTree()->Count(), 3);
        // the strip's buttons run left to right from 10 twips
        EXPECT_EQ(w->QvBut_Opt.at(1)->x(), tw(10));
        // The second button starts at 10 twips, plus the first one's width, plus a gap of 10. One
        // pixel of tolerance absorbs the rounding between twips and pixels.
        if (w->QvBut_Opt.size() > 2) {
            EXPECT_NEAR(w->QvBut_Opt.at(2)->x(), tw(20 + twipsOf(w->QvBut_Opt.at(1)->width())), 1);
        }
    }
}

TEST_P(GridDataEditStripsTest, UserButtonsRunTheirOwnCommandAndAreLogged)
{
    giveCommands();
    mainRecords(1);
    gCurrUser = &clerk;
    // At level 1 the strip holds 刷新区 at index 1 and 删区 at index 2, which are the indexes clicked
    // below.
    StripsWindow *w = openStrips(1);
    const QString before = w->fpSpdGrid->sheet()->text(1, 1);
    // "刷新区" sends 72 and "删区" sends 52: neither changes the sheet
    for (const auto &[index, id] : {std::pair{1, qint16(72)}, std::pair{2, qint16(52)}}) {
        w->ids.clear();
        w->QvBut_Option_Click(index);
        // Comparing the whole list also proves that one click reaches the dispatcher exactly once.
        EXPECT_EQ(w->ids, QList<qint16>{id}) << index;
        EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), before);
    }
    EXPECT_EQ(before, "p1");

    // the manager: its log line comes first, then the editor with the areas, then the strip anew
    gCurrUser = &user;
    StripsWindow *s = openStrips();
    // 管理按钮 is the last button of the strip, after whatever user commands there are.
    const int manager = int(s->QvBut_Option.size()) - 1;
    ASSERT_EQ(s->QvBut_Option.at(manager)->Caption(), "管理按钮");
    s->QvBut_Option_Click(manager);
    EXPECT_EQ(logLines().constLast(), PublicFunction_Bas::GetLogActionName(6) + "|执行【管理按钮】命令，在【入库单】");
    // The expected areas are read from the form itself, so the check does not depend on the keys
    // it happens to have.
    const std::shared_ptr<UIGrid_Cls> form = s->Form();
    const QString areas = form->Areas().Item(1)->GetKey() + "=" + form->Areas().Item(1)->GetViewName() + ","
                          + form->Areas().Item(2)->GetKey() + "=" + form->Areas().Item(2)->GetViewName();
    EXPECT_EQ(StripsCalledStandIn::calls, QStringList({"InitValue:" + areas, "InitPos:GE1:0"}));
    // giveCommands filled only the collection in memory, so rebuilding the strip from what is
    // stored leaves just the manager.
    EXPECT_EQ(shown(s->QvBut_Option, true), QStringList({"管理按钮:130"})); // read again: nothing stored
}

TEST_P(GridDataEditStripsTest, MovesShowTheCounterOrTheFailure)
{
    // Ten records make the sorting visible: as text the names run p1, p10, p2 and so on up to p9,
    // so record 10 of 10 is p9 and not p10.
    mainRecords(10);
    StripsWindow *w = openStrips();
    ASSERT_TRUE(w->PicScroll->isVisibleTo(w));
    EXPECT_EQ(shown(w->QvBut_Scroll, false), QStringList({"最前:101", "向前:102", "向后:103", "最后:104"}));
    EXPECT_EQ(w->Txt_EXp->property("Tag").toString(), "3");
    // The counter sits in the strip 10 twips to the right of the second button, 向前.
    EXPECT_NEAR(w->Txt_EXp->x(),
              tw(twipsOf(w->QvBut_Scroll.at(2)->x()) + twipsOf(w->QvBut_Scroll.at(2)->width()) + 10), 1);

    w->QvBut_Scroll_Click(scrollIndex(w, "最后"));
    EXPECT_EQ(w->Txt_EXp->text(), "10/10");
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), "p9"); // by name: p9 comes last
    // The button stays enabled at the end of the records, so a move that cannot succeed can still
    // be asked for, as the next step does with 向后.
    EXPECT_TRUE(w->QvBut_Scroll.at(scrollIndex(w, "最后"))->isEnabled());
    EXPECT_FALSE(w->WritingCells());

    messages->notices.clear();
    w->QvBut_Scroll_Click(scrollIndex(w, "向后"));
    // Two notices in this order: the reason from reaching the end, then the failure of the move as
    // a whole.
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|已经是最后的位置。", "2|移动数据失败"}));
    EXPECT_EQ(w->Txt_EXp->text(), "10/10");
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), "p9"); // by name: p9 comes last

    for (const auto &[caption, counter] : {std::pair{"向前", "9/10"}, std::pair{"最前", "1/10"}}) {
        w->QvBut_Scroll_Click(scrollIndex(w, caption));
        EXPECT_EQ(w->Txt_EXp->text(), counter) << caption;
    }

    // a change kept by No stays through a refused move
    editCell(w, 1, 1, QStringLiteral("改过"));
    // Cleared so that the count below covers only the question raised by this move.
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    // Record 1 of 10 has a next one, so it is the answer No alone that holds the counter at 1/10.
    w->QvBut_Scroll_Click(scrollIndex(w, "向后"));
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(w->Txt_EXp->text(), "1/10");
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), "改过");
}

TEST_P(GridDataEditStripsTest, NewRecordAsksAndEmptiesTheSheetOnYes)
{
    mainRecords(2);
    const struct
    {
        int answer;
        const char *text;
        // The expected OpenCount: 1 from opening the window, and 2 when Yes makes the form open
        // once more for the empty record.
        qint16 opened;
    } cases[] = {{MessageBoxService::IdNo, "改过", 1}, {MessageBoxService::IdYes, "", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        StripsWindow *w = openStrips();
        editCell(w, 1, 1, QStringLiteral("改过"));
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);
        w->ActionOrder(QStringLiteral("AddNew"), QString(), QString());
        EXPECT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), QString::fromUtf8(c.text));
        EXPECT_EQ(w->OpenCount(), c.opened);
        EXPECT_FALSE(w->WritingCells());
    }
    // The last window is the one answered with Yes, so the new record came about without a reset
    // of the main data.
    EXPECT_EQ(m_strips.back()->Form()->GetMainResetCount(), 0);
}

TEST_P(GridDataEditStripsTest, WindowsByNameAndTheBusyDispatcher)
{
    mainRecords(2);
    StripsWindow *w = openStrips();
    w->ActionaFunbyID(60);
    w->ActionaFunbyID(55);
    EXPECT_EQ(StripsCalledStandIn::calls, QStringList({"SetData:fpSpdGrid", "SetMode:1:0:1"}));

    // 56 has no function; 143 turns both headers around
    const spread::SheetSettings before = w->fpSpdGrid->sheet()->settings();
    w->ActionaFunbyID(56);
    w->ActionaFunbyID(143);
    EXPECT_NE(w->fpSpdGrid->sheet()->settings().rowHeadersShown, before.rowHeadersShown);
    EXPECT_NE(w->fpSpdGrid->sheet()->settings().colHeadersShown, before.colHeadersShown);

    // a function sent while the mail window's call runs is turned away
    StripsCalledStandIn::sendBack = 143;
    w->ids.clear();
    w->ActionaFunbyID(60);
    // Both ids are listed although the second was refused, because StripsWindow notes them first.
    // The proof of the refusal is the next check: a second 143 would have turned the headers back
    // to their first state.
    EXPECT_EQ(w->ids, QList<qint16>({60, 143}));
    EXPECT_NE(w->fpSpdGrid->sheet()->settings().rowHeadersShown, before.rowHeadersShown);
    // and the flag is down again afterwards
    StripsCalledStandIn::sendBack = 0;
    // This one does run, and as the second effective 143 it restores the original headers.
    w->ActionaFunbyID(143);
    EXPECT_EQ(w->fpSpdGrid->sheet()->settings().rowHeadersShown, before.rowHeadersShown);

    // the shared form's design and filter are the supervisor's: a clerk's call opens nothing
    gCurrUser = &clerk;
    StripsCalledStandIn::calls.clear();
    w->ActionaFunbyID(138);
    EXPECT_TRUE(StripsCalledStandIn::calls.isEmpty());
}

TEST_P(GridDataEditStripsTest, OnlyTheFirstPrintAppliesTheStoredSettings)
{
    mainRecords(1);
    StripsWindow *w = openStrips();
    // A sheet of its own carries the options into storage, so the window's grid stays untouched
    // until the print applies them.
    spread::SheetView stored;
    spread::SheetPrintSettings settings = PublicFunction_Bas::GridPrintOptions(stored);
    settings.header = "存的表头";
    PublicFunction_Bas::SetGridPrintOptions(stored, settings);
    PublicFunction_Bas::SavePrintSettings(stored, w->Form()->IDKey());
    const auto header = [w] { return PublicFunction_Bas::GridPrintOptions(*w->fpSpdGrid).header; };
    spread::SheetView *gridShown = nullptr;
    const auto closePreview = [&] {
        // Queued before the print is started, because the preview is modal and the print call does
        // not return until it is closed; the timer fires inside the preview's own loop.
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<Frm_GridPrint *>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            gridShown = preview->grid();
            preview->ActionByID(107);
        });
    };

    EXPECT_FALSE(w->PrintApplied());
    closePreview();
    w->ActionaFunbyID(59);
    // The preview works on the window's own grid, not on a copy, which is why the header can be
    // read from that grid afterwards.
    EXPECT_EQ(gridShown, w->fpSpdGrid);
    EXPECT_EQ(header(), "存的表头");
    EXPECT_TRUE(w->PrintApplied());

    // The grid's header is emptied while the stored one still says 存的表头. If the second print
    // loaded the settings again, that text would be back.
    settings.header.clear();
    PublicFunction_Bas::SetGridPrintOptions(*w->fpSpdGrid, settings);
    closePreview();
    w->ActionaFunbyID(59);
    EXPECT_EQ(header(), "");
}

// The print of a form is the form: the preview's page shows no column letters or row numbers, whose
// shaded bands the sheet prints only when asked to; also where a print before had stored the sheet's
// own default, which prints them.
TEST_P(GridDataEditStripsTest, ThePrintShowsTheFormWithoutTheSheetsHeaders)
{
    mainRecords(1);
    StripsWindow *w = openStrips();
    spread::SheetView stored;
    spread::SheetPrintSettings settings = PublicFunction_Bas::GridPrintOptions(stored);
    settings.colHeaders = true;
    settings.rowHeaders = true;
    PublicFunction_Bas::SetGridPrintOptions(stored, settings);
    PublicFunction_Bas::SavePrintSettings(stored, w->Form()->IDKey());
    // The print is started by a click on the button, so here the window really has to be shown.
    w->show();
    QvButton *print = nullptr;
    for (QvButton *button : w->QvBut_Out)
        if (button->property("Tag").toString() == "59" && button->isVisibleTo(w))
            print = button;
    ASSERT_NE(print, nullptr);
    // Stays -1 if the callback never gets to counting, so the check for 0 below cannot pass
    // without a page having been examined.
    int shaded = -1;
    int inked = 0;
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<Frm_GridPrint *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        const QImage page = preview->fpSpPreview->printer()->renderPage(1, 1.0);
        shaded = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb pixel = page.pixel(x, y);
                shaded += pixel == qRgb(224, 224, 224) ? 1 : 0;
                // Dark pixels are counted as well, since an entirely blank page would also have no
                // shaded bands.
                inked += qGray(pixel) < 128 ? 1 : 0;
            }
        // Closing the preview lets the click that opened it return.
        pressKey(preview, Qt::Key_Escape);
    });
    ASSERT_TRUE(clickWidget(print));
    EXPECT_EQ(shaded, 0);
    EXPECT_GT(inked, 0) << "the form's own cells are printed";
}

TEST_P(GridDataEditStripsTest, TheExportWritesAWorkbookOrNothingWhenCancelled)
{
    mainRecords(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The old value is kept for the end of the test. The variable points at the temporary folder
    // before the window opens, and log.txt is expected there after the export.
    const QByteArray home = qgetenv("KORVANE_HOME");
    qputenv("KORVANE_HOME", dir.path().toUtf8());
    StripsWindow *w = openStrips();
    const QString file = dir.filePath(QStringLiteral("form.xlsx"));
    const auto answer = [](const QString &name) {
        // The name is captured by value, as the callback runs only after answer has returned and
        // its parameter is gone.
        QTimer::singleShot(0, [name] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "保存为新的Excel文件 ");
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            // typed as a user does, in case the dialog's folder view has not caught up yet
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(QFileInfo(name).fileName());
            // QFileDialog::accept is protected, so it is called through QDialog, where it is
            // public; being virtual, it still runs the file dialog's version.
            static_cast<QDialog *>(dialog)->accept();
        });
    };

    MessageBoxService::clear();
    answer(QString());
    w->ActionaFunbyID(58);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_FALSE(QFile::exists(file));

    // The answer to the offer to view the file is queued ahead; No ends the export without opening
    // the workbook.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    answer(file);
    w->ActionaFunbyID(58);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "文件已经导出到[" + file + "].\r\n是否查看？");
    EXPECT_EQ(MessageBoxService::requests().first().style, 36);
    excel::WorkbookReader reader;
    excel::SheetData data;
    ASSERT_TRUE(reader.open(file));
    ASSERT_TRUE(reader.readSheet(0, &data));
    EXPECT_EQ(data.value(0, 0), QVariant("p1")); // the record's name cell, R1C1
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("log.txt"))));
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed again instead of being set to nothing.
    if (home.isNull())
        qunsetenv("KORVANE_HOME");
    else
        qputenv("KORVANE_HOME", home);
}

// The TEST_P bodies above run only through this line, once for each engine.
KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditStripsTest);

} // namespace

#include "GridDataEditStripsTest.moc"
