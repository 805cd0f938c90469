// The form entry window as a host of command scripts, on both engines: the script actions, the
// filled sheet stored with a record, values read and written by field name, a choice coming back
// from the pop-up list, the certificate number of the opening condition and the button-cell panel.

#include "forms/entry/FormEntryTest.h"
#include "support/WidgetEvents.h"

#include "base/SysInfo_cls.h"
#include "db/BlobStore.h"
#include "db/SQLAction_Cls.h"
#include "forms/entry/FormEntryWindows.h"
#include "query/DBRaleNode.h"
#include "script/Order_cls.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"
#include "widgets/Frm_INputC.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The window with the strips' and the saving part's members recorded, and its own certificate step.
class HostStandIn : public GridDataEditStandIn
{
public:
    // Only notes the number, so a test sees which window function a script action reached without
    // that function running.
    void ActionaFunbyID(qint16 id, const QString &) override { calls << QStringLiteral("Fun:%1").arg(id); }
    bool SaveArea(UIGridArea &area, UIGrid_Cls *form, bool withHostNotice, QString &) override
    {
        // The two flags are written as 0 or 1, the first telling whether a form was handed over at
        // all.
        calls << QStringLiteral("SaveArea:%1:%2:%3").arg(area.GetViewName1()).arg(form != nullptr).arg(withHostNotice);
        return saveAnswer;
    }
    bool SaveSelectedRows(UIGridArea &area) override
    {
        calls << "SaveSelectedRows:" + area.GetViewName1();
        return saveAnswer;
    }
    // Names the base class outright, so an override further down does not stand in for the
    // window's own step.
    void realCertificate(const QString &where) { Frm_GridDataEdit::FillCertificateNumber(where); }
    bool SaveSheetFile(const QString &path) override
    {
        // With the switch off the real save is not reached and no file is written, which gives a
        // failed save without needing a bad path.
        return sheetWritable && Frm_GridDataEdit::SaveSheetFile(path);
    }
    bool saveAnswer = true;
    bool sheetWritable = true;
};

// Another entry window opened by name: notes how it is prepared and closes once shown.
class OtherFormStandIn : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Static, because the window is created through the registry and the test has no pointer to
    // it. A test must clear the list before use, as entries stay from one test to the next.
    static inline QStringList opened;
    // Invokable, so it can be called by name through Qt's meta-object system by code that does not
    // know this class.
    Q_INVOKABLE bool PubInitGrid(const QString &key, const QString &where, qint32 state, qint16 level)
    {
        opened << QStringLiteral("%1|%2|%3|%4").arg(key, where).arg(state).arg(level);
        return true;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // The close waits for the event loop: exec starts its loop only after showing the dialog,
        // and a reject during the show would come before there is a loop to end.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// The click-command editor of a button cell: notes its load and closes once shown.
class ButtonEventStandIn : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    static inline QStringList loads;
    Q_INVOKABLE bool LoadButEventInput(int row, int col, const QString &key, const QVariant &vars, const QString &text)
    {
        // The variables come wrapped in a QVariant; a value of another type, or a null pointer, is
        // noted as none.
        loads << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(row)
                     .arg(col)
                     .arg(key, vars.value<std::shared_ptr<RunVar_cls>>() ? "vars" : "none", text);
        return false;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

} // namespace

class GridDataEditHostTest : public FormEntryTest
{
protected:
    void TearDown() override
    {
        WindowRegistry::Clear();
        formentry::RegisterWindows();
        FormEntryTest::TearDown();
    }

    HostStandIn *openHost(const QString &where = QString())
    {
        m_windows.push_back(std::make_unique<HostStandIn>());
        // The list holds the base type; the cast is right because the object was made as a
        // HostStandIn on the line before.
        auto *w = static_cast<HostStandIn *>(m_windows.back().get());
        EXPECT_TRUE(w->PubInitGrid(formKey, where, 0, 3));
        w->Form_Activate();
        // What opening and activating the window caused is dropped, so a test finds only its own
        // calls and notices.
        w->calls.clear();
        messages->notices.clear();
        return w;
    }

    // The row units of the window's own changes as "field=value".
    static QStringList changes(const WorkUnit_Cls *work)
    {
        QStringList out;
        if (!work)
            return out;
        // Changes lie two levels deep: a unit for the record, and below it one for the field. The
        // record's mark is left out of the result.
        for (const std::shared_ptr<WorkUnit_Cls> &row : *work->SubUnits())
            for (const std::shared_ptr<WorkUnit_Cls> &field : *row->SubUnits())
                out << field->IndexKey + "=" + field->GetLastValue().toString();
        return out;
    }

    static QStringList errorPrompts(const TestMessageHandler &handler)
    {
        QStringList out;
        // Only prompts with the words for an error code count, so other questions do not disturb
        // the number of script errors.
        for (const TestMessageHandler::Question &q : handler.questions)
            if (q.prompt.contains(QStringLiteral("错误码：")))
                out << q.prompt;
        return out;
    }

    QString sheetText(Frm_GridDataEdit *w, int col, int row) { return w->fpSpdGrid->sheet()->text(col, row); }
};

TEST_P(GridDataEditHostTest, ScriptActionsReachTheWindowsFunctionsByExactName)
{
    storeForm();
    HostStandIn *w = openHost();
    // Names are compared exactly: DBSave leads to function 51 while dbsave leads nowhere. DBUpdata
    // shares 51 with DBSave, and the names with an empty list must pass without a call and without
    // a question.
    const struct
    {
        const char *action;
        QStringList calls;
    } cases[] = {
        {"DBSave", {"Fun:51"}},  {"dbsave", {}},          {"DBUpdata", {"Fun:51"}}, {"AddNew", {"Fun:50"}},
        {"DBDel", {"Fun:52"}},   {"DBFlash", {"Fun:72"}}, {"GAddNew", {"Fun:91"}},  {"SubList", {}},
        {"DBFile", {}},          {"DBInputV", {}},        {"DBAllEdit", {}},        {"DBReport", {}},
        {"Unknown", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        w->calls.clear();
        w->ActionOrder(QString::fromLatin1(c.action), QStringLiteral("R1"), QString());
        EXPECT_EQ(w->calls, c.calls);
    }
    EXPECT_TRUE(messages->questions.isEmpty());
}

TEST_P(GridDataEditHostTest, AnAreaSavedByAScriptReportsWhatHappened)
{
    storeForm();
    HostStandIn *w = openHost();
    UIGridArea &area = *w->Form()->FindAreaBySelKEy(keys[1]);
    // The script names an area by this text, so it is taken from the area and not written out.
    const QString name = area.GetViewName1();

    // Nothing recorded in the area: nothing to save.
    w->ActionOrder(QStringLiteral("ActSaveArea"), name, QString());
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|章节中没有需要保存的数据！"}));
    EXPECT_TRUE(w->calls.isEmpty());

    // A name that names no area is a script error.
    messages->notices.clear();
    w->ActionOrder(QStringLiteral("ActSaveArea"), QStringLiteral("R99C9-R99C9"), QString());
    // An unknown name here is a script error, whereas the selection save at the end of this test
    // passes over one in silence.
    EXPECT_EQ(errorPrompts(*messages).size(), 1);
    EXPECT_TRUE(messages->notices.isEmpty());

    // With a recorded change the area is saved without the form and without host notices.
    ASSERT_TRUE(area.AddWorkZorValue(QStringLiteral("New1"), keys[1] + ".MC", QStringLiteral("客"), 5, 1, QVariant(),
                                     QString()));
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        messages->notices.clear();
        w->calls.clear();
        w->saveAnswer = answer;
        w->ActionOrder(QStringLiteral("ActSaveArea"), name, QString());
        // The zeros show that no form was handed over and that host notices were turned off. The
        // success notice therefore comes from the action itself, and after a failed save it adds
        // none.
        EXPECT_EQ(w->calls, QStringList({"SaveArea:" + name + ":0:0"}));
        EXPECT_EQ(messages->noticeLines(), answer ? QStringList({"2|保存数据成功！"}) : QStringList());
    }

    // The selection save: a notice only when it succeeded; an unknown area does nothing.
    for (const bool answer : {true, false}) {
        messages->notices.clear();
        w->saveAnswer = answer;
        w->ActionOrder(QStringLiteral("ActSelSave"), name, QString());
        EXPECT_EQ(messages->noticeLines(), answer ? QStringList({"2|选择项已经保存。"}) : QStringList());
    }
    // The loop above left its own calls in the list; without clearing them the last check could
    // not tell that nothing was called.
    w->calls.clear();
    w->ActionOrder(QStringLiteral("ActSelSave"), QStringLiteral("nothing"), QString());
    EXPECT_TRUE(w->calls.isEmpty());
}

TEST_P(GridDataEditHostTest, AnotherFormOpensByNameWithTheTrimmedCondition)
{
    storeForm();
    WindowRegistry::Register("Frm_GridDataEdit", [](QWidget *parent) { return new OtherFormStandIn(parent); });
    OtherFormStandIn::opened.clear();
    HostStandIn *w = openHost();
    w->ActionOrder(QStringLiteral("DBGridsheet"), QStringLiteral("7U"), QStringLiteral("   "));
    w->ActionOrder(QStringLiteral("DBGridsheet"), QStringLiteral("8U"), QStringLiteral(" ID=3 "));
    // The opened form gets the right level of the window that runs the script, so the expected
    // text is built from that window. A condition of blanks only arrives as an empty one.
    const QString level = QString::number(w->RightLevel());
    EXPECT_EQ(OtherFormStandIn::opened, QStringList({"7U||0|" + level, "8U|ID=3|0|" + level}));
}

TEST_P(GridDataEditHostTest, AScriptActionLineRunsAgainstTheWindow)
{
    storeForm();
    HostStandIn *w = openHost();
    auto order = std::make_shared<Order_cls>();
    // The action's name stands between KAID_ and the next underscore, and -R- closes the line.
    // DBSave thus reaches function 51, as it does in the direct call.
    order->LoadOrder(QStringLiteral("0#KAct_\\view:执行#KAID_DBSave_\\view:保存-R-"));
    order->RunTrain(nullptr, w, QString());
    EXPECT_EQ(w->calls, QStringList({"Fun:51"}));
}

TEST_P(GridDataEditHostTest, AScriptReadsAndWritesTheFormsFieldsThroughTheWindow)
{
    storeForm();
    HostStandIn *w = openHost();
    // Builds one modify line from its target, operator and value parts. The closing -R- lets two
    // such lines be joined into one script.
    const auto modify = [](const QString &target, const QString &value) {
        return QStringLiteral("0#KUp_\\view:修改#KR_%1\\view:目标#KO_\\view:=#KV_%2\\view:值#KVir_\\view:.-R-")
            .arg(target, value);
    };
    auto order = std::make_shared<Order_cls>();
    // The order of the lines matters: the first writes 42 into JE, the second reads JE back
    // through the window and writes it into MC. Run the other way round, MC would not get the 42.
    order->LoadOrder(modify("Field_" + keys[0] + ".JE", QStringLiteral("VInput_42"))
                     + modify("Field_" + keys[0] + ".MC", "Field_" + keys[0] + ".JE"));
    order->RunTrain(nullptr, w, QString());
    EXPECT_EQ(sheetText(w, 1, 4), "42");
    EXPECT_EQ(sheetText(w, 1, 1), "42");
    // Both writes count as user changes, so they are recorded for the save and not just shown.
    EXPECT_EQ(changes(w->FormWork()).size(), 2);
}

TEST_P(GridDataEditHostTest, TheFilledSheetIsStoredWithTheRecord)
{
    storeForm();
    exec("CREATE TABLE T1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC VarWChar(20), Pic OLEOBJECT)");
    exec("INSERT INTO T1 (MC) VALUES ('a')");
    HostStandIn *w = openHost();
    w->fpSpdGrid->sheet()->setText(3, 3, QStringLiteral("存档"));
    const QString tempFile = SysInfo->TempPath() + QStringLiteral("GridFile.Vyr");

    ado::RecordsetPtr rs = gSQLAction->SQLOpenReSet1(QStringLiteral("SELECT * FROM T1"), false);
    ASSERT_TRUE(rs);
    // A second pointer to the same record set, handed over by its address so that the action can
    // release the caller's pointer. That it is null afterwards shows the release.
    ado::RecordsetPtr caller = rs;
    // The text names the table; the last part holds the field and the record's key, parted by a
    // comma.
    w->ActionOrder(QStringLiteral("#KVyrSaveToFileE"), QStringLiteral("T1"), QStringLiteral("Pic,17"),
                   QVariant::fromValue(&caller));
    EXPECT_FALSE(caller);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|文件保存成功"}));
    const ado::RecordsetPtr stored = gSQLAction->SQLOpenReSet1(QStringLiteral("SELECT Pic FROM T1"), false);
    const QByteArray reference = stored->Field(0).Value().toByteArray();
    // The field does not hold the sheet but a reference of 100 bytes, which leads to the key
    // T1Pic17: table, field and record key joined. The file itself is fetched with that key.
    EXPECT_EQ(reference.size(), 100);
    EXPECT_EQ(PublicFunction_Bas::LargeValueRefToKey(reference), "T1Pic17");
    const QByteArray file = PublicFunction_Bas::GetFileObject(QStringLiteral("T1Pic17"), false);
    EXPECT_TRUE(file.contains(QStringLiteral("存档").toUtf8()));
    // The stored file ends in a ten-byte tail that starts with Vyr.
    EXPECT_EQ(file.right(10).left(3), "Vyr");
    // The sheet goes through a file in the temporary folder, which must be gone once the save is
    // done.
    EXPECT_FALSE(QFile::exists(tempFile));

    // Without a key nothing is stored; the caller's record set is released all the same.
    const struct
    {
        const char *table;
        const char *fieldAndKey;
        bool writable;
        const char *notice;
    } failures[] = {
        {"", "", true, "2|文件保存失败!找不到存储关键字!"},
        {"T1", "Pic,17", false, "2|文件保存失败!"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.notice);
        messages->notices.clear();
        w->sheetWritable = f.writable;
        // Opened anew for each case, since the save before released the pointer.
        caller = gSQLAction->SQLOpenReSet1(QStringLiteral("SELECT * FROM T1"), false);
        w->SaveFileTData(QString::fromLatin1(f.table), QString::fromLatin1(f.fieldAndKey), QVariant::fromValue(&caller));
        EXPECT_FALSE(caller);
        EXPECT_EQ(messages->noticeLines(), QStringList({QString::fromUtf8(f.notice)}));
    }
    // Switched back on so that the failure below can only come from the missing record and not
    // from the sheet file.
    w->sheetWritable = true;

    // A record that can no longer be written: the save is not reported as done.
    messages->notices.clear();
    // Opened before the delete, so the record set still stands on a row that the table no longer
    // has.
    caller = gSQLAction->SQLOpenReSet1(QStringLiteral("SELECT * FROM T1"), false);
    exec("DELETE FROM T1");
    w->SaveFileTData(QStringLiteral("T1"), QStringLiteral("Pic,18"), QVariant::fromValue(&caller));
    EXPECT_FALSE(caller);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|文件保存失败!"}));
}

TEST_P(GridDataEditHostTest, ValuesAreReadWhereTheirFieldsStand)
{
    storeForm();
    exec(QStringLiteral("INSERT INTO USE2 (MC, JE) VALUES ('客', 5)"));
    const std::shared_ptr<UIGrid_Cls> form = gUIGrids->Item(formKey);
    // An area field in the three fixed blocks from row 10, and a field below the growing area of rows 5 and 6.
    form->CellDBPros()->GetSetFieldProByPosName(11, 3, true, keys[1] + ".JE");
    // This call takes the row first: row 20, column 6. Both fields are bound before the window
    // opens, so that it fills its sheet with them.
    form->CellDBPros()->GetSetFieldProByPosName(20, 6, true, keys[0] + ".ID_XH");
    HostStandIn *w = openHost();
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    sheet.setText(3, 15, QStringLiteral("第三块"));
    // The active cell decides which block is read. The field was bound in row 11 of the first
    // block, which is row 15 in the third.
    w->fpSpdGrid->setActiveCell(3, 15);
    EXPECT_EQ(w->GetInputValue(keys[1] + ".je", false), "第三块"); // the name without regard to case

    // The growing area has two more blocks: the field's cell lies two block heights lower.
    w->Form()->Areas().Item(1)->setMaxRow(10);
    sheet.setMaxRows(30);
    sheet.setText(6, 24, QStringLiteral(" 下移 "));
    EXPECT_EQ(w->GetInputValue(keys[0] + ".ID_XH", false), "下移");

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Text behind the input marker is taken as it stands, whichever way the flag is set, and the
    // system marker gives today's date. A name that no cell binds and no data set knows gives an
    // empty value, not an error.
    const struct
    {
        QString source;
        bool fromDataSet;
        QString value;
    } cases[] = {
        {QStringLiteral("输入.....ABC"), false, QStringLiteral("ABC")},
        {QStringLiteral("输入.....ABC"), true, QStringLiteral("ABC")},
        {QStringLiteral("系统.....[当天]"), false, today},
        {QStringLiteral("输入....."), true, QString()}, // the marker alone is no value
        {keys[1] + ".ID_XH", false, QString()},          // no cell binds it
        {QStringLiteral("nothing.at.all"), true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        EXPECT_EQ(w->GetInputValue(c.source, c.fromDataSet), c.value);
    }
    // A field bound both in an area and outside it is read from its first cell, here the area's.
    sheet.setText(2, 15, QStringLiteral("块中"));
    EXPECT_EQ(w->GetFieldValue(keys[1] + ".MC"), "块中");
}

TEST_P(GridDataEditHostTest, AFieldWithoutACellIsReadAndWrittenInItsDataSet)
{
    storeForm();
    exec(QStringLiteral("INSERT INTO USE2 (MC, JE) VALUES ('客', 5)"));
    HostStandIn *w = openHost();
    const QString je = keys[1] + ".JE";
    // The flag decides for a field without a cell: false looks at the sheet only and finds
    // nothing, true goes on to the data set and finds 5.
    EXPECT_EQ(w->GetInputValue(je, false), QString());
    EXPECT_EQ(w->GetInputValue(je, true), "5");

    w->SetFieldsValue(je, QStringLiteral("8"));
    EXPECT_EQ(w->GetFieldValue(je), "8");
    // Written straight into the data set, so there is no change for the window to record.
    EXPECT_TRUE(changes(w->FormWork()).isEmpty());

    // A field with a cell: the cell takes the value as a user change; the data set waits for the save.
    const QString mainJe = keys[0] + ".JE";
    // Kept for the last check: the write must change the cell and the recorded work but leave the
    // data set's value alone.
    const QString before = w->Form()->GetFieldValueByFieldName(mainJe);
    w->SetFieldsValue(mainJe, QStringLiteral("12"));
    EXPECT_EQ(sheetText(w, 1, 4), "12");
    EXPECT_EQ(changes(w->FormWork()).filter("=12").size(), 1);
    EXPECT_EQ(w->Form()->GetFieldValueByFieldName(mainJe), before);
}

TEST_P(GridDataEditHostTest, TheCertificateNumberComesFromTheCondition)
{
    storeForm();
    // The field name is found without regard to case and the number is what stands between the
    // quotes, so B 2 keeps its blank and the AND behind it is not taken along. A cell that already
    // has a number keeps it, and nothing is recorded.
    const struct
    {
        const char *where;
        const char *before;
        const char *after;
        bool recorded;
    } cases[] = {
        {"[ZSBH]='A-001'", "", "A-001", true},
        {"USE1.ID_XH>0 AND [zsbh]='B 2' AND 1=1", "", "B 2", true},
        {"[ZSBH]='A-001'", "C-9", "C-9", false},
        {"USE1.ID_XH>0", "", "", false},  // no number: nothing is written
        {"[ZSBH]=A-001", "", "", false},  // no quoted number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        HostStandIn *w = openHost();
        // The rule names the field that takes the number, here MC, whose cell is column 1, row 1.
        w->Form()->DbRale().GetSelKeyINItem(keys[0])->setDBRule(QStringLiteral("处理证书: ") + keys[0] + ".MC");
        w->fpSpdGrid->sheet()->setText(1, 1, QString::fromUtf8(c.before));
        w->realCertificate(QString::fromUtf8(c.where));
        EXPECT_EQ(sheetText(w, 1, 1), QString::fromUtf8(c.after));
        EXPECT_EQ(changes(w->FormWork()).size(), c.recorded ? 1 : 0);
        // Emptied again so that the rule does not reach the next case.
        w->Form()->DbRale().GetSelKeyINItem(keys[0])->setDBRule(QString());
        closeWindow(w);
    }
}

TEST_P(GridDataEditHostTest, AChoiceFromTheListIsRecordedOnceWhenItChangesTheCell)
{
    storeForm();
    mainRecords(1);
    HostStandIn *w = openHost();
    bool cancel = false;
    w->fpSpdGrid->setActiveCell(1, 1);
    w->fpSpdGrid_BeforeEditMode(1, 1, &cancel);
    ASSERT_EQ(w->OldCellValue(), "p1");

    w->setSkipNextEdit(true);
    // The choice equals the cell's value, so nothing is recorded, but the skip flag must be
    // cleared all the same; otherwise the next edit of the cell would be refused.
    w->BackFocus(QStringLiteral("p1"));
    EXPECT_TRUE(changes(w->FormWork()).isEmpty());
    w->fpSpdGrid_BeforeEditMode(1, 1, &cancel);
    EXPECT_FALSE(cancel) << "the choice cleared the skip flag";

    w->BackFocus(QStringLiteral("p9"));
    // The second choice finds p9 already in the cell and must not add another entry.
    w->BackFocus(QStringLiteral("p9"));
    EXPECT_EQ(sheetText(w, 1, 1), "p9");
    EXPECT_EQ(changes(w->FormWork()), QStringList({keys[0] + ".MC=p9"}));
}

TEST_P(GridDataEditHostTest, TheButtonPanelWorksOnCellsOfAnySize)
{
    storeForm();
    WindowRegistry::Register("Frm_InputEventConfig", [](QWidget *parent) { return new ButtonEventStandIn(parent); });
    ButtonEventStandIn::loads.clear();
    HostStandIn *w = openHost();
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    // Makes room for row 120, whose reference has a three-digit row number.
    sheet.setMaxRows(130);
    const struct
    {
        const char *ref;
        int row;
        int col;
        bool button;
        bool renamed;
    } cases[] = {
        {"R12C3", 12, 3, true, true},
        {"R120C3", 120, 3, true, true},
        {"R13C3", 13, 3, false, false}, // not a button cell
        {"R0C3", 0, 3, false, false},
        {"12,3", 12, 3, true, false},   // not a reference
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ref);
        if (c.button) {
            sheet.setCellType(c.col, c.row, spread::CellType::Button);
            sheet.setText(c.col, c.row, QStringLiteral("旧"));
        }
        // The handlers learn the cell from this tag, which a click on a button cell would set.
        // Setting it by hand allows references that no click would give.
        w->PicButSet->setProperty("Tag", QString::fromLatin1(c.ref));
        if (c.renamed) {
            // Set up before the click, because the name box holds the handler until it is closed.
            // The timer fires while the box is up and finds it as the active modal widget.
            QTimer::singleShot(0, [] {
                auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
                ASSERT_TRUE(box);
                typeInto(box->Txt_Input, QStringLiteral("新名"));
                clickWidget(box->OKButton);
            });
        }
        w->PushButName_Click();
        if (c.row > 0) {
            // For the malformed 12,3 the cell is a button all the same, so its old name shows that
            // the reference was turned down and not the cell.
            EXPECT_EQ(sheetText(w, c.col, c.row), c.renamed ? "新名" : (c.button ? "旧" : ""));
        }
        ButtonEventStandIn::loads.clear();
        w->PushButCommand_Click();
        // The editor gets row, column, form key, the script variables and the button's present
        // text, here the name given just before.
        EXPECT_EQ(ButtonEventStandIn::loads,
                  c.renamed ? QStringList({QStringLiteral("%1|%2|GE1|vars|新名").arg(c.row).arg(c.col)}) : QStringList());
    }
}

TEST_P(GridDataEditHostTest, TheButtonPanelHidesOnceTheFocusLeavesIt)
{
    storeForm();
    HostStandIn *w = openHost();
    w->show();
    // Focus changes reach the widgets only in a shown, active window, so both come before the
    // first setFocus.
    w->activateWindow();
    w->PicButSet->show();
    w->PushButName->setFocus();
    QCoreApplication::processEvents();
    // The button loses the focus, but it stays within the panel, so the panel must not hide; only
    // the move to the sheet below takes it outside.
    w->PicButSet->setFocus(); // from one of its buttons to the panel itself
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->PicButSet->isVisibleTo(w));
    w->fpSpdGrid->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->PicButSet->isVisibleTo(w));
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditHostTest);

#include "GridDataEditHostTest.moc"
