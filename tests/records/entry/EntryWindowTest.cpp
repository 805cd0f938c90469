// The record entry window: its buttons by edit state, the related tabs and the lists that follow the
// record, writing the record with its files in one transaction, closing, printing and the prompt list
// with its settings buttons; on both engines.

#include "RecordEntryTest.h"
#include "records/grid/RecordingUser.h"
#include "records/editor/CellEditorKeys.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/Twips.h"
#include "db/BlobStore.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/FieldInput.h"
#include "records/Frm_UCInputList.h"
#include "records/Uc_InputList.h"
#include "script/RunVar_cls.h"
#include "records/grid/RecordWindowClicks.h"
#include "script/Commands_cls.h"
#include "support/WidgetEvents.h"
#include "widgets/CommonDialogs.h"
#include "widgets/PublicAPI_Bas.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

// The input settings dialog: records how it was loaded, then closes.
class InputSettingStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Static because the window registry's factory makes the dialog, so a test has no instance to
    // ask. The list outlives each dialog and is cleared by the test before a step whose loads it
    // compares.
    static inline QStringList loads;
    static inline bool failing = false; // loading fails with a plain library error

    // Q_INVOKABLE lets the dialog be called by method name through Qt's meta-object, so the name
    // and the parameter list are part of the contract with the caller.
    Q_INVOKABLE void LoadInput(int mode, const QString &table, const QString &field, const QString &pOPos,
                               const QVariant &pVar)
    {
        // Thrown before anything is noted, so a load that fails leaves no entry in loads.
        if (failing)
            throw std::runtime_error("settings unreadable");
        // One entry per load, such as "0|JZ|MC|<key>I|vars". The last part is "vars" only when the
        // variant holds a non-null shared pointer to the run variables; an empty variant or
        // another type gives "none".
        loads << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(mode)
                     .arg(table, field, pOPos, pVar.value<std::shared_ptr<RunVar_cls>>() ? "vars" : "none");
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // The rejection waits for the event loop instead of running inside the show event, so the
        // dialog is really shown first and a modal run of it then ends without a person.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// The record window's find and replace windows: they only come up.
class SearchWindowStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Empty but invokable, so that a call by name with these three arguments finds its method.
    // SetShowMode below does the same for its two.
    Q_INVOKABLE void SetMode(int, const QVariant &, const QVariant &) {}
    Q_INVOKABLE void SetShowMode(int, const QVariant &) {}
};

// Notes what the shared prompt list offers once it is on screen, then hides it.
struct ListProbe
{
    // The probe has to be made before the call that shows the list. That call waits until the list
    // is hidden, and the zero timer queued here fires inside that wait. The timer writes to this
    // object, so the probe must stay alive until then.
    ListProbe()
    {
        QTimer::singleShot(0, [this] {
            Frm_UCInputList *list = Frm_UCInputList::shared();
            opened = true;
            // Read while the list is still up: the hook is expected to be gone once the list has
            // been left.
            hooked = PublicAPI_Bas::gMouseHook != 0;
            settings = !list->PicButtom->isHidden();
            // Hiding the list ends the wait of the code that showed it; without this the test
            // would hang there.
            list->hide();
        });
    }
    // Stays false when the timer did not run, which tells a list that was not offered from one
    // that was offered without its settings buttons.
    bool opened = false;
    bool hooked = false;
    bool settings = false;
};

// The update button's caption in an edit state.
struct StateCaption
{
    qint32 state;
    const char *caption;
};

} // namespace

// Fixture for two ways of opening the entry window. Tests of the window alone use openEntry and
// act on the returned window directly. Tests of its life with the record window register a factory
// for Frm_EditRecord and go through openThroughGrid, where the window is modal and can be
// inspected only from a callback run by a timer.
class EntryWindowTest : public RecordEntryTest
{
protected:
    // The click's result is dropped, so a button that could not be clicked shows up in the
    // expectations that follow the press.
    static void press(QvButton *button) { clickWidget(button); }

    // A record window on JZ with the designer's default buttons on its bar, shown, standing on its
    // first row.
    Frm_Grid *gridWithButtons(bool readOnly = false)
    {
        Frm_Grid *grid = openLedger("JZ", readOnly);
        // The default buttons are stored under the key of this ledger's configuration plus "G", so
        // the ledger has to be open first, and they have to be stored before the window is shown
        // with its stored buttons.
        Commands_cls::AddDefBUt("DBGrid", grid->FormConfig()->KeyStr + "G");
        RecordWindowClicks::showWithStoredButtons(grid);
        // Column 2, row 1: the click makes the first record the current one, which the change and
        // view states then open.
        clickCell(grid->fpSpd_Grid, 2, 1);
        return grid;
    }

    // The record window's entry window opened in the state through the record window: its bar's
    // "增加", "修改" or "提取增加" (the view state has no button of the record window and is opened as
    // its callers open it); the inspection runs while it is on screen, then the close button closes
    // it unless the inspection did.
    static void openThroughGrid(Frm_Grid *grid, qint32 state, const std::function<void(Frm_EditRecord *)> &inspect)
    {
        // The lambda below writes here by reference. That works because the opening at the end of
        // this function blocks in the window's modal loop, where the timer fires before this frame
        // is left.
        bool inspected = false;
        QTimer::singleShot(0, [&] {
            // The window is found as the active modal widget, so no other modal window may be on
            // top. A failed ASSERT leaves just the lambda; inspected then stays false and the last
            // check of this function fails too.
            auto *window = qobject_cast<Frm_EditRecord *>(QApplication::activeModalWidget());
            ASSERT_TRUE(window);
            // Set before the inspection, so an inspection that ends early on a failed ASSERT is
            // not reported as a window that did not come up. Such an early end returns here, and
            // the window is still closed below.
            inspected = true;
            inspect(window);
            // The modal loop ends when the window closes, so a window the inspection left open has
            // to be closed here or the opening would not return.
            if (window->isVisible())
                clickWidget(window->QvBut_close);
        });
        // States 5, 6 and 19 map to captions of the record window's bar. Another state, such as 0,
        // gives a null caption and takes the direct call below.
        const char *caption = state == 5 ? "增加(&A)" : state == 6 ? "修改(&S)" : state == 19 ? "提取增加(&G)" : nullptr;
        if (caption)
            RecordWindowClicks::clickBarButton(grid, QString::fromUtf8(caption));
        else
            FrmGridTestAccess::openRecordEditor(grid, state);
        EXPECT_TRUE(inspected) << "the entry window came up";
    }

    // Chooses the file for the record's binary field as a person does: the pointer over its cell, then
    // "导入" with the file dialog answering the path.
    static void chooseRecordFile(Frm_EditRecord *window, const QString &field, const QString &path)
    {
        SheetRecordEditor *editor = window->editor();
        // A column of 0 or less means the field has no cell in the editor. The ASSERT leaves this
        // helper alone; the calling test goes on and fails at its own checks.
        const auto [col, row] = cellOf(editor, field);
        ASSERT_GT(col, 0) << field.toStdString();
        spread::SheetView *sheet = editor->fpSpd_Edit;
        QWidget *viewport = sheet->viewport();
        // A move without buttons, sent to the viewport because that is the widget that receives a
        // scroll area's mouse events. The cell's point is in the sheet's coordinates and has to be
        // mapped first.
        sendMouse(viewport, QEvent::MouseMove, viewport->mapFrom(sheet, sheetCellPoint(sheet, col, row)), Qt::NoButton,
                  Qt::NoButton);
        const CommonDialogs::OpenFileChooser before = CommonDialogs::setOpenFileChooser(
            [path](const CommonDialogs::OpenFileRequest &) { return CommonDialogs::FileChoice{path, 1}; });
        clickWidget(editor->QvBut_Input);
        CommonDialogs::setOpenFileChooser(before);
    }

    // Clicks the prompt list's settings button whose tag is `tag`, while the list is up.
    static bool clickListSetting(const QString &tag)
    {
        // The tag is compared as text, so a button whose Tag property holds the number 89 also
        // matches "89".
        for (QvButton *button : Frm_UCInputList::shared()->QvBut_Option) {
            if (button->property("Tag").toString() == tag)
                return clickWidget(button);
        }
        // The failure is not fatal, and false goes back to the caller, which can still hide the
        // list and so end the wait it runs in.
        ADD_FAILURE() << "no settings button " << tag.toStdString();
        return false;
    }


    // Types the text into the field's cell of the embedded editor.
    static void type(Frm_EditRecord *window, const QString &field, const QString &text)
    {
        typeField(window->editor(), field, text);
    }

    // Each balloon as "kind|text", for instance "2|文件保存失败！", so one comparison covers the kind,
    // the wording, the order and the number of balloons.
    QStringList tipTexts() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << QString::number(tip.kind) + "|" + tip.text;
        return texts;
    }

    // The stored rows read back from the database, not from the window's data set, in the order of
    // ID_XH. Values are joined with commas and a null reads as empty text: the name 甲 without a
    // file gives "甲," for the columns "MC, TP".
    QStringList storedJz(const QString &columns = "MC")
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT " + columns + " FROM JZ ORDER BY ID_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                values << rs->Field(i).Value().toString();
            rows << values.join(",");
        }
        return rows;
    }

    // The file is flushed and closed when the local QFile goes out of scope, so its bytes are on
    // disk before the path is returned. A second call with the same name replaces the content.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

private:
    // Deletes its folder when the fixture is destroyed, so the paths from writeFile are valid only
    // during their own test.
    QTemporaryDir m_files;
};

// Opened directly, the view state 0 leaves the update button disabled, and the two adding states 5
// and 19 share one caption. The second half varies only the report attached to the configuration.
TEST_P(EntryWindowTest, TheUpdateButtonAndTheReportButtonFollowTheOpening)
{
    insertRecords();
    const struct
    {
        qint32 state;
        const char *caption;
        bool enabled;
    } states[] = {{0, "更新(&A)", false}, {5, "增加(&A)", true}, {19, "增加(&A)", true}, {6, "修改(&A)", true}};
    for (const auto &c : states) {
        SCOPED_TRACE(c.state);
        ReportingEntryWindow *window = openEntry(c.state);
        EXPECT_EQ(window->windowTitle(), "数据录入");
        EXPECT_EQ(window->QvBut_Update->Caption(), c.caption);
        EXPECT_EQ(window->QvBut_Update->isEnabled(), c.enabled);
        EXPECT_EQ(window->entryState(), c.state);
        EXPECT_EQ(window->editor()->editState(), c.state) << "the embedded editor opened in the same state";
    }

    const struct
    {
        const char *name;
        bool attached;
        QString text;
        bool shown;
        const char *caption;
    } reports[] = {
        {"no record report", false, {}, false, ""},
        {"its own caption", true, "打印单据", true, "打印单据(&P)"},
        {"an empty caption", true, "", true, "打印(&P)"},
    };
    for (const auto &c : reports) {
        SCOPED_TRACE(c.name);
        // A fresh configuration for each case, so a report attached for one case does not carry
        // over to the next. It is attached before the opening, because the button is set up from
        // it there.
        std::shared_ptr<FunForm_cls> config = ledgerConfig();
        if (c.attached)
            config->ReportInfo = recordReport({{"RReporttxt", c.text}});
        ReportingEntryWindow *window = openEntry(6, config);
        // isHidden asks about the button's own hide flag, while isVisible would also depend on its
        // parents being on screen.
        EXPECT_EQ(!window->QvBut_Report->isHidden(), c.shown);
        if (c.shown) {
            // The report's text gets the shortcut appended: 打印单据 becomes 打印单据(&P), and an empty
            // text falls back to 打印, giving 打印(&P).
            EXPECT_EQ(window->QvBut_Report->Caption(), c.caption);
        }
    }
}

// A tab reads "caption|relation name", with nothing after the bar for the record tab. The name is
// made of the parent, the child and the child's field: CK_JZ_CK. The adding state 5 has no stored
// record to relate to and gets the record tab alone, while 19 gets the related tabs too.
TEST_P(EntryWindowTest, TheRelatedTabsFollowTheRelationsAndTheState)
{
    insertRecords();
    relateEntries(); // JZ the child of CK (first), the parent of MX (second)
    const QString first = keyOfJz("甲");
    const struct
    {
        const char *name;
        qint32 state;
        bool listWindow;
        QStringList tabs;
    } cases[] = {
        {"change", 6, true, {"记录编辑|", "明细(子)|JZ_MX_P_ID", "仓库(父)|CK_JZ_CK"}},
        {"view", 0, true, {"记录编辑|", "明细(子)|JZ_MX_P_ID", "仓库(父)|CK_JZ_CK"}},
        {"second add", 19, true, {"记录编辑|", "明细(子)|JZ_MX_P_ID", "仓库(父)|CK_JZ_CK"}},
        {"add", 5, true, {"记录编辑|"}},
        {"no list window", 6, false, {"记录编辑|"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With the registry empty no list window can be made. Nothing registers it again inside
        // the loop, so this case has to stay the last one.
        if (!c.listWindow)
            WindowRegistry::Clear();
        RelatedListStandIn::made.clear();
        ReportingEntryWindow *window = openEntry(c.state);
        EXPECT_EQ(tabTexts(window), c.tabs);
        EXPECT_EQ(window->TabControl->currentIndex(), 0) << "the record tab is selected";
        EXPECT_EQ(window->TabControl->widget(0), window->editor());
        if (c.tabs.size() == 3) {
            ASSERT_EQ(RelatedListStandIn::made.size(), 2);
            // The lists are made in the order of the relations, CK before MX, while the tabs show
            // MX before CK. For the parent CK the key value is what the record holds in its CK
            // field, here 1; for the child MX it is the record's own key.
            EXPECT_EQ(RelatedListStandIn::made.at(0)->calls, QStringList({"SetConfig(CK,ID_XH,1,CK_JZ_CK,0)"}));
            EXPECT_EQ(RelatedListStandIn::made.at(1)->calls,
                      QStringList({"SetConfig(MX,P_ID," + first + ",JZ_MX_P_ID,0)"}));
        } else {
            EXPECT_TRUE(RelatedListStandIn::made.isEmpty());
        }
    }
}

// Missing data does not stop a tab from being built. An unknown key column leaves the key value
// empty in SetConfig, seen as two commas in a row, and an unknown ledger leaves the caption empty
// before "(父)".
TEST_P(EntryWindowTest, ARelatedTabIsBuiltWithoutItsKeyColumnOrItsLedgersCaption)
{
    insertRecords();
    const struct
    {
        const char *name;
        QStringList relation; // parent, its field, child, its field
        QStringList tabs;
        QString setUp;
    } cases[] = {
        {"a key column missing from the shown table", {"CK", "ID_XH", "JZ", "GONE"},
         {"记录编辑|", "仓库(父)|CK_JZ_GONE"}, "SetConfig(CK,ID_XH,,CK_JZ_GONE,0)"},
        {"a ledger missing from the catalogue", {"GONE", "ID_XH", "JZ", "CK"}, {"记录编辑|", "(父)|GONE_JZ_CK"},
         "SetConfig(GONE,ID_XH,1,GONE_JZ_CK,0)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the relation of the previous case, so the opening finds exactly one and makes
        // one list.
        exec("DELETE FROM TSysTableRelation");
        relate(c.relation.at(0), c.relation.at(1), c.relation.at(2), c.relation.at(3));
        RelatedListStandIn::made.clear();
        ReportingEntryWindow *window = openEntry(6);
        EXPECT_EQ(tabTexts(window), c.tabs);
        ASSERT_EQ(RelatedListStandIn::made.size(), 1);
        EXPECT_EQ(RelatedListStandIn::made.at(0)->calls, QStringList({c.setUp}));
    }
}

TEST_P(EntryWindowTest, EveryRelatedListFollowsTheRecordAndLoadsWhenItsTabIsSelected)
{
    insertRecords();
    relateEntries();
    // Joins on the field ZS instead of the record's key. Two tabs now carry the caption 明细(子), and
    // only the relation name tells them apart.
    relate("JZ", "ZS", "MX", "ID_XH"); // a second relation to 明细
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    ReportingEntryWindow *window = openEntry(6, config);
    ASSERT_EQ(tabTexts(window), QStringList({"记录编辑|", "明细(子)|JZ_MX_ID_XH", "明细(子)|JZ_MX_P_ID",
                                             "仓库(父)|CK_JZ_CK"}));
    ASSERT_EQ(RelatedListStandIn::made.size(), 3);
    // Forgets the SetConfig calls of the opening, so that what is compared below comes from the
    // move alone.
    for (RelatedListStandIn *list : RelatedListStandIn::made)
        list->calls.clear();

    // The embedded editor's "next" moves to 乙 and tells its host by name.
    clickWidget(window->editor()->findChild<QvButton *>("QvBut_Scroll_3"));
    // Checked first, because the keys expected below are those of 乙: without the move they would
    // fail for the wrong reason.
    ASSERT_EQ(config->DataSet->Field("MC").Value().toString(), "乙");
    const struct
    {
        const char *relation;
        // The value of the record's field on which the relation joins: its CK for the parent, its
        // own key for P_ID, and its ZS, here 4, for the second relation to MX.
        QString key;
    } follows[] = {{"CK_JZ_CK", "2"}, {"JZ_MX_P_ID", keyOfJz("乙")}, {"JZ_MX_ID_XH", "4"}};
    for (const auto &c : follows) {
        SCOPED_TRACE(c.relation);
        auto *list = static_cast<RelatedListStandIn *>(window->relatedList(c.relation));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->relationName, c.relation);
        EXPECT_EQ(list->calls, QStringList({"ReSetConfigKeyValue(" + c.key + ")"}));
        list->calls.clear();
    }

    // Each tab loads its own list, each time it is selected.
    for (int index : {1, 2, 1}) {
        clickTab(window->TabControl, index);
        auto *list = static_cast<RelatedListStandIn *>(window->TabControl->widget(index));
        // takeLast removes the entry it checks. When tab 1 is selected for the second time, the
        // load noted at its first selection is gone, so a load that was not repeated cannot pass.
        EXPECT_EQ(list->calls.takeLast(), "GetData");
    }
    // Off the data set's rows nothing moves.
    config->DataSet->MoveLast();
    // One step past the last record, where there is no current row to take key values from.
    config->DataSet->MoveNext();
    // Called by name, as the embedded editor does after a move, so renaming the method would break
    // the editor's way of telling its host.
    CallByName(window, "ResetBEMove", {});
    for (RelatedListStandIn *list : RelatedListStandIn::made)
        EXPECT_FALSE(list->calls.contains("ReSetConfigKeyValue(2)"));
    EXPECT_TRUE(messages->tips.isEmpty());

    // A list that fails ends the round with a balloon naming its ledger.
    config->DataSet->MoveFirst();
    // Set after the data set is back on a row, because off the rows the lists would not be called
    // at all. With three lists and each of them failing, the single balloon expected below shows
    // that the round stops at the first failure.
    RelatedListStandIn::failing = true;
    CallByName(window, "ResetBEMove", {});
    EXPECT_EQ(tipTexts(), QStringList({"2|获取 (明细) 数据失败！"}));
}

// Both cases change the same first record: 丙 is stored and the window closes, then 丁 is stored
// over it and the window stays because the box is ticked.
TEST_P(EntryWindowTest, ASuccessfulUpdateClosesUnlessTheWindowIsKeptOpen)
{
    insertRecords();
    const struct
    {
        bool keepOpen;
        const char *name;
    } cases[] = {{false, "丙"}, {true, "丁"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportingEntryWindow *window = openEntry(6);
        tickQvCheck(window->QvOpt_NotClose, c.keepOpen);
        type(window, "MC", c.name);
        press(window->QvBut_Update);
        EXPECT_EQ(storedJz().first(), c.name);
        EXPECT_EQ(window->isVisible(), c.keepOpen);
    }
    EXPECT_TRUE(messages->tips.isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
}

TEST_P(EntryWindowTest, ADuplicateUniqueValueIsToldAndNothingIsStored)
{
    insertRecords();
    // The rule is put into the database, so the duplicate is refused when the record is written.
    // The two names already stored differ, so the index can be created.
    exec("CREATE UNIQUE INDEX JZ_MC_UNIQUE ON JZ (MC)");
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    // Counted before the add. The same count afterwards shows that the refused record was taken
    // out of the data set as well, not just kept out of the table.
    const int rows = config->DataSet->RecordCount();
    ReportingEntryWindow *window = openEntry(5, config);
    type(window, "MC", "甲");
    press(window->QvBut_Update);
    EXPECT_EQ(tipTexts(), QStringList({"0|指定为唯一值的栏目,输入时产生重复的值,请您修改该值"}));
    EXPECT_TRUE(messages->errors.isEmpty()) << "the balloon is the one message";
    EXPECT_TRUE(messages->questions.isEmpty());
    EXPECT_EQ(storedJz(), QStringList({"甲", "乙"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(config->DataSet->RecordCount(), rows) << "the new record was cancelled";

    // A changed record that collides keeps its stored value and shows it again.
    config->DataSet->MoveFirst();
    // The data set stands on 甲, so typing 乙 collides with the second record.
    ReportingEntryWindow *change = openEntry(6, config);
    type(change, "MC", "乙");
    // Drops the balloon of the refused add, which has the same text and would otherwise be counted
    // again.
    messages->tips.clear();
    press(change->QvBut_Update);
    EXPECT_EQ(tipTexts(), QStringList({"0|指定为唯一值的栏目,输入时产生重复的值,请您修改该值"}));
    EXPECT_EQ(storedJz(), QStringList({"甲", "乙"}));
    // The data set shares the configuration with the window, so a typed value left behind here
    // would show in the record window as if it were stored.
    EXPECT_EQ(config->DataSet->Field("MC").Value().toString(), "甲");
    EXPECT_TRUE(change->isVisible());
}

// A record another workstation changed or deleted after the window showed it is neither overwritten
// nor brought back: the update tells why, 是 at closing tries once more and is told the same, and 否
// closes the window without writing.
TEST_P(EntryWindowTest, ARecordChangedOrDeletedElsewhereIsToldAndNoClosesWithoutWriting)
{
    // Kind 0 and two lines of text: the general failure first, then the reason.
    const QString told = QStringLiteral("0|保存记录时发生错误，失败\n该记录已被其他用户修改或删除,您的修改没有保存！");
    const struct
    {
        const char *name;
        const char *theirs;
        QStringList stored;
    } cases[] = {{"changed", "UPDATE JZ SET MC = '别处改' WHERE MC = '甲'", {"别处改", "乙"}},
                 {"deleted", "DELETE FROM JZ WHERE MC = '甲'", {"乙"}}};
    // A second connection plays the other workstation, so the program's own data set learns
    // nothing of the change until it writes.
    const ado::ConnectionPtr other = otherConnection();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from 甲 and 乙, since the one before renamed or deleted the first
        // record.
        exec("DELETE FROM JZ");
        insertRecords();
        messages->tips.clear();
        MessageBoxService::clear();
        // The window has to show the record before the other connection touches it: the conflict
        // lies between the values shown and the values stored at the time of writing.
        ReportingEntryWindow *window = openEntry(6);
        other->Execute(QString::fromUtf8(c.theirs));
        type(window, "MC", "此处改");
        press(window->QvBut_Update);
        EXPECT_EQ(tipTexts(), QStringList({told}));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(storedJz(), c.stored);

        // Queued before the click, because the question is asked and answered while the click is
        // being handled. Yes writes again, meets the same conflict and leaves the window open.
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        press(window->QvBut_close);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(tipTexts(), QStringList({told, told}));
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        press(window->QvBut_close);
        // One question for each of the two closings, so the failed updates themselves asked
        // nothing.
        EXPECT_EQ(MessageBoxService::requests().size(), 2);
        EXPECT_FALSE(window->isVisible()) << "否 closes the window";
        EXPECT_EQ(storedJz(), c.stored);
    }
}

TEST_P(EntryWindowTest, AFileThatCannotBeStoredLeavesTheRecordAsItWas)
{
    insertRecords();
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    const int rows = config->DataSet->RecordCount();
    // The picture exists and can be read, so the failure below comes from storing it and not from
    // choosing it.
    const QString path = writeFile("a.png", QByteArray(200, 'p'));
    // The file store is gone: no file can be written.
    exec("ALTER TABLE TSysFiles RENAME TO TSysFilesAway");
    const struct
    {
        const char *name;
        qint32 state;
    } cases[] = {{"a changed record", 6}, {"a new record", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->tips.clear();
        // The previous case may have left the data set elsewhere; the change has to open on 甲.
        config->DataSet->MoveFirst();
        ReportingEntryWindow *window = openEntry(c.state, config);
        type(window, "MC", "丙");
        chooseRecordFile(window, "TP", path);
        press(window->QvBut_Update);
        // The name was typed together with the file, yet it is not stored either: both are written
        // in one transaction. The empty text after each comma is the missing file.
        EXPECT_EQ(storedJz("MC, TP"), QStringList({"甲,", "乙,"}));
        // Asks for this balloon among those shown and leaves room for others beside it.
        EXPECT_TRUE(tipTexts().contains("2|文件保存失败！"));
        EXPECT_TRUE(window->isVisible());
        config->DataSet->MoveFirst();
        EXPECT_EQ(config->DataSet->RecordCount(), rows) << "the set holds what is stored";
        EXPECT_EQ(config->DataSet->Field("MC").Value().toString(), "甲");
    }
}

TEST_P(EntryWindowTest, AFileIsStoredWithTheRecordAndRemovedByItsNullMark)
{
    insertRecords();
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    const QByteArray picture(200, 'p');
    const struct
    {
        const char *name;
        bool file;
        // The stored form is the file's bytes, one zero byte, then the extension padded with zeros
        // to 10 bytes. The 200-byte picture gives 200 + 1 + 10 = 211 bytes. A removed file is
        // stored as a single zero byte.
        QByteArray stored;
    } cases[] = {{"a file", true, picture + '\0' + QByteArray("png").leftJustified(10, '\0')},
                 {"null in lower case", false, QByteArray(1, '\0')}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        config->DataSet->MoveFirst();
        ReportingEntryWindow *window = openEntry(6, config);
        tickQvCheck(window->QvOpt_NotClose);
        if (c.file)
            chooseRecordFile(window, "TP", writeFile("a.png", picture));
        else
            window->editor()->addPendingFile("TP", QStringLiteral("null")); // a mark in lower case, as scripts write it
        press(window->QvBut_Update);
        EXPECT_TRUE(messages->tips.isEmpty());
        EXPECT_EQ(config->GetBuffe("TP"), c.stored);
        // The pending mark sits in the shared configuration's field; left there, the next update
        // would store or remove the file a second time.
        EXPECT_TRUE(config->SelTable->Fields_().Item("TP")->Tag.isEmpty()) << "the mark is used once";
    }
}

TEST_P(EntryWindowTest, CloseCancelsThePendingChange)
{
    insertRecords();
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    ReportingEntryWindow *window = openEntry(6, config);
    // The change is put straight into the data set, past the editor, so it is pending there when
    // the window closes.
    config->DataSet->Field("MC").setValue("未存");
    press(window->QvBut_close);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(config->DataSet->Field("MC").Value().toString(), "甲");
    EXPECT_EQ(storedJz(), QStringList({"甲", "乙"}));
    // The editor is gone after the closing, so code that keeps the window must ask for editor()
    // again at the next opening and must not hold the old pointer.
    EXPECT_FALSE(window->editor()) << "the editor went with the window";
}

TEST_P(EntryWindowTest, PrintingWritesTheReportsFieldChangesAndPrintsOrPreviews)
{
    insertRecords();
    const QString key = keyOfJz("甲");
    const struct
    {
        const char *immediately;
        QString report;
    } cases[] = {{"1", "print R7|JZ.ID_XH=" + key}, {"0", "show R7|V|JZ.ID_XH=" + key + "|"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.immediately);
        // The first case leaves 已打印 and a date in the record, so the values are put back before
        // the configuration reads them. The update touches both records, but only the first is
        // compared.
        exec("UPDATE JZ SET MC = '甲', BZ = NULL");
        std::shared_ptr<FunForm_cls> config = ledgerConfig();
        config->ReportInfo = recordReport(
            {{"RReportImdy", c.immediately}, {"RReportChangeField", "MC:已打印\\|\\SL:\\|\\BZ:[当天]\\|\\没有冒号"}});
        ReportingEntryWindow *window = openEntry(6, config);
        press(window->QvBut_Report);
        // The condition carries the key of the open record, so one record is printed and not the
        // whole ledger. "1" goes straight to the printer and "0" opens the preview.
        EXPECT_EQ(window->reports, QStringList({c.report}));
        EXPECT_EQ(storedJz("MC, SL, BZ").first(),
                  "已打印,2.5," + QDate::currentDate().toString("yyyy-MM-dd")) << "the empty value is skipped";
        EXPECT_TRUE(window->isVisible()) << "printing keeps the window open";
    }
}

TEST_P(EntryWindowTest, ThePromptListOffersItsSettingsToAnyAdmin)
{
    insertRecords();
    ReportingEntryWindow *window = openEntry(6);
    const std::shared_ptr<TField> field = gDBBase->UserTable->Item("JZ")->Fields_().Item("RQ");
    const struct
    {
        const char *user;
        bool settings;
    } cases[] = {{"ADMIN", true}, {"aDmIn", true}, {"admin2", false}, {"tester", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        // The name is compared as a whole and without regard to case: aDmIn counts as the
        // administrator, admin2 does not.
        user.uName = c.user;
        // Made before ShowInputList, which returns only after the probe has hidden the list.
        ListProbe probe;
        EXPECT_TRUE(window->ShowInputList(window->editor(), 600, 300, 270, Frm_UCInputList::CalendarMode, QVariant(),
                                          QVariant::fromValue(field)));
        EXPECT_TRUE(probe.opened);
        EXPECT_TRUE(probe.hooked);
        // The mouse hook belongs to the time the list is up; it has to be removed by the time the
        // call returns, or it would go on watching clicks.
        EXPECT_EQ(PublicAPI_Bas::gMouseHook, 0);
        EXPECT_EQ(probe.settings, c.settings);
        // The place arrives in twips, relative to the editor: left 600, top 300, cell height 270.
        // At 15 twips to the pixel the list stands at (40, 38) from the editor's corner, which is
        // then mapped to the window.
        EXPECT_EQ(window->InputList->pos(), window->editor()->mapTo(window, QPoint(tw(600), tw(300 + 270))))
            << "the editor's place counts from the window, not from its tab page";
    }
}

TEST_P(EntryWindowTest, TheSettingsButtonsOfThePromptList)
{
    insertRecords();
    WindowRegistry::Register("Frm_InputSetting", [](QWidget *parent) { return new InputSettingStandIn(parent); });
    InputSettingStandIn::loads.clear();
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    ReportingEntryWindow *window = openEntry(6, config);
    user.uName = "admin";
    const std::shared_ptr<TField> field = gDBBase->UserTable->Item("JZ")->Fields_().Item("MC");
    // The list shown under a cell, one of its settings buttons clicked, the list closed if still up.
    const auto throughList = [&](const std::shared_ptr<TField> &shownFor, const QString &tag) {
        // Written by the timer while ShowInputList waits below, so the reference is still valid
        // when the button is clicked.
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            clicked = clickListSetting(tag);
            // Some buttons may leave the list up, and the call below would then go on waiting.
            if (Frm_UCInputList::shared()->isVisible())
                Frm_UCInputList::shared()->hide();
        });
        // A null field is passed as an empty variant, the way a list without a field is shown.
        window->ShowInputList(window->editor(), 0, 0, 270, Frm_UCInputList::CalendarMode, QVariant(),
                              shownFor ? QVariant::fromValue(shownFor) : QVariant());
        EXPECT_TRUE(clicked);
    };

    // Without a field nothing is done.
    throughList(nullptr, "89");
    EXPECT_EQ(tipTexts(), QStringList({"2|无效的字段或操作."}));

    const struct
    {
        const char *tag;
        int answer; // of the cancel question; 0: none asked
        // The dialog is loaded with mode 0, the ledger, the field, the configuration's key plus
        // "I" and the window's run variables.
        QStringList loads;
        bool cleared;
    } cases[] = {
        {"89", 0, {"0|JZ|MC|" + config->KeyStr + "I|vars"}, false},
        {"90", MessageBoxService::IdNo, {}, false},
        {"90", MessageBoxService::IdYes, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.answer));
        // Set again for each case, because the answer Yes to button 90 clears it and the check
        // below needs a known start.
        field->FieldInputt().setCanRUpdata(true);
        InputSettingStandIn::loads.clear();
        messages->tips.clear();
        MessageBoxService::clear();
        // Queued only where a question is expected, so no answer is left over to hide a question
        // asked by mistake.
        if (c.answer)
            MessageBoxService::queueAnswer(c.answer);
        throughList(field, c.tag);
        EXPECT_EQ(InputSettingStandIn::loads, c.loads);
        EXPECT_EQ(prompts(), c.answer ? QStringList({"是否取消输入设置"}) : QStringList());
        if (c.answer) {
            EXPECT_EQ(MessageBoxService::requests().first().style, 68);
        }
        // The setting is cleared only by button 90 answered with Yes; opening the settings or
        // answering No leaves it as it was.
        EXPECT_EQ(field->FieldInputt().CanRUpdata(), !c.cleared);
        EXPECT_TRUE(tipTexts().isEmpty());
    }
    ASSERT_TRUE(window->entryRunVars());

    // A settings dialog that cannot load is logged and told.
    InputSettingStandIn::failing = true;
    // The flag is static, so it has to be reset even when an ASSERT below leaves the test early;
    // otherwise later tests would find a dialog that fails to load.
    const auto unfail = qScopeGuard([] { InputSettingStandIn::failing = false; });
    messages->questions.clear();
    throughList(field, "89");
    ASSERT_EQ(messages->questions.size(), 1);
    EXPECT_TRUE(messages->questions.first().prompt.contains("settings unreadable"));
    EXPECT_EQ(scalar("SELECT ErrPos FROM TSysErrlog").toString(), "[In InputList_OptionalSetting ]");
}

TEST_P(EntryWindowTest, TheRecordWindowOpensOneEntryWindowAndEnablesUpdateUnlessReadOnly)
{
    // The supervisor, whose rights allow adding and changing records.
    RecordingUser supervisor(true, 9);
    // The global is a plain pointer to an object on this test's stack. The guard is declared after
    // the supervisor and is therefore destroyed before it, so the old user is back before the
    // supervisor ceases to exist.
    CUser_cls *before = gCurrUser;
    gCurrUser = &supervisor;
    const auto signOut = qScopeGuard([before] { gCurrUser = before; });
    insertRecords();
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    const struct
    {
        bool readOnly;
        qint32 state;
        // Here the record window decides. The view state comes up enabled, although a direct
        // opening leaves it disabled, and the change state comes up disabled because the ledger is
        // read-only.
        bool enabled;
        const char *caption;
    } cases[] = {{false, 0, true, "更新(&A)"}, {true, 6, false, "修改(&A)"}, {false, 19, true, "增加(&A)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        Frm_Grid *grid = gridWithButtons(c.readOnly);
        // A QPointer becomes null when its window is deleted, so the comparison after both
        // openings does not use a dangling pointer.
        QList<QPointer<Frm_EditRecord>> seen;
        bool enabled = false;
        QString caption;
        for (int time = 0; time < 2; ++time) {
            openThroughGrid(grid, c.state, [&](Frm_EditRecord *window) {
                seen << window;
                enabled = window->QvBut_Update->isEnabled();
                caption = window->QvBut_Update->Caption();
            });
        }
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen.at(0), seen.at(1)) << "one entry window per record window";
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(caption, c.caption);
    }
}

TEST_P(EntryWindowTest, AReusedWindowStartsFromItsDesign)
{
    insertRecords();
    // The configuration is shared by the openings below, and its report gives the button a caption
    // that the closing then has to take back.
    std::shared_ptr<FunForm_cls> config = ledgerConfig();
    config->ReportInfo = recordReport({{"RReporttxt", "打印单据"}});

    // Opened again without closing, each state sets its own caption.
    ReportingEntryWindow *window = openEntry(5, config);
    const StateCaption states[] = {{0, "更新(&A)"}, {6, "修改(&A)"}, {7, "更新(&A)"}, {19, "增加(&A)"}};
    for (const auto &c : states) {
        SCOPED_TRACE(c.state);
        // Sets up the same window again without a closing in between. States 0 and 7 have to bring
        // back the designed caption themselves, since the state before them left another one.
        window->SetTable(config, c.state);
        EXPECT_EQ(window->QvBut_Update->Caption(), c.caption);
    }
    // Closing puts the buttons and the check box back as designed.
    tickQvCheck(window->QvOpt_NotClose);
    press(window->QvBut_close);
    EXPECT_EQ(window->QvBut_Update->Caption(), "更新(&A)");
    EXPECT_EQ(window->QvBut_Report->Caption(), "打印(&P)");
    EXPECT_EQ(window->QvOpt_NotClose->Value(), QvFormControl::State::Unchecked);

    // The record window's one entry window, opened in turn for an add, a view and a change.
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    Frm_Grid *grid = gridWithButtons();
    // A view follows an add and a change, so a caption left over from either would show.
    const StateCaption openings[] = {{5, "增加(&A)"}, {0, "更新(&A)"}, {6, "修改(&A)"}, {0, "更新(&A)"}};
    for (const auto &c : openings) {
        SCOPED_TRACE(c.state);
        QString caption;
        // Starts as true, the value that fails, so an inspection that did not run cannot pass the
        // check below.
        bool ticked = true;
        QStringList tabs;
        openThroughGrid(grid, c.state, [&](Frm_EditRecord *entry) {
            tabs = tabTexts(entry);
            caption = entry->QvBut_Update->Caption();
            ticked = entry->QvOpt_NotClose->Value() == QvFormControl::State::Checked;
            // Ticked after its state was read: this prepares the next opening, which must find the
            // box clear.
            tickQvCheck(entry->QvOpt_NotClose);
        });
        EXPECT_EQ(caption, c.caption);
        EXPECT_FALSE(ticked) << "the box ticked at the last opening is clear again";
        EXPECT_EQ(tabs, QStringList({"记录编辑|"})) << "every opening builds its tabs";
    }
}

TEST_P(EntryWindowTest, TheWindowFitsTheEditorAtEveryOpening)
{
    insertRecords();
    relateEntries();
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    Frm_Grid *grid = gridWithButtons();
    // The record alone (add), then with the related records below it (change), each opened three times.
    for (qint32 state : {5, 6}) {
        SCOPED_TRACE(state);
        QList<int> heights;
        for (int time = 0; time < 3; ++time) {
            openThroughGrid(grid, state, [&](Frm_EditRecord *entry) {
                SheetRecordEditor *editor = entry->editor();
                // The expected height is the lower edge of the last part shown: the field sheet
                // itself for an add, the frame with the related records below it for a change.
                const int shown = state == 5 ? editor->fpSpd_Edit->y() + editor->fpSpd_Edit->height()
                                             : editor->Fr2->y() + editor->Fr2->height();
                EXPECT_EQ(editor->height(), shown) << "the tab shows the editor whole, and no more";
                // Collected to compare the openings with each other. A height added at each
                // opening on top of the last one would show as a difference by the second or
                // third.
                heights << entry->height();
            });
        }
        ASSERT_EQ(heights.size(), 3);
        EXPECT_EQ(heights.at(1), heights.at(0)) << "the window does not grow from one opening to the next";
        EXPECT_EQ(heights.at(2), heights.at(0));
    }
}

TEST_P(EntryWindowTest, TheTabControlTakingTheFocusHandsItToTheEditor)
{
    insertRecords();
    relateEntries();
    const struct
    {
        const char *name;
        int tab;
        bool toEditor;
    } cases[] = {{"the record tab", 0, true}, {"a related tab", 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportingEntryWindow *window = openEntry(6);
        window->activateWindow();
        // Keyboard focus is given only within the active window, so without this the focus checks
        // below would find no focused widget.
        QApplication::setActiveWindow(window);
        clickTab(window->TabControl, c.tab);
        const int fitted = window->TabControl->height();
        // Forty pixels off the fitted height, so that fitting the control again makes a difference
        // that can be measured.
        const int away = fitted - 40;
        window->TabControl->resize(window->TabControl->width(), away);
        // The focus is first put elsewhere: a tab control that already had it would get no focus
        // event from the next line.
        window->QvBut_close->setFocus();
        window->TabControl->setFocus();
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        // The focus may land on the editor itself or on a widget inside it; both count. On a
        // related tab it must stay out of the editor, and the height stays as it was resized.
        EXPECT_EQ(focused && (focused == window->editor() || window->editor()->isAncestorOf(focused)), c.toEditor);
        // Fitted round the editor again.
        EXPECT_EQ(window->TabControl->height(), c.toEditor ? fitted : away);
    }
}

TEST_P(EntryWindowTest, ThePromptButtonShowsTheListUnderItsCell)
{
    insertRecords();
    ReportingEntryWindow *window = openEntry(6);
    Frm_EditGrid *editor = window->editor();
    const auto [col, row] = cellOf(editor, "RQ");
    ASSERT_GT(col, 0);
    // The cell being edited, as the editor's before-edit event notes it.
    editor->fpSpd_Edit->setActiveCell(col, row);
    const QRect cell = editor->fpSpd_Edit->cellRect(col, row);
    ASSERT_FALSE(cell.isEmpty());
    // The fields are filled by hand in place of the before-edit event. The editor keeps the cell's
    // place in twips, so the pixels of the cell are converted first.
    editor->EditFiedName = "RQ";
    editor->editCellLeft = twipsOf(cell.left());
    editor->editCellTop = twipsOf(cell.top());
    editor->editCellWidth = twipsOf(cell.width());
    editor->editCellHeight = twipsOf(cell.height());
    // The tag tells the icon which prompt to open, and the icon has to be shown, since a hidden
    // button cannot be clicked.
    editor->ImgInfo->setProperty("Tag", "Date");
    editor->ImgInfo->show();
    ListProbe probe;
    clickWidget(editor->ImgInfo);
    ASSERT_TRUE(probe.opened);
    const QRect inWindow(editor->fpSpd_Edit->mapTo(window, cell.topLeft()), cell.size());
    // Top plus height, not QRect::bottom(), which is one pixel less: a cell at top 30 and 20 high
    // ends at 50 here, while bottom() gives 49. The list therefore starts right under the cell.
    EXPECT_EQ(window->InputList->pos(), QPoint(inWindow.left(), inWindow.top() + inWindow.height()));
}

TEST_P(EntryWindowTest, TheFieldsListIconOpensOverTheWindowAndLeavesTheRecordWindowsButtonsWorking)
{
    insertRecords();
    WindowRegistry::Register("Frm_InputSetting", [](QWidget *parent) { return new InputSettingStandIn(parent); });
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    for (const char *name : {"Frm_FindRecord", "Frm_ReplaceWord"}) {
        WindowRegistry::Register(QString::fromLatin1(name), [name](QWidget *parent) {
            auto *window = new SearchWindowStandIn(parent);
            // The name is how the opened window is found again among the top-level widgets at the
            // end of the test.
            window->setObjectName(QString::fromLatin1(name));
            return window;
        });
    }
    // The settings buttons are offered to the administrator, and the test clicks one of them.
    user.uName = "admin";
    Frm_Grid *grid = gridWithButtons();
    const struct
    {
        const char *name;
        bool closeWindow; // the entry window closed while its list is up, else Escape in the list
    } endings[] = {{"Escape in the list", false}, {"the window closed under its list", true}};
    for (const auto &c : endings) {
        SCOPED_TRACE(c.name);
        InputSettingStandIn::loads.clear();
        // Set from inside the nested waits and checked after them; the failing value comes first,
        // so a step that was skipped is noticed.
        bool overWindow = false, choices = false, listLeft = false;
        openThroughGrid(grid, 6, [&](Frm_EditRecord *entry) {
            SheetRecordEditor *editor = entry->editor();
            const auto [col, row] = cellOf(editor, "MC");
            ASSERT_GT(col, 0);
            cell_keys::enterCell(editor->fpSpd_Edit, col, row);
            ASSERT_FALSE(editor->ImgInfo->isHidden()) << "the icon beside the field";
            // Queued before the icon is clicked, because that click returns only when the list has
            // gone. The second timer inside works the same way for the second click, which runs
            // within the first one's handling; the locals taken by reference live until both have
            // returned.
            QTimer::singleShot(0, [&] {
                Frm_UCInputList *list = Frm_UCInputList::shared();
                // The list stands over the entry window, which keeps itself above its owner.
                overWindow = list->isVisible() && list->windowHandle()
                             && list->windowHandle()->transientParent() == entry->windowHandle();
                // The first choice is read from the sheet at column 1, row 1: the name already
                // stored in the ledger's first record.
                choices = list->fpSpd_Grid->isVisible() && list->fpSpd_Grid->sheet()->text(1, 1) == "甲";
                clickListSetting("89"); // the field's input settings, which take the list away
                // The list again, then left.
                QTimer::singleShot(0, [&] {
                    if (c.closeWindow)
                        clickWidget(entry->QvBut_close);
                    else
                        pressKey(Frm_UCInputList::shared()->fpSpd_Grid, Qt::Key_Escape);
                    // isLoaded is asked first, so that shared() is not called for a list that went
                    // away together with the window.
                    listLeft = !Frm_UCInputList::isLoaded() || !Frm_UCInputList::shared()->isVisible();
                    if (!listLeft)
                        Frm_UCInputList::shared()->hide(); // the test's own way out of the list's wait
                });
                clickWidget(editor->ImgInfo);
            });
            clickWidget(editor->ImgInfo);
        });
        EXPECT_TRUE(overWindow);
        EXPECT_TRUE(choices);
        // One click on the settings button in each round gives one load; the second showing of the
        // list adds none.
        EXPECT_EQ(InputSettingStandIn::loads.size(), 1);
        EXPECT_TRUE(listLeft);

        // The record window's own buttons still answer.
        const std::pair<const char *, const char *> buttons[] = {{"查找过滤", "Frm_FindRecord"},
                                                                 {"查找/替换", "Frm_ReplaceWord"}};
        for (const auto &[tip, name] : buttons) {
            SCOPED_TRACE(tip);
            // A wait or a mouse hook left over from the list would keep these clicks from reaching
            // the record window.
            ASSERT_TRUE(RecordWindowClicks::clickOption(grid, QString::fromUtf8(tip)));
            QWidget *opened = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                // Hidden windows from earlier openings may carry the same name, so being visible
                // is part of the match.
                if (window->objectName() == QLatin1String(name) && window->isVisible())
                    opened = window;
            }
            EXPECT_TRUE(opened);
            if (opened)
                opened->close();
        }
    }
}

TEST_P(EntryWindowTest, EscapeLeavesTheWindowOpenAndItsNextOpeningFresh)
{
    insertRecords();
    relateEntries();
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    Frm_Grid *grid = gridWithButtons();
    const struct
    {
        qint32 state;
        bool escape;
        // The second opening expects the record tab alone: tabs left over from the first opening,
        // after Escape was pressed in it, would show here.
        QStringList tabs;
    } openings[] = {
        {6, true, {"记录编辑|", "明细(子)|JZ_MX_P_ID", "仓库(父)|CK_JZ_CK"}},
        {5, false, {"记录编辑|"}},
    };
    for (const auto &c : openings) {
        SCOPED_TRACE(c.state);
        bool open = false;
        QStringList tabs;
        openThroughGrid(grid, c.state, [&](Frm_EditRecord *entry) {
            tabs = tabTexts(entry);
            // Escape in the editor goes on to the window; pressed on the window itself as well.
            if (c.escape) {
                // Two paths are tried: a key the editor passes on to its window, and a key the
                // window gets directly, where a QDialog by default would close.
                pressKey(entry->editor(), Qt::Key_Escape);
                pressKey(entry, Qt::Key_Escape);
            }
            // Read inside the inspection, because the helper closes the window as soon as the
            // inspection returns.
            open = entry->isVisible();
        });
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_TRUE(open);
    }
}

TEST_P(EntryWindowTest, Screenshot)
{
    insertRecords();
    relateEntries();
    ReportingEntryWindow *window = openEntry(6);
    ASSERT_EQ(window->TabControl->count(), 3);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving does not create folders, so the path is made first; mkpath also succeeds when it is
    // already there.
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_EditRecord.png")));
}

// TEST_P only describes the tests; they run once they are instantiated with parameters, here the
// database engines.
KORVANE_INSTANTIATE_ON_ENGINES(EntryWindowTest);

#include "EntryWindowTest.moc"
