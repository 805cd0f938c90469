#pragma once

// The form entry window over a stored form "入库单" (GUID GE1) of two data sets: USE1查询 on 物品
// (the main one, read at start) and USE2查询 on 客户. Main cells: R1C1 物品 名称, R4C1 物品 金额 and
// R2C1 客户 名称; an unlocked range on row 1, columns 2 to 3. Areas: rows 5 to 6 without data set
// (selection cell R3C2), and USE2's records in three fixed two-row blocks from row 10 (selection
// cell R12C3) with 客户 名称 at R11C2 and a button cell at R11C4. The window is a stand-in that
// records the calls to the members the window's later parts fill and the button commands, and gives
// the output strip the buttons of the functions 55 and 56.

#include "query/QueryTablesTest.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "forms/entry/FormEntryWindows.h"
#include "forms/entry/Frm_GridDataEdit.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TTable_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DBRaleNodes.h"
#include "query/RemindSub_Cls.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QCloseEvent>

class GridDataEditStandIn : public Frm_GridDataEdit
{
public:
    using Frm_GridDataEdit::Frm_GridDataEdit;
    using Frm_GridDataEdit::OpenFormData;

    void BuildButtonStrips() override
    {
        calls << QStringLiteral("BuildButtonStrips");
        // The output strip as the strips part builds it: copies of element 0 with their function.
        for (int function : {55, 56}) {
            auto *button = new QvButton(this);
            button->setObjectName(QStringLiteral("QvBut_Out_%1").arg(QvBut_Out.size()));
            button->setProperty("Tag", QString::number(function));
            button->resize(QvBut_Out.constFirst()->size());
            QvBut_Out << button;
        }
    }
    void BuildScrollStrip() override
    {
        calls << QStringLiteral("BuildScrollStrip");
        if (changeWhileWriting.isValid()) // a change notice arriving while the window fills cells
            fpSpdGrid_Change(changeWhileWriting.col, changeWhileWriting.row);
        auto *button = new QvButton(PicScroll);
        button->setObjectName(QStringLiteral("QvBut_Scroll_1"));
        QvBut_Scroll << button;
    }
    void BuildFilterPanel() override { calls << QStringLiteral("BuildFilterPanel"); }
    void ArrangeFilterPanel() override { calls << QStringLiteral("ArrangeFilterPanel"); }
    void FillCertificateNumber(const QString &where) override { calls << "FillCertificateNumber:" + where; }

    void RunCellButtonCommand(const QString &key) override { calls << "RunCellButtonCommand:" + key; }

    QStringList calls;
    spread::SheetPos changeWhileWriting;
};

class FormEntryTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Update_TSysUIMode(), build.Updata_UIMode(), build.BuidTable_SysFieldProList(),
                           build.UpdateTable_TSysFieldProList(), build.BuildTable_Setting()})
            ASSERT_TRUE(built);
        const char *captions[] = {"物品", "客户"};
        int i = 0;
        for (const char *name : {"USE1", "USE2"}) {
            auto ledger = newKeyAndNameLedger(name, captions[i++]);
            ledger->Fields_().Add("JE", "金额", 0, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            if (typedColumns && i == 1) {
                ledger->Fields_().Add("RQ", "日期", -5, 0, false, QString(), false, true, false, false, QString(), 5,
                                      QString(), name);
                ledger->Fields_().Add("SL", "数量", -1, 0, false, QString(), false, true, false, false, QString(), 5,
                                      QString(), name);
            }
            ASSERT_TRUE(ledger->SaveFieldsToDB());
        }
        reloadCatalogues();
        messages = std::make_unique<TestMessageHandler>();
        MessageBoxService::clear();
        previousGrids = gUIGrids;
        user.uName = "admin";
    }

    void TearDown() override
    {
        m_windows.clear();
        gUIGrids = previousGrids;
        messages.reset();
        MessageBoxService::clear();
        QueryTablesTest::TearDown();
    }

    // Stores the form with the filter configuration given and reads the form list as the program
    // does.
    void storeForm(const QString &inputConfig = QString())
    {
        auto form = std::make_shared<UIGrid_Cls>();
        form->setName_(QStringLiteral("入库单"));
        form->FatherKey_ = QStringLiteral("GE1");
        form->Type_ = 1;
        form->State_ = UIGrid_Cls::StateNew;
        form->CreatDate_ = QDateTime(QDate(2024, 1, 2), QTime(9, 30));
        form->User_ = QStringLiteral("admin");
        form->InputConfig = inputConfig;
        for (const char *table : {"USE1", "USE2"}) {
            QString columns = QString(table) + ".MC, " + table + ".JE";
            if (typedColumns && keys.isEmpty())
                columns += ", USE1.RQ, USE1.SL";
            auto sel = RemindSub_Cls::make(0, table + QStringLiteral("查询"), QString(), columns,
                                           "admin", QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(),
                                           QString(table) + ".MC", QString(), qint16(keys.size() + 1), table,
                                           QString(), false, QString());
            sel->RemindID.clear();
            ASSERT_TRUE(sel->SavetoDBVSel(QStringLiteral("GE1"), false, true));
            keys << sel->RemindKey();
            auto rule = std::make_shared<DBRaleNode>();
            rule->setDBSelKey(sel->RemindKey());
            rule->ReadDBINStar = keys.size() == 1;
            form->DbRale().AddItem(rule);
        }
        for (const auto &[row, ref] : {std::pair{5, "R3C2"}, std::pair{10, "R12C3"}}) {
            auto area = std::make_shared<UIGridArea>();
            area->StarRow_ = row;
            area->StarCol_ = 1;
            area->EndRow_ = row + 1;
            area->EndCol_ = 4;
            area->EditUpdateAction_ = QString::fromLatin1(ref);
            if (row == 10) {
                area->BoundSelKey = keys[1];
                area->StaticModeRow = 3;
            }
            form->AddDBArea(area);
        }
        auto unlocked = std::make_shared<UIGridArea>();
        unlocked->StarRow_ = 1;
        unlocked->StarCol_ = 2;
        unlocked->EndRow_ = 1;
        unlocked->EndCol_ = 3;
        form->AddUnlock(unlocked);
        spread::SheetView sheet;
        sheet.sheet()->setMaxRows(20);
        sheet.sheet()->setMaxCols(8);
        sheet.sheet()->setText(2, 4, QStringLiteral("合计"));
        form->CellDBPros()->GetSetFieldProByPosName(1, 1, true, keys[0] + ".MC");
        form->CellDBPros()->GetSetFieldProByPosName(2, 1, true, keys[1] + ".MC");
        form->CellDBPros()->GetSetFieldProByPosName(4, 1, true, keys[0] + ".JE");
        form->CellDBPros()->GetSetFieldProByPosName(11, 2, true, keys[1] + ".MC");
        for (int row : {11, 13, 15}) // the fixed blocks are laid out in the design
            sheet.sheet()->setCellType(4, row, spread::CellType::Button);
        form->setGridObje(&sheet);
        ASSERT_TRUE(form->SaveDBModeConfig());
        formId = form->ID_();
        formKey = form->ID_str();
        gUIGrids = std::make_shared<UIGrids_Cls>();
        gUIGrids->ReadALL();
        ASSERT_TRUE(gUIGrids->HasItemByID(formKey));
    }

    // Binds one more cell of the stored form to the field and reads the form list again.
    void storeCell(int row, int col, const QString &fieldFullName)
    {
        const std::shared_ptr<UIGrid_Cls> form = gUIGrids->Item(formKey);
        form->CellDBPros()->GetSetFieldProByPosName(row, col, true, fieldFullName);
        ASSERT_TRUE(form->CellDBPros()->WriteFieldProToDB(false));
        gUIGrids = std::make_shared<UIGrids_Cls>();
        gUIGrids->ReadALL();
    }

    // The cell property of the form at the place.
    std::shared_ptr<TFieldUIProper> cellPro(int row, int col)
    {
        return gUIGrids->Item(formKey)->CellDBPros()->GetFieldProByColRow(col, row);
    }

    // Main records p1, p2, ... in USE1.
    void mainRecords(int count)
    {
        for (int i = 1; i <= count; ++i)
            exec(QStringLiteral("INSERT INTO USE1 (MC) VALUES ('p%1')").arg(i));
    }

    GridDataEditStandIn *newWindow()
    {
        m_windows.push_back(std::make_unique<GridDataEditStandIn>());
        return m_windows.back().get();
    }

    GridDataEditStandIn *openForm(const QString &where = QString(), qint16 level = 0)
    {
        GridDataEditStandIn *w = newWindow();
        EXPECT_TRUE(w->PubInitGrid(formKey, where, 0, level));
        w->show();
        return w;
    }

    // Opens and activates for the first time, as the opener's modal show does.
    GridDataEditStandIn *openFilled(const QString &where = QString())
    {
        GridDataEditStandIn *w = openForm(where);
        w->Form_Activate();
        return w;
    }

    // A click and a double click on the grid's cell (the sheet's numbering, from 1).
    static bool clickCell(Frm_GridDataEdit *w, int col, int row)
    {
        return clickItem(w->fpSpdGrid, w->fpSpdGrid->model()->index(row - 1, col - 1));
    }
    // The double click lands on a part of the cell that no panel covers (the attachment buttons
    // stand over the top of their cell once it was clicked).
    static bool doubleClickCell(Frm_GridDataEdit *w, int col, int row)
    {
        const QModelIndex index = w->fpSpdGrid->model()->index(row - 1, col - 1);
        w->fpSpdGrid->scrollTo(index);
        QWidget *viewport = w->fpSpdGrid->viewport();
        const QRect cell = w->fpSpdGrid->visualRect(index).intersected(viewport->rect());
        for (int y = cell.bottom() - 2; y > cell.top(); y -= 3) {
            for (int x = cell.right() - 2; x > cell.left(); x -= 3) {
                if (whyUnreachable(viewport, QPoint(x, y)).isEmpty())
                    return doubleClickAt(viewport, QPoint(x, y));
            }
        }
        ADD_FAILURE() << "no free part of the cell " << col << "," << row;
        return false;
    }

    // Closes the window as a person does with the window's close button: the window system sends
    // it a close request. A window left with unsaved changes asks first; with dropChanges that
    // question is expected and answered 否. Whether it closed.
    static bool closeWindow(Frm_GridDataEdit *w, bool dropChanges = false)
    {
        const qsizetype asked = MessageBoxService::requests().size();
        if (dropChanges)
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        QCloseEvent request;
        QApplication::sendEvent(w, &request);
        if (dropChanges) {
            EXPECT_EQ(MessageBoxService::requests().size(), asked + 1) << "no question on closing";
            if (MessageBoxService::requests().size() > asked) {
                EXPECT_EQ(MessageBoxService::requests().constLast().prompt, kCloseQuestion);
            }
        }
        return !w->isVisible();
    }

    static inline const QString kCloseQuestion =
        QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，返回继续修改请点击【取消】");

    // The user's edit of a cell: editing begins, the text changes, the sheet reports the change.
    static void edit(GridDataEditStandIn *w, int col, int row, const QString &text)
    {
        bool cancel = false;
        w->fpSpdGrid_BeforeEditMode(col, row, &cancel);
        ASSERT_FALSE(cancel);
        w->fpSpdGrid->sheet()->setText(col, row, text);
        w->fpSpdGrid_Change(col, row);
    }

    // The row units of a change unit as "mark:state(field=value ...)".
    static QStringList workText(const WorkUnit_Cls *work)
    {
        QStringList rows;
        if (!work)
            return rows;
        for (const std::shared_ptr<WorkUnit_Cls> &row : *work->SubUnits()) {
            QStringList fields;
            for (const std::shared_ptr<WorkUnit_Cls> &field : *row->SubUnits())
                fields << field->IndexKey + "=" + field->GetLastValue().toString();
            rows << QStringLiteral("%1:%2(%3)").arg(row->IndexKey).arg(row->WorkState).arg(fields.join(' '));
        }
        return rows;
    }

    static QString markOf(GridDataEditStandIn *w, int col, int row)
    {
        return PublicFunction_Bas::GetResetBookMarkPart(w->fpSpdGrid->sheet()->tag(col, row));
    }

    // Set by a fixture before SetUp: USE1 also has 日期 RQ (date and time) and 数量 SL (double),
    // both read by its data set.
    bool typedColumns = false;
    QStringList keys; // USE1查询's key, then USE2查询's
    QString formId;
    QString formKey;
    std::unique_ptr<TestMessageHandler> messages;
    std::shared_ptr<UIGrids_Cls> previousGrids;
    std::vector<std::unique_ptr<GridDataEditStandIn>> m_windows;
};
