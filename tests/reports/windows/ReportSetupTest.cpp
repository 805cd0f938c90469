// The report wizard through its named controls: the page checks and captions, the data sources
// (a copied saved query, the query editor, a special statement), cloned and designed templates,
// the filter inputs, finishing in both modes, and a changed report edited as a copy.

#include "ReportToolsTest.h"

#include "records/grid/InputBoxAnswer.h"
#include "support/WidgetEvents.h"

#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/CallByName.h"
#include "core/Twips.h"
#include "base/SysInfo_cls.h"
#include "ledger/TTable_Cls.h"
#include "reports/windows/Frm_Report_Setup.h"

#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QTextEdit>

namespace {

// The query editor: fills the query it is handed and calls its opener back by name.
class SetupQueryEditorStandIn : public QWidget
{
    Q_OBJECT
public:
    static inline QStringList calls;
    static inline QString selectList;
    // Only stores what it is given: the query stays as it was until the window is shown. The class
    // is local to this source, so its opener can reach this method only through the meta-object,
    // hence Q_INVOKABLE.
    Q_INVOKABLE void InitPara(std::shared_ptr<RemindSub_Cls> query, QObject *opener)
    {
        m_query = std::move(query);
        m_opener = opener;
        calls << "InitPara:" + QString(opener ? opener->objectName() : "none");
    }

protected:
    // Does the editor's whole work at the moment it is shown. The query is filled before ChangeSQL
    // is called, so the opener finds the new select list in it. InitPara must have run first,
    // since m_query is used without a check.
    void showEvent(QShowEvent *) override
    {
        m_query->rMainTable = "KC";
        m_query->RSQLTxt = selectList;
        CallByName(m_opener, "ChangeSQL", {});
        hide();
    }

private:
    std::shared_ptr<RemindSub_Cls> m_query;
    QObject *m_opener = nullptr;
};

// The report designer: records what it is handed and draws a title into the template.
class SetupDesignerStandIn : public QWidget
{
    Q_OBJECT
public:
    static inline QStringList calls;
    // Not owned. Tests compare it with a report's template to tell whether the designer got that
    // very object or a copy.
    static inline report::Report *handed = nullptr;
    // Unpacks the two variants. One that holds another type yields a null pointer, which leaves
    // the name list empty or handed null. The entry reads key:tables, such as "0:KC,GYS" for a
    // report that has no row yet.
    Q_INVOKABLE void InitReportDes(const QString &key, const QVariant &tables, const QVariant &layout)
    {
        QStringList names;
        if (const auto list = tables.value<std::shared_ptr<TTables_cls>>()) {
            for (const std::shared_ptr<TTable_Cls> &table : *list)
                names << table->TableName_str;
        }
        handed = layout.value<report::Report *>();
        calls << key + ":" + names.join(",");
    }

protected:
    // The title is the visible trace of designing: a test finds it again in whichever template was
    // handed over.
    void showEvent(QShowEvent *) override
    {
        if (handed)
            handed->setTitle("设计过");
        hide();
    }
};

class ReportSetupTest : public ReportToolsTest
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base set-up only ends that function, so the state is
        // checked before building on it. The registrations come after it and are removed by the
        // base TearDown, which clears the registry.
        ReportToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WindowRegistry::Register("Frm_SqlSetup", [](QWidget *) { return new SetupQueryEditorStandIn; });
        WindowRegistry::Register("Frm_ReportDseG", [](QWidget *) { return new SetupDesignerStandIn; });
        SetupQueryEditorStandIn::calls.clear();
        // Names a field of each ledger, so a query filled by the editor spans KC and its parent
        // GYS.
        SetupQueryEditorStandIn::selectList = "KC.[MC],GYS.[GYSMC]";
        SetupDesignerStandIn::calls.clear();
        SetupDesignerStandIn::handed = nullptr;
    }

    void TearDown() override
    {
        // The wizards go before the base takes away the tables and lists they work on. A window
        // that has already deleted itself reads as null here, and deleting null does nothing.
        for (const QPointer<Frm_Report_Setup> &window : m_windows)
            delete window.data();
        ReportToolsTest::TearDown();
    }

    // A wizard made and set up by name as the dispatcher does, then activated.
    Frm_Report_Setup *newWizard(bool edit, const QString &dataKey = QString())
    {
        // Made through the registry, so the case also covers the registration under this name.
        auto *w = qobject_cast<Frm_Report_Setup *>(WindowRegistry::Create("Frm_Report_Setup"));
        EXPECT_NE(w, nullptr);
        // The dispatcher sets only declared members.
        EXPECT_GE(w->metaObject()->indexOfProperty("DataReportSU"), 0);
        m_windows.emplace_back(w);
        CallByName(w, "InitSetup", {edit});
        // The key is "Rep" followed by the report's id. It is set before the window is shown,
        // because activation lists the names and needs to know which one to pick. An empty key
        // leaves the property untouched.
        if (!dataKey.isEmpty())
            w->setProperty("DataReportSU", dataKey);
        // Shown and activated by the window system, which lists the names in edit mode.
        w->show();
        // Delivers the pending show and activation events, so that the name list is filled before
        // the test types or clicks.
        QApplication::processEvents();
        EXPECT_TRUE(w->isActiveWindow());
        return w;
    }

    // The name typed into the name box over what it shows.
    static void typeName(Frm_Report_Setup *w, const QString &name) { typeInto(w->Txt_SelName, name); }

    static void next(Frm_Report_Setup *w) { clickWidget(w->QvBut_next); }
    static void back(Frm_Report_Setup *w) { clickWidget(w->QvBut_Pro); }
    static void finish(Frm_Report_Setup *w) { clickWidget(w->QvBut_Find); }
    // 取消: a wizard holding changes asks first, and is answered 否.
    static void cancel(Frm_Report_Setup *w)
    {
        // The answer is queued only when a question will come. One queued for a wizard without
        // changes would stay in the queue and answer a later box.
        if (w->hasUnsavedWork())
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        clickWidget(w->QvBut_cancel);
    }

    // A new report named and fed from the saved query, on page 4.
    Frm_Report_Setup *newReportOnLastPage(const QString &name)
    {
        // The query is saved before the wizard opens, so that it is there to be listed on page 2.
        const auto query = savedQuery("库存查询");
        Frm_Report_Setup *w = newWizard(false);
        typeName(w, name);
        next(w);
        // Page 2 lets nobody pass without a data source. The list keys are "R" plus the id of the
        // query, so several queries of one name can still be told apart.
        chooseKey(w->ImgSelList, "R" + query->RemindID);
        // Two clicks, from page 2 to 3 and from 3 to 4. Page 3 passes without a template being
        // chosen.
        next(w);
        next(w);
        EXPECT_EQ(w->Page(), 4);
        return w;
    }

    // A changed report on page 2.
    Frm_Report_Setup *editOnPageTwo(const std::shared_ptr<Report_Cls> &report)
    {
        // The key already picks the report on page 1, so one click is enough to reach page 2.
        Frm_Report_Setup *w = newWizard(true, "Rep" + report->ReportID());
        next(w);
        EXPECT_EQ(w->Page(), 2);
        return w;
    }

    static QString chosenKey(const QComboBox *list)
    {
        // An empty result means nothing is chosen at all. That differs from the item "[无]", which
        // is a real choice with the key "KeyKong_Str".
        return list->currentIndex() < 0 ? QString() : list->currentData(Qt::UserRole).toString();
    }

private:
    // Guarded pointers, since a finished or cancelled wizard may be gone before TearDown looks at
    // it.
    std::vector<QPointer<Frm_Report_Setup>> m_windows;
};

} // namespace

TEST_P(ReportSetupTest, NameChecksOfPageOne)
{
    // One report serves both sides: its name is taken for a new report and valid for a changed
    // one.
    storedReport("销售表");
    // Each row gives the mode, the typed name, the expected tip and the page reached. " 销售表 " is
    // refused in new mode with the blanks cut from the tip, while "销售表 " in edit mode still finds
    // its report.
    const struct
    {
        bool edit;
        QString name;
        QString tip;
        int page;
    } cases[] = {
        {false, "   ", "不能是空的标题，请输入。", 1},
        {true, "  ", "不能是空的标题，请输入。", 1},
        {true, "无此表", "请选择有效的报表名称.", 1},
        // A new report takes no name another report holds, blanks and letter case aside.
        {false, " 销售表 ", "报表名称[销售表]已被其它报表使用，请换一个名称。", 1},
        {false, "新表", QString(), 2},
        {true, "销售表", QString(), 2},
        {true, "销售表 ", QString(), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::number(c.edit) + "[" + c.name + "]").toStdString());
        // Tips pile up in the handler, so they are cleared to leave only those of this case.
        messages->tips.clear();
        Frm_Report_Setup *w = newWizard(c.edit);
        typeName(w, c.name);
        next(w);
        EXPECT_EQ(tipTexts(), c.tip.isEmpty() ? QStringList() : QStringList{c.tip});
        EXPECT_EQ(w->Page(), c.page);
        // The name is checked on the definition and not in the box: "销售表 " was typed with a blank,
        // yet rName comes out without it.
        if (c.page == 2) {
            EXPECT_EQ(w->BoundReport()->rName, c.edit ? "销售表" : "新表");
        }
        cancel(w);
    }
}

TEST_P(ReportSetupTest, CaptionsButtonsAndPageMarkers)
{
    const auto report = storedReport("销售表");
    Frm_Report_Setup *w = newReportOnLastPage("新表");
    EXPECT_EQ(w->windowTitle(), "新增报表         [4/4]");
    EXPECT_TRUE(w->QvBut_Pro->isEnabled());
    // On the last page there is nothing to go on to, so only back and finish are offered. Page 1
    // is the reverse: neither of those two is enabled there.
    EXPECT_FALSE(w->QvBut_next->isEnabled());
    EXPECT_TRUE(w->QvBut_Find->isEnabled());
    back(w);
    back(w);
    // Nine blanks stand before the marker here, but only eight when page 2 is first reached from
    // page 1, as checked further down. The captions are compared exactly, so the difference has to
    // be kept.
    EXPECT_EQ(w->windowTitle(), "新增报表         [2/4]");
    // Fr counts from 0 while pages count from 1: Fr[1] is page 2. isVisibleTo asks about the frame
    // relative to the wizard, whether or not the wizard itself is on screen.
    EXPECT_TRUE(w->Fr[1]->isVisibleTo(w));
    EXPECT_FALSE(w->Fr[0]->isVisibleTo(w));
    // The window takes its size from the current page's frame: 100 twips more in width and 900
    // more in height, which leaves room below for the button strip.
    EXPECT_EQ(w->size(), QSize(w->Fr[1]->width() + tw(100), w->Fr[1]->height() + tw(900)));
    // QRect's right edge is left + width - 1, so one is added before comparing it with the
    // window's width. The strip ends flush with the window.
    EXPECT_EQ(w->Pic_Opt->geometry().bottomRight().x() + 1, w->width());
    EXPECT_EQ(w->Pic_Opt->y(), w->height() - tw(800));
    back(w);
    EXPECT_FALSE(w->QvBut_Pro->isEnabled());
    EXPECT_FALSE(w->QvBut_Find->isEnabled());
    EXPECT_TRUE(w->QvBut_cancel->isEnabled());
    cancel(w);

    // A wizard that has not yet changed page shows its bare caption; the page marker appears with
    // the first move.
    Frm_Report_Setup *fresh = newWizard(false);
    EXPECT_EQ(fresh->windowTitle(), "新增报表");
    typeName(fresh, "新表");
    next(fresh);
    EXPECT_EQ(fresh->windowTitle(), "新增报表        [2/4]");
    cancel(fresh);

    Frm_Report_Setup *edit = newWizard(true);
    EXPECT_EQ(edit->windowTitle(), "修改报表");
    cancel(edit);
    // Once a report is bound, its name becomes part of the caption.
    edit = editOnPageTwo(report);
    EXPECT_EQ(edit->windowTitle(), "修改查询-销售表        [2/4]");
    cancel(edit);
}

// In every interface mode the new report joins a menu of the start page.
TEST_P(ReportSetupTest, NewReportIsSavedListedAndJoinsAStartPageMenuInEveryMode)
{
    for (const qint32 uiMode : {0, 1, 2}) {
        SCOPED_TRACE(uiMode);
        gUIMode = uiMode;
        // The hook list keeps growing, so it is emptied to let the check below see only this
        // mode's entry.
        hooks.clear();
        const QString name = "新表" + QString::number(uiMode);
        QPointer<Frm_Report_Setup> w = newReportOnLastPage(name);
        // Held by the test, so the definition can still be read after the finished wizard is gone.
        const std::shared_ptr<Report_Cls> made = w->BoundReport();
        // Lists 0 and 2 are chosen and list 1 is left alone. The stored inputs must close the gap:
        // "KC.MC,KC.RQ" and not "KC.MC,,KC.RQ".
        chooseKey(w->ImgCom_Input[0], "MC");
        chooseKey(w->ImgCom_Input[2], "RQ");
        finish(w);
        // The id is 0 until the row is written. The checks that follow look rows and list items up
        // by it, so the case stops here if the save failed.
        ASSERT_NE(made->rID, 0);
        // The list holds the very object the wizard worked on, not a second one read back from the
        // database.
        EXPECT_EQ(gReports->Item("R" + made->ReportID()), made);
        EXPECT_EQ(column(made->rID, "SName").toString(), name);
        EXPECT_EQ(column(made->rID, "SSQL").toString(), "KC.[MC],KC.[RQ]");
        EXPECT_EQ(column(made->rID, "SSelInput").toString(), "KC.MC,KC.RQ");
        EXPECT_EQ(made->Report()->title(), name);
        EXPECT_EQ(hooks, QStringList{"join:" + made->ReportID()});
        // The wizard may have been deleted or merely hidden; both count as closed.
        EXPECT_FALSE(w && w->isVisible());
    }
    EXPECT_EQ(userLog(), QStringList()) << "the wizard writes no log";
}

TEST_P(ReportSetupTest, GoingBackInModeOneStartsANewDefinition)
{
    Frm_Report_Setup *w = newReportOnLastPage("新表");
    // Keeping the first definition alive also keeps its address from being used again, so the
    // comparison of the two pointers below is sound.
    const std::shared_ptr<Report_Cls> first = w->BoundReport();
    // Three steps lead from page 4 back to page 1, where the next click binds a definition anew.
    for (int i = 0; i < 3; ++i)
        back(w);
    next(w);
    EXPECT_NE(w->BoundReport(), first);
    EXPECT_EQ(w->BoundReport()->rSql()->RSQLTxt, "");
    // The new definition has lost the query chosen before, so page 2 refuses to go on until a
    // source is picked again.
    next(w);
    EXPECT_EQ(w->Page(), 2);
    EXPECT_EQ(tipTexts(), QStringList{"请选择,有效的数据资源,(点击[获得资源])。"});
    cancel(w);
}

TEST_P(ReportSetupTest, ModeTwoBindsThePickedReportOnTheFirstPassOnly)
{
    const auto sales = storedReport("销售表");
    const auto stock = storedReport("库存表");
    // Shares its name with the report before it and differs in the select list, which later shows
    // which of the two was bound.
    const auto twin = storedReport("库存表", "KC.[RQ]");
    Frm_Report_Setup *w = newWizard(true, "Rep" + stock->ReportID());
    EXPECT_EQ(itemTexts(w->Txt_SelName), QStringList({"销售表", "库存表", "库存表"}));
    EXPECT_EQ(w->Txt_SelName->currentText(), "库存表");
    next(w);
    EXPECT_EQ(w->BoundReport()->rID, stock->rID);
    EXPECT_NE(w->BoundReport(), stock) << "a copy is edited";

    // On the second pass the name typed on page 1 has no effect: the wizard keeps the report it
    // bound first, with its id and its name.
    back(w);
    typeName(w, "销售表");
    next(w);
    EXPECT_EQ(w->BoundReport()->rID, stock->rID);
    EXPECT_EQ(w->BoundReport()->rName, "库存表");
    cancel(w);

    // The second of two reports of one name, picked from the list.
    Frm_Report_Setup *picked = newWizard(true, "Rep" + twin->ReportID());
    // The binding must follow the picked item and not its text, since looking up "库存表" by name
    // could just as well give the other report.
    next(picked);
    EXPECT_EQ(picked->BoundReport()->rID, twin->rID);
    // The page shows captions in place of names: the stored "KC.[RQ]" reads "库存.[日期]". Only the
    // twin selects that field.
    EXPECT_NE(picked->Txt_SQL->toPlainText().indexOf("库存.[日期]"), -1)
        << picked->Txt_SQL->toPlainText().toStdString();
    cancel(picked);
}

TEST_P(ReportSetupTest, ASpecialStatementReportIsShownUntickedAndPassesOnItsStoredStatement)
{
    // The tag "ELSE" marks a report whose query text is a whole statement and not a list of
    // fields.
    const auto report = storedReport("特表", "SELECT MC FROM KC", "ELSE");
    Frm_Report_Setup *w = editOnPageTwo(report);
    // The box starts unticked although the statement frame is showing, so the tick alone does not
    // tell which kind of source the report has.
    EXPECT_EQ(w->QvCk_Else->Value(), QvFormControl::State::Unchecked);
    EXPECT_TRUE(w->FrSQL->isVisibleTo(w));
    EXPECT_FALSE(w->Txt_SQL->isVisibleTo(w));
    // Both editors take up the same area, so exactly one of them may be visible at a time.
    EXPECT_EQ(w->FrSQL->geometry(), w->Txt_SQL->geometry());
    EXPECT_EQ(w->Txt_SSQL->toPlainText(), "SELECT MC FROM KC");
    EXPECT_EQ(chosenKey(w->ImgComb_Tables), "KC");
    QStringList ledgers;
    for (const std::shared_ptr<TTable_Cls> &table : *gDBBase->UserTable)
        ledgers << table->TableName_str;
    // The ledger list is keyed by table name and follows the order of UserTable.
    EXPECT_EQ(itemKeys(w->ImgComb_Tables), ledgers);

    // Typed while unticked: not taken.
    typeInto(w->Txt_SSQL, "SELECT ID_XH FROM KC");
    next(w);
    EXPECT_EQ(w->Page(), 3);
    EXPECT_EQ(w->BoundReport()->rSql()->RSQLTxt, "SELECT MC FROM KC");

    // Ticked: taken on the next pass, the input lists offering the chosen ledger's fields.
    back(w);
    // Ticking asks for confirmation, so the answer has to be waiting before the click; 1 lets the
    // change through.
    MessageBoxService::queueAnswer(1);
    clickWidget(w->QvCk_Else);
    chooseKey(w->ImgComb_Tables, "GYS");
    next(w);
    EXPECT_EQ(w->BoundReport()->rSql()->RSQLTxt, "SELECT ID_XH FROM KC");
    EXPECT_EQ(w->BoundReport()->rSql()->rMainTable, "GYS");
    EXPECT_EQ(w->BoundReport()->Tag, "ELSE");
    // The empty choice comes first, then the fields of GYS. The lists follow the ledger picked on
    // page 2 and no longer offer KC's date.
    EXPECT_EQ(itemKeys(w->ImgCom_Input[5]), QStringList({"KeyKong_Str", "ID_XH", "MC", "GYSMC"}));

    // Unticked: the statement stays and page 2 passes in query mode.
    back(w);
    // No answer is queued for this click. Unticking clears the tag and brings back the read-only
    // query text.
    clickWidget(w->QvCk_Else);
    EXPECT_EQ(w->QvCk_Else->Value(), QvFormControl::State::Unchecked);
    EXPECT_EQ(w->BoundReport()->Tag, "");
    EXPECT_TRUE(w->Txt_SQL->isVisibleTo(w));
    EXPECT_TRUE(w->Txt_SQL->isReadOnly());
    EXPECT_FALSE(w->FrSQL->isVisibleTo(w));
    // The statement is still in the query, which is enough of a data source for page 2 to pass
    // without the tick.
    next(w);
    EXPECT_EQ(w->Page(), 3);
    EXPECT_EQ(w->BoundReport()->rSql()->RSQLTxt, "SELECT ID_XH FROM KC");
    cancel(w);
}

TEST_P(ReportSetupTest, TickingTheSpecialStatementAsksFirst)
{
    Frm_Report_Setup *w = newWizard(false);
    typeName(w, "新表");
    next(w);
    // 2 turns the question down. The tick, the frame and the tag must then all be as before the
    // click.
    MessageBoxService::queueAnswer(2);
    clickWidget(w->QvCk_Else);
    EXPECT_EQ(prompts(), QStringList{"清除原有的数据资源设置|是否确认使用特殊的查询|1"});
    EXPECT_EQ(w->QvCk_Else->Value(), QvFormControl::State::Unchecked);
    EXPECT_FALSE(w->FrSQL->isVisibleTo(w));
    EXPECT_EQ(w->BoundReport()->Tag, "");

    MessageBoxService::queueAnswer(1);
    clickWidget(w->QvCk_Else);
    EXPECT_EQ(w->QvCk_Else->Value(), QvFormControl::State::Checked);
    EXPECT_TRUE(w->FrSQL->isVisibleTo(w));
    EXPECT_FALSE(w->Txt_SQL->isReadOnly());
    EXPECT_EQ(w->BoundReport()->Tag, "ELSE");

    // The rows build on each other in one wizard and must keep this order. First a statement
    // without a ledger, then KC with no statement, both refused with the same tip; then the
    // statement returns while KC stays chosen, and page 3 opens.
    const struct
    {
        QString statement;
        QString table; // empty: the ledger list as it stands (nothing chosen at first)
        int page;
    } cases[] = {{"SELECT MC FROM KC", "", 2}, {"", "KC", 2}, {"SELECT MC FROM KC", "KC", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE((c.statement + "|" + c.table).toStdString());
        messages->tips.clear();
        typeInto(w->Txt_SSQL, c.statement);
        // Leaves the ledger list alone when the row names no table, which is how the first row
        // runs with nothing chosen.
        if (!c.table.isEmpty())
            chooseKey(w->ImgComb_Tables, c.table);
        next(w);
        EXPECT_EQ(w->Page(), c.page);
        EXPECT_EQ(tipTexts(),
                  c.page == 2 ? QStringList{"请选择,有效的数据资源,(请选择{主要的查询台帐})。"} : QStringList());
    }
    cancel(w);
}

TEST_P(ReportSetupTest, StoredInputsFillTheSixListsAndTheOtherInputs)
{
    // Seven inputs for six lists. Each keeps its position: GYS.GYSMC belongs to another ledger, so
    // it goes to the other inputs and leaves list 1 empty, while the seventh, KC.ID_XH, finds no
    // list.
    const auto report =
        storedReport("输入表", "KC.[MC]", QString(), "KC.MC,GYS.GYSMC,KC.RQ,KC.ID_XH,KC.MC,KC.RQ,KC.ID_XH");
    Frm_Report_Setup *w = editOnPageTwo(report);
    next(w);
    next(w);
    ASSERT_EQ(w->Page(), 4);
    EXPECT_EQ(itemTexts(w->ImgCom_Input[0]), QStringList({"[无]", "序号", "名称", "日期"}));
    QStringList chosen;
    for (const QComboBox *list : w->ImgCom_Input)
        chosen << chosenKey(list);
    EXPECT_EQ(chosen, QStringList({"MC", "", "RQ", "ID_XH", "MC", "RQ"})) << "the seventh is dropped";
    EXPECT_EQ(w->ImgCom_Input[1]->placeholderText(), "请下拉选择-->");
    EXPECT_EQ(w->OtherInputs(), "GYS.GYSMC");

    // "[无]" and empty lists between chosen ones leave no empty items.
    chooseKey(w->ImgCom_Input[0], "KeyKong_Str");
    // With lists 0 and 3 set to none and list 1 still empty, RQ, MC and RQ remain in lists 2, 4
    // and 5. They are stored in that order with the repeat kept, and the other inputs follow.
    chooseKey(w->ImgCom_Input[3], "KeyKong_Str");
    InputBoxShown shown;
    // Set up before the click, which opens the box. The record kept in shown proves that the box
    // offered the present other inputs for editing.
    answerInputBox("GYS.GYSMC,GYS.ID_XH", &shown);
    clickWidget(w->QvButElse);
    EXPECT_EQ(shown.prompt, "其他表名和字段");
    EXPECT_EQ(shown.title, "输入关联的【表名.字段】");
    EXPECT_EQ(shown.preset, "GYS.GYSMC");
    finish(w);
    EXPECT_EQ(column(report->rID, "SSelInput").toString(), "KC.RQ,KC.MC,KC.RQ,GYS.GYSMC,GYS.ID_XH");
    // The listed report has taken over the new inputs as well, not only its row.
    EXPECT_EQ(report->rSql()->InputField, "KC.RQ,KC.MC,KC.RQ,GYS.GYSMC,GYS.ID_XH");
}

TEST_P(ReportSetupTest, SpecialInputSettingIsReplacedOnlyOnYes)
{
    const struct
    {
        int answer;
        QString stored;
    } cases[] = {{6, "KC.MC"}, {7, "VInput_"}, {2, "VInput_"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // Drops the requests of the previous pass, so that prompts() returns just the one question
        // of this case.
        MessageBoxService::clear();
        // Each pass stores a report of its own under the same name. The wizard is opened by id, so
        // it gets the one just made.
        const auto report = storedReport("特输入", "KC.[MC]", QString(), "VInput_");
        Frm_Report_Setup *w = editOnPageTwo(report);
        next(w);
        next(w);
        // A chosen list conflicts with the stored "VInput_", and that is what makes finishing ask.
        // Answer 6 stores the list's "KC.MC"; with 7 or 2 the save goes on and the old setting
        // stays.
        chooseKey(w->ImgCom_Input[0], "MC");
        MessageBoxService::queueAnswer(c.answer);
        finish(w);
        EXPECT_EQ(prompts(),
                  QStringList{SysInfo->sSysName
                              + "|输入提示是个特殊的设置，是否清除?\r\n建议不要清除特殊需要的设置,请选择否.|323"});
        EXPECT_EQ(column(report->rID, "SSelInput").toString(), c.stored);
    }
}

TEST_P(ReportSetupTest, QueryEditorAndDesignerAreMadeByName)
{
    Frm_Report_Setup *w = newWizard(false);
    typeName(w, "新表");
    next(w);
    clickWidget(w->QvBut_GetSQL);
    EXPECT_EQ(SetupQueryEditorStandIn::calls, QStringList{"InitPara:Frm_Report_Setup"});
    EXPECT_EQ(w->BoundReport()->rSql()->RSQLTxt, "KC.[MC],GYS.[GYSMC]");
    const QString shown = w->Txt_SQL->toPlainText();
    EXPECT_NE(shown.indexOf("库存.[名称]"), -1) << shown.toStdString();
    EXPECT_NE(shown.indexOf("供应商.[供应商名称]"), -1) << shown.toStdString();
    next(w);
    ASSERT_EQ(w->Page(), 3);
    clickWidget(w->QvBut_Dsg);
    // The key is 0 as the report has no id yet, and the tables are those named in the select list,
    // here KC and its parent GYS.
    EXPECT_EQ(SetupDesignerStandIn::calls, QStringList{"0:KC,GYS"});
    // The designer draws in the wizard's own template, so its work is there without being handed
    // back.
    EXPECT_EQ(SetupDesignerStandIn::handed, w->BoundReport()->Report().get());
    EXPECT_EQ(w->BoundReport()->Report()->title(), "设计过");
    cancel(w);

    const auto stored = storedReport("销售表");
    Frm_Report_Setup *edit = editOnPageTwo(stored);
    next(edit);
    clickWidget(edit->QvBut_Dsg);
    EXPECT_EQ(SetupDesignerStandIn::calls.last(), stored->ReportID() + ":KC");
    // In edit mode the wizard works on a copy: the listed template keeps its title until the
    // change is saved.
    EXPECT_NE(SetupDesignerStandIn::handed, stored->Report().get()) << "the listed template is not designed";
    EXPECT_EQ(stored->Report()->title(), "销售表");
    cancel(edit);
}

TEST_P(ReportSetupTest, CloneListsCopyQueriesAndTemplatesOfTheirOwn)
{
    const auto query = savedQuery("库存查询");
    const auto source = storedReport("样板");
    Frm_Report_Setup *w = newWizard(false);
    typeName(w, "新表");
    next(w);
    EXPECT_EQ(itemTexts(w->ImgSelList), QStringList({"<无>", "库存查询"}));
    // "R0" stands for no source and is chosen from the start; choosing it again copies nothing.
    EXPECT_EQ(chosenKey(w->ImgSelList), "R0");
    chooseKey(w->ImgSelList, "R0");
    EXPECT_EQ(w->BoundReport()->rSql()->RSQLTxt, "");
    chooseKey(w->ImgSelList, "R" + query->RemindID);
    EXPECT_NE(w->BoundReport()->rSql(), query);
    // Changing the saved query afterwards shows that the wizard holds a copy: its text stays
    // "KC.[MC],KC.[RQ]".
    query->RSQLTxt = "KC.[ID_XH]";
    EXPECT_EQ(w->BoundReport()->rSql()->RSQLTxt, "KC.[MC],KC.[RQ]");

    next(w);
    EXPECT_EQ(itemKeys(w->ImgReportList), QStringList({"R0", "R" + source->ReportID()}));
    const report::Report *before = w->BoundReport()->Report().get();
    chooseKey(w->ImgReportList, "R0");
    // "R0" must leave the present template object in place and not put an empty one there.
    EXPECT_EQ(w->BoundReport()->Report().get(), before);
    chooseKey(w->ImgReportList, "R" + source->ReportID());
    const std::shared_ptr<report::Report> cloned = w->BoundReport()->Report();
    EXPECT_NE(cloned.get(), source->Report().get());
    EXPECT_EQ(cloned->title(), "样板");
    // Changes the clone to prove that it shares nothing with its source, whose title is read next.
    cloned->setTitle("改过");
    EXPECT_EQ(source->Report()->title(), "样板");
    cancel(w);
}

TEST_P(ReportSetupTest, ARefusedSaveStaysOnTheLastPage)
{
    QPointer<Frm_Report_Setup> w = newReportOnLastPage("新表");
    const qint32 listed = gReports->Count();
    // With its table renamed, the save has to fail in the database itself.
    exec("ALTER TABLE TSysDBSelect RENAME TO TSysDBSelectGone");
    finish(w);
    // Renamed back before the checks, so a failed assertion cannot leave the table missing and the
    // second finish below can succeed.
    exec("ALTER TABLE TSysDBSelectGone RENAME TO TSysDBSelect");
    EXPECT_EQ(tipTexts().last(), "保存失败.");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Page(), 4);
    EXPECT_EQ(w->result(), 0);
    EXPECT_EQ(gReports->Count(), listed);
    // The same wizard saves once the table is back. The count grows by one only, so the refused
    // attempt left nothing in the list.
    finish(w);
    EXPECT_EQ(gReports->Count(), listed + 1);
}

// Free at the name page, taken from another workstation before "完成": nothing is written.
TEST_P(ReportSetupTest, ANameTakenMeanwhileIsRefusedAtTheSave)
{
    QPointer<Frm_Report_Setup> w = newReportOnLastPage("新表");
    const qint32 listed = gReports->Count();
    // Written straight to the table, so the list in memory knows nothing of it. The refusal can
    // only come from a look at the database.
    exec("INSERT INTO TSysDBSelect (SName, SMainTable, SSQL, SType) VALUES ('新表', 'KC', 'KC.[MC]', '12')");
    finish(w);
    EXPECT_EQ(tipTexts().last(), "报表名称[新表]已被其它报表使用，请换一个名称。");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Page(), 4);
    EXPECT_EQ(gReports->Count(), listed);
    // The one row is the foreign one inserted above.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SName = '新表'").toInt(), 1);
}

TEST_P(ReportSetupTest, AChangedReportReachesTheListOnlyWhenSaved)
{
    const auto query = savedQuery("库存查询");
    const auto other = storedReport("样板");
    other->Report()->detail().AddField("MC", 1);
    // The box caption "名称框" serves as a marker: finding it in another report's template text
    // proves that this layout was copied there.
    other->Report()->addFieldBox("MC", "名称框", 0, 0, true);
    ASSERT_TRUE(other->SavetoDB());
    const struct
    {
        bool finish;
    } cases[] = {{false}, {true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.finish);
        const auto listed = storedReport("销售表");
        // The query and the address of the template are noted before the wizard opens, to see
        // afterwards whether the listed objects were replaced or filled.
        const std::shared_ptr<RemindSub_Cls> listedQuery = listed->rSql();
        const report::Report *listedTemplate = listed->Report().get();
        Frm_Report_Setup *w = editOnPageTwo(listed);
        chooseKey(w->ImgSelList, "R" + query->RemindID);
        next(w);
        chooseKey(w->ImgReportList, "R" + other->ReportID());
        next(w);
        if (c.finish)
            finish(w);
        else
            cancel(w);
        EXPECT_EQ(gReports->Item("R" + listed->ReportID()), listed);
        // Holds in both passes: saving writes the cloned layout into the existing template object
        // and does not swap the object.
        EXPECT_EQ(listed->Report().get(), listedTemplate) << "open windows keep their template object";
        EXPECT_EQ(listed->rSql()->RSQLTxt, c.finish ? "KC.[MC],KC.[RQ]" : "KC.[MC]");
        EXPECT_EQ(column(listed->rID, "SSQL").toString(), c.finish ? "KC.[MC],KC.[RQ]" : "KC.[MC]");
        // Only the layout is taken over from "样板"; the title stays that of the report itself.
        EXPECT_EQ(listed->Report()->title(), "销售表");
        EXPECT_EQ(listed->Report()->toText().contains("名称框"), c.finish) << "the cloned layout";
        if (!c.finish) {
            EXPECT_EQ(listed->rSql(), listedQuery);
        }
    }
}

// "新增报表" from start to end as a designer works it: the name typed, "下一步" clicked through the
// pages, the saved query and the template to copy chosen in their lists with the mouse and the arrow
// keys, two filter inputs, and "完成" pressed with the Space key: the report's row is in the
// database and the report is listed. A second one given up with "取消" on its last page leaves no row.
TEST_P(ReportSetupTest, ANewReportClickedThroughIsStoredAndOneCancelledIsNot)
{
    savedQuery("库存查询");
    storedReport("样板");
    const qint32 listed = gReports->Count();
    // Counts report rows only, which are of kind '12'; saved queries share the table under kind
    // '11'.
    const auto rowsNamed = [this](const QString &name) {
        return scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SType = '12' AND SName = '" + name + "'").toInt();
    };

    Frm_Report_Setup *w = newWizard(false);
    // Asserted, as are the steps after it, because every page depends on the one before: a missed
    // click would make the later failures misleading.
    ASSERT_TRUE(typeInto(w->Txt_SelName, "库存报表"));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Page(), 2);
    ASSERT_TRUE(chooseComboText(w->ImgSelList, "库存查询"));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Page(), 3);
    ASSERT_TRUE(chooseComboText(w->ImgReportList, "样板"));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Page(), 4);
    ASSERT_TRUE(chooseComboText(w->ImgCom_Input[0], "名称"));
    ASSERT_TRUE(chooseComboText(w->ImgCom_Input[1], "日期"));
    ASSERT_TRUE(pressKey(w->QvBut_Find, Qt::Key_Space));

    ASSERT_EQ(rowsNamed("库存报表"), 1);
    // Exactly one row was asserted above, so this lookup by name is unambiguous.
    const qint32 id = scalar("SELECT Sel_XH FROM TSysDBSelect WHERE SType = '12' AND SName = '库存报表'").toInt();
    EXPECT_EQ(column(id, "SMainTable").toString(), "KC");
    EXPECT_EQ(column(id, "SSQL").toString(), "KC.[MC],KC.[RQ]");
    EXPECT_EQ(column(id, "SSelInput").toString(), "KC.MC,KC.RQ");
    EXPECT_EQ(gReports->Count(), listed + 1);
    ASSERT_NE(gReports->Item("R" + QString::number(id)), nullptr);
    EXPECT_EQ(gReports->Item("R" + QString::number(id))->rName, "库存报表");

    w = newWizard(false);
    ASSERT_TRUE(typeInto(w->Txt_SelName, "不存"));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_TRUE(chooseComboText(w->ImgSelList, "库存查询"));
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    // Page 3 is passed without a template this time, since only the cancelling matters here.
    ASSERT_TRUE(clickWidget(w->QvBut_next));
    ASSERT_EQ(w->Page(), 4);
    ASSERT_TRUE(chooseComboText(w->ImgCom_Input[0], "名称"));
    // 取消 asks about what the pages hold; 否 stores nothing.
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    ASSERT_TRUE(clickWidget(w->QvBut_cancel));
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowsNamed("不存"), 0);
    EXPECT_EQ(gReports->Count(), listed + 1);
}

TEST_P(ReportSetupTest, Screenshot)
{
    Frm_Report_Setup *w = newReportOnLastPage("库存报表");
    chooseKey(w->ImgCom_Input[0], "MC");
    // The last list touched decides which value panel shows: a date field brings up Pic_Date and a
    // text field Pic_Field.
    chooseKey(w->ImgCom_Input[1], "RQ");
    EXPECT_TRUE(w->Pic_Date->isVisibleTo(w));
    EXPECT_FALSE(w->Pic_Field->isVisibleTo(w));
    chooseKey(w->ImgCom_Input[0], "MC");
    EXPECT_TRUE(w->Pic_Field->isVisibleTo(w));
    EXPECT_EQ(w->Lab_Caption->text(), "名称");
    QStringList values = itemTexts(w->CMBList);
    values.sort();
    // KC holds three rows, 乙, 甲 and 乙, so each name is offered once. They are sorted first because
    // the order of the list is not what is checked.
    EXPECT_EQ(values, QStringList({"乙", "甲"}));
    EXPECT_EQ(w->Pic_Field->y(), w->ImgCom_Input[0]->y() - tw(50));
    EXPECT_TRUE(saveScreenshot(w, "Frm_Report_Setup"));
    cancel(w);
}

// TEST_P cases do not run until they are instantiated; this gives the fixture its engines.
KORVANE_INSTANTIATE_ON_ENGINES(ReportSetupTest);

#include "ReportSetupTest.moc"
