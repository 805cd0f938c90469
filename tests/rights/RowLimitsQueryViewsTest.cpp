// The saved query on 员工 that the administrator made, in the views that show its rows, for zhangsan
// restricted to 销售部 without 工资 (his own right or a role's, with or without a right of his own on
// the query) and for the administrator: its record window, the value lists of its filter panel, the
// fields of 查找过滤 and (the supervisor's tool) the condition builder, its export and print, the
// reminder on it, its grouped view and the counts of its rows. On both engines.

#include "rights/RestrictedStaffTest.h"

#include "records/grid/RecordWindowClicks.h"
#include "support/ModalAnswer.h"
#include "support/PdfReadBack.h"
#include "support/WidgetEvents.h"

#include "controls/QvButton.h"
#include "platform/ado/ReadScope.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/QueryWindows.h"
#include "records/RecordsWindows.h"
#include "records/dialogs/Frm_FindRecord.h"
#include "records/grid/Frm_Grid.h"
#include "records/grid/Frm_GridSetup.h"
#include "rights/windows/Frm_AGeneral.h"
#include "rights/windows/Frm_AttributeC.h"
#include "rights/windows/RightsWindows.h"
#include "shell/frm_RemindAction.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/WindowRegistry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace {

class RowLimitsQueryViewsTest : public RestrictedStaffTest
{
protected:
    // Who looks, and how zhangsan's rights are held.
    struct Viewer
    {
        const char *name;
        bool admin;
        Holder holder;
        bool queryRight; // zhangsan's own 查看 and data right (nothing hidden, no condition) on the query
    };
    static inline const Viewer kViewers[] = {
        {"zhangsan, own right", false, Holder::Own, false},
        {"zhangsan, own right and a right on the query", false, Holder::Own, true},
        {"zhangsan, role right", false, Holder::Role, false},
        {"zhangsan, role right and a right on the query", false, Holder::Role, true},
        {"the administrator", true, Holder::Own, false},
    };

    void SetUp() override
    {
        RestrictedStaffTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MessageBoxService::clear();
        querywindows::RegisterWindows();
        records::RegisterWindows();
        rightswindows::RegisterWindows();
        WindowRegistry::SetGate({});
        number = storeQuery("员工查询", QString());
    }

    // A saved query of every field of 员工 that the administrator made, with a reminder, grouped
    // by the fields given; answers its number.
    QString storeQuery(const QString &name, const QString &groups)
    {
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindName = name;
        query->RSQLTxt = "USE7.[XM],USE7.[BM],USE7.[GZ],USE7.[RZ]";
        query->rMainTable = "USE7";
        query->RSQlUser = "admin";
        query->InputField = "USE7.XM,USE7.BM,USE7.GZ";
        query->RInfo = "今天有[个数]笔";
        query->rApply = groups.isEmpty() ? -1 : 0;
        query->GroupStr = groups;
        EXPECT_TRUE(query->SavetoDB());
        gReminds->AddItem(query);
        return query->RemindID;
    }

    void TearDown() override
    {
        m_windows.clear();
        MessageBoxService::clear();
        WindowRegistry::Clear();
        RestrictedStaffTest::TearDown();
    }

    // The viewer's rights stored afresh and the viewer signed in.
    void signIn(const Viewer &viewer)
    {
        signInAsAdmin();
        exec("DELETE FROM TSysUserRights");
        exec("DELETE FROM TSysRoleRights");
        restrictZhangsan(viewer.holder);
        if (viewer.queryRight) {
            storeDataRight(Holder::Own, "Sel" + number, QString(), QString());
            storeViewRight(Holder::Own, "Sel" + number);
        }
        if (!viewer.admin)
            signInAsZhangsan();
    }

    static QStringList expectedNames(const Viewer &viewer) { return viewer.admin ? namesOf(nullptr) : salesNames(); }

    // The saved query's record window, as the program opens it, shown with its bars and filter
    // panel, its first page read and counted.
    Frm_Grid *openQueryWindow(const QString &which = QString())
    {
        const QString id = which.isEmpty() ? number : which;
        auto *window = new Frm_Grid;
        window->LetsfKey("查询,Sel" + id);
        QWidget *opened = window;
        // A window the opener could not set up is gone.
        if (!PublicFunction_Bas::OpenRemindGrid(id, opened, false)) {
            ADD_FAILURE() << "the saved query did not open";
            window = new Frm_Grid;
        }
        m_windows.emplace_back(window);
        RecordWindowClicks::showWithBars(window);
        QEvent activated(xtp::TabWorkspace::ChildActivatedEvent());
        QCoreApplication::sendEvent(window, &activated);
        window->waitForCount();
        QCoreApplication::processEvents();
        return window;
    }

    // The grid's column headers.
    static QStringList headers(Frm_Grid *window)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        QStringList texts;
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            if (!sheet->isColHidden(col))
                texts << sheet->text(col, 0);
        }
        return texts;
    }

    // The 姓名 of the grid's rows, sorted.
    static QStringList shownNames(Frm_Grid *window)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        QStringList names;
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            if (sheet->colDataField(col).compare("XM", Qt::CaseInsensitive) != 0)
                continue;
            for (int row = 1; row <= sheet->maxRows(); ++row)
                names << sheet->text(col, row);
        }
        names.sort();
        return names;
    }

    // The items of the list once dropped down as a person drops it, sorted.
    static QStringList droppedItems(QComboBox *list)
    {
        QStringList items;
        if (!list || !dropDownList(list)) {
            ADD_FAILURE() << "the list did not drop down";
            return items;
        }
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        items.sort();
        return items;
    }

    static QStringList itemsOf(const QComboBox *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }

    // What the database holds of the departments, read whole.
    QStringList storedDepartments(bool admin)
    {
        ado::WholeTableReads whole;
        QStringList values;
        for (ado::RecordsetPtr rs = open(admin ? QString("SELECT DISTINCT BM FROM USE7")
                                               : "SELECT DISTINCT BM FROM USE7 WHERE " + kCondition,
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        values.sort();
        return values;
    }

    QString number;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

// The record window: its rows, caption and columns; the filter panel's blocks and value lists; the
// fields of 查找过滤; the condition builder's fields and value lists.
TEST_P(RowLimitsQueryViewsTest, TheQueryWindowAndItsValueListsOfferOnlyHisRowsAndFields)
{
    for (const Viewer &viewer : kViewers) {
        SCOPED_TRACE(viewer.name);
        signIn(viewer);
        const QStringList names = expectedNames(viewer);
        const QStringList departments = storedDepartments(viewer.admin);
        Frm_Grid *window = openQueryWindow();

        EXPECT_EQ(shownNames(window), names);
        EXPECT_EQ(window->QvCopt->text(), QString("员工查询[%1]").arg(names.size()));
        EXPECT_EQ(headers(window).contains("工资"), viewer.admin) << headers(window).join(",").toStdString();
        EXPECT_TRUE(headers(window).contains("姓名")) << headers(window).join(",").toStdString();

        // The filter panel: a block for each input field he may see, its list his values only.
        QStringList captions;
        for (QLabel *caption : window->findChildren<QLabel *>(QRegularExpression("^Lab_Caption"))) {
            if (caption->isVisible())
                captions << caption->text();
        }
        EXPECT_EQ(captions, viewer.admin ? QStringList({"姓名", "部门", "工资"}) : QStringList({"姓名", "部门"}));
        QStringList noneAnd = departments;
        noneAnd.prepend("[无]");
        noneAnd.sort();
        QStringList noneAndNames = names;
        noneAndNames.prepend("[无]");
        noneAndNames.sort();
        for (QComboBox *list : window->CMBList) {
            if (!list->isVisible())
                continue;
            const QString tag = list->property("Tag").toString();
            SCOPED_TRACE(tag.toStdString());
            if (tag == "BM") {
                EXPECT_EQ(droppedItems(list), noneAnd);
            } else if (tag == "XM") {
                EXPECT_EQ(droppedItems(list), noneAndNames);
            } else {
                EXPECT_TRUE(viewer.admin) << "a list for " << tag.toStdString();
            }
        }

        // 查找过滤 offers the fields he may see.
        ASSERT_TRUE(RecordWindowClicks::runCommand(window, 55));
        auto *find = window->findChild<Frm_FindRecord *>();
        ASSERT_NE(find, nullptr);
        const QStringList findFields = itemsOf(find->cbo_Field[0]);
        EXPECT_TRUE(findFields.contains("姓名")) << findFields.join(",").toStdString();
        EXPECT_EQ(findFields.contains("工资"), viewer.admin) << findFields.join(",").toStdString();
        pressKey(find, Qt::Key_Escape);
        EXPECT_FALSE(find->isVisible());

        // 设置条件过滤, the supervisor's alone: the condition builder with its fields and value lists.
        if (viewer.admin) {
            QStringList fields;
            QStringList offeredDepartments;
            QStringList offeredNames;
            bool shown = false;
            answerModalWhenShown<Frm_SelWhere>([&](Frm_SelWhere *builder) {
                shown = true;
                fields = itemsOf(builder->cbo_Field[0]);
                if (chooseComboText(builder->cbo_Field[0], "部门"))
                    offeredDepartments = droppedItems(builder->cbo_SearchValue[0]);
                if (chooseComboText(builder->cbo_Field[0], "姓名"))
                    offeredNames = droppedItems(builder->cbo_SearchValue[0]);
                clickWidget(builder->QvButClose);
            });
            ASSERT_TRUE(RecordWindowClicks::runCommand(window, 140));
            EXPECT_TRUE(shown);
            EXPECT_TRUE(fields.contains("姓名")) << fields.join(",").toStdString();
            EXPECT_TRUE(fields.contains("工资")) << fields.join(",").toStdString();
            EXPECT_EQ(offeredDepartments, departments);
            EXPECT_EQ(offeredNames, names);
        }
        EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        m_windows.clear();
    }
}

// 导出到文件 and 打印 (into a PDF file when no printer is installed) hold his rows and fields only.
TEST_P(RowLimitsQueryViewsTest, ExportAndPrintHoldOnlyHisRowsAndFields)
{
    const bool printer = !QPrinterInfo::availablePrinterNames().isEmpty();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString answer;
    int filter = 1;
    const auto before = CommonDialogs::setSaveFileChooser([&](const CommonDialogs::SaveFileRequest &) {
        return CommonDialogs::FileChoice{answer, filter};
    });
    const auto restore = qScopeGuard([&before] { CommonDialogs::setSaveFileChooser(before); });
    int n = 0;
    for (const Viewer &viewer : kViewers) {
        SCOPED_TRACE(viewer.name);
        signIn(viewer);
        const QStringList names = expectedNames(viewer);
        Frm_Grid *window = openQueryWindow();

        // The export, as a workbook.
        answer = folder.filePath(QString("export%1.xlsx").arg(++n));
        filter = 1;
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo); // not opened afterwards
        ASSERT_TRUE(RecordWindowClicks::runCommand(window, 58));
        excel::WorkbookReader reader;
        excel::SheetData sheet;
        ASSERT_TRUE(reader.open(answer)) << reader.errorString().toStdString();
        ASSERT_TRUE(reader.readSheet(0, &sheet));
        ASSERT_EQ(sheet.rowCount(), names.size() + 1);
        const QVariantList header = sheet.rows.at(0);
        EXPECT_EQ(header.contains(QVariant("工资")), viewer.admin);
        const int nameCol = int(header.indexOf(QVariant("姓名")));
        ASSERT_GE(nameCol, 0);
        QStringList exported;
        for (int row = 1; row < sheet.rowCount(); ++row)
            exported << sheet.value(row, nameCol).toString();
        exported.sort();
        EXPECT_EQ(exported, names);

        // The print, from its preview.
        if (printer)
            continue;
        answer = folder.filePath(QString("print%1.pdf").arg(n));
        filter = 0;
        bool previewed = false;
        answerModalWhenShown<Frm_GridPrint>([&](Frm_GridPrint *preview) {
            previewed = true;
            for (QvButton *button : std::as_const(preview->QvBut_Option)) {
                if (button->isVisible() && button->Caption() == "打印") {
                    clickWidget(button);
                    break;
                }
            }
            for (QvButton *button : std::as_const(preview->QvBut_Option)) {
                if (button->isVisible() && button->Caption() == "关闭") {
                    clickWidget(button);
                    break;
                }
            }
            if (preview->isVisible())
                preview->reject();
        });
        ASSERT_TRUE(RecordWindowClicks::runCommand(window, 59));
        EXPECT_TRUE(previewed);
        const std::optional<PdfReadBack> back = readPdf(answer);
        ASSERT_TRUE(back) << "no PDF reading tools on this machine";
        const QString printed = back->pageTexts.join('\n');
        for (const QString &name : namesOf(nullptr))
            EXPECT_EQ(printed.contains(name), names.contains(name)) << name.toStdString();
        EXPECT_EQ(printed.contains("工资"), viewer.admin);
        m_windows.clear();
    }
}

// The counts he sees: the reminder on the query, the record count of the query's 常规 page and the
// counts of a field's data.
TEST_P(RowLimitsQueryViewsTest, TheCountsHeSeesCountOnlyHisRows)
{
    const QString groupedNumber = storeQuery("员工分组", "USE7.[BM],USE7.[GZ]");
    for (Viewer viewer : kViewers) {
        SCOPED_TRACE(viewer.name);
        signIn(viewer);
        // The reminder is his to see only with 查看 on the query.
        const bool reminded = viewer.admin || viewer.queryRight;
        const int count = int(expectedNames(viewer).size());

        auto pane = std::make_unique<frm_RemindAction>();
        pane->Runtimer->setInterval(std::chrono::hours(1));
        for (int tick = 0; tick < 10 && pane->Runtimer->isActive(); ++tick)
            QMetaObject::invokeMethod(pane->Runtimer, "timeout");
        EXPECT_FALSE(pane->Runtimer->isActive());
        const spread::SheetModel *info = pane->fpSpd_Info->sheet();
        QStringList blocks;
        for (int row = 1; row + 1 <= info->maxRows(); row += 3) {
            if (!info->text(2, row).isEmpty())
                blocks << info->text(2, row) + "|" + info->text(2, row + 1);
        }
        EXPECT_EQ(blocks, reminded ? QStringList{QString("员工查询|今天有%1笔").arg(count)} : QStringList());

        // The query's properties, 常规.
        auto *properties = new Frm_AttributeC;
        m_windows.emplace_back(properties);
        properties->setProperty("RightKeyAT", "查询,Sel" + number);
        properties->setProperty("ItemIndexAC", 0);
        properties->show();
        EXPECT_EQ(properties->GeneralPage()->LabDataCount->text(), QString("共有数据:【%1】条").arg(count));

        // The counts of the field's data (the input settings of a column, the supervisor's window).
        const std::shared_ptr<TField> name = gDBBase->UserTable->Item("USE7")->Fields_().Item("XM");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->GetDataInfo(false), QString("总数量【%1】其中空【0】").arg(count));

        // The grouped view of a query grouped by 部门 and 工资, its cards of group values and
        // counts: his department and its count, no group of the hidden field.
        Frm_Grid *grouped = openQueryWindow(groupedNumber);
        EXPECT_EQ(grouped->FormConfig()->ViewMode, FunForm_cls::ViewModeGrouped);
        const spread::SheetModel *sheet = grouped->fpSpd_Grid->sheet();
        QStringList cards;
        for (int row = 1; row <= sheet->maxRows(); ++row) {
            for (int col = 1; col <= sheet->maxCols(); ++col) {
                if (!sheet->isColHidden(col) && !sheet->text(col, row).isEmpty())
                    cards << sheet->text(col, row);
            }
        }
        EXPECT_TRUE(cards.contains("销售部")) << cards.join(",").toStdString();
        EXPECT_EQ(cards.contains("财务部"), viewer.admin) << cards.join(",").toStdString();
        EXPECT_EQ(cards.contains("工资"), viewer.admin) << cards.join(",").toStdString();
        if (!viewer.admin) {
            EXPECT_EQ(cards, QStringList({"部门", "销售部", "数量", QString::number(count)}));
        }
        EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        m_windows.clear();
    }
    ado::WholeTableReads whole;
    EXPECT_EQ(scalar("SELECT Count(*) FROM USE7").toInt(), int(std::size(kStaff)));
    EXPECT_EQ(scalar("SELECT Count(*) FROM USE7 WHERE " + QString(kCondition).remove('[').remove(']')).toInt(),
              int(salesNames().size()));
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RowLimitsQueryViewsTest);
