#pragma once

// The steps of the administrator's road through the whole program: an account made in 增加用户, its
// function and data rights set in 系统权限设置 (the condition built in 查询条件设置), the program
// started again and logged into with that account's name and password; and the views of what the
// restricted user then sees: the grid, the column chooser, an exported workbook, a printed PDF file,
// the menu bar. Every step is a person's input on the visible control.

#include "PrintRoadSteps.h"
#include "support/FileDialogAnswers.h"

#include "platform/excel/WorkbookReader.h"
#include "query/windows/ConditionText.h"
#include "query/windows/Frm_SelWhere.h"
#include "rights/CheckBoxArray.h"
#include "rights/windows/Frm_AttributeC.h"
#include "rights/windows/Frm_OSetRight.h"
#include "rights/windows/Frm_User.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

namespace adminroad {

// One row of the ledger 员工 as typed.
struct Staff
{
    QString name;
    QString department;
    QString pay; // as typed and as the grid shows a double
};

inline const QString kLedger = QStringLiteral("员工");
inline const QList<road::Column> kColumns = {
    {QStringLiteral("姓名"), -2}, {QStringLiteral("部门"), -2}, {QStringLiteral("工资"), -1}};
inline const QString kSales = QStringLiteral("销售部");
inline const QList<Staff> kStaff = {{QStringLiteral("张三"), kSales, QStringLiteral("5000.5")},
                                    {QStringLiteral("李四"), QStringLiteral("财务部"), QStringLiteral("6200.75")},
                                    {QStringLiteral("王五"), kSales, QStringLiteral("4800.25")},
                                    {QStringLiteral("赵六"), QStringLiteral("财务部"), QStringLiteral("7100.5")}};

inline const QString kAccount = QStringLiteral("li");
inline const QString kAccountPassword = QStringLiteral("Li-Pass-77");

// The rows of the department, or every row.
inline QList<Staff> staffOf(const QString &department = QString())
{
    QList<Staff> rows;
    for (const Staff &s : kStaff) {
        if (department.isEmpty() || s.department == department)
            rows << s;
    }
    return rows;
}

inline QStringList namesOf(const QList<Staff> &rows)
{
    QStringList names;
    for (const Staff &s : rows)
        names << s.name;
    names.sort();
    return names;
}

} // namespace adminroad

class AdminRoadSteps : public PrintRoadSteps
{
protected:
    using Staff = adminroad::Staff;

    // The administrator's part of the road, at the program's first start: the ledger 员工 made in the
    // wizard and its rows typed into the grid; the account li made in 增加用户 and given, in 系统权限设置,
    // the ledger to look at only, with 工资 hidden and the condition 部门 = 销售部 built in 查询条件设置.
    // The program is closed again; the ledger's table name is returned (empty when a step failed).
    QString setUpRestrictedAccount()
    {
        using namespace adminroad;
        MDIMain *main = startProgram(true);
        if (!main) {
            ADD_FAILURE() << "the program did not start";
            return {};
        }
        const QString table = makeLedger(main, kLedger, kColumns);
        if (table.isEmpty()) {
            stopProgram();
            return {};
        }
        const QStringList designBar =
            deskDesignButtons(qobject_cast<Frm_StartTwo *>(main->StartWindow("Frm_StartTwo")));
        EXPECT_TRUE(designBar.contains(QStringLiteral("流程设计"))) << designBar.join(",").toStdString();
        typeStaff(main);
        MessageBoxService::clear();
        addAccount(main, kAccount, kAccountPassword);
        if (Frm_OSetRight *rights = openRightsSetting(main)) {
            EXPECT_EQ(rights->windowTitle(), QStringLiteral("系统权限设置"));
            grantViewOnly(rights, kAccount, table);
            restrictData(rights, kAccount, table, QStringLiteral("工资"), QStringLiteral("部门"), kSales);
            pressKey(rights, Qt::Key_Escape);
            EXPECT_FALSE(rights->isVisible());
        }
        EXPECT_EQ(prompts(), QStringList()) << "no question, no error on the way";
        shot(main, QStringLiteral("AdminRoad-administrator"));
        stopProgram();
        return table;
    }

    // The program started and logged into with the account chosen in the login list and its password.
    MDIMain *startAs(const QString &account, const QString &password)
    {
        QTimer::singleShot(0, [=] {
            auto *login = qobject_cast<frmLogin *>(QApplication::activeModalWidget());
            if (!login) {
                ADD_FAILURE() << "no login window";
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            QComboBox *users = login->Imgcom_Users;
            int index = -1;
            for (int i = 0; i < users->count(); ++i) {
                const QString text = users->itemText(i);
                if (text == account || text.startsWith(account + QLatin1Char('[')))
                    index = i;
            }
            if (index < 0) {
                ADD_FAILURE() << "the login list lacks " << account.toStdString();
                clickWidget(login->QvButClose);
                return;
            }
            if (users->currentIndex() != index)
                chooseComboIndex(users, index);
            typeInto(login->Txt_Paw, password);
            clickWidget(login->QvButLogin);
        });
        return runProgram();
    }

    // The rows typed into the new ledger's grid with its 增加行 and stored with its 保存.
    void typeStaff(MDIMain *main)
    {
        Frm_Grid *window = openFromStartPage(main, adminroad::kLedger);
        ASSERT_TRUE(window);
        makeButtons(window, {{QStringLiteral("保存"), QStringLiteral("保存")},
                             {QStringLiteral("增加行"), QStringLiteral("增加行")}});
        for (const Staff &s : adminroad::kStaff) {
            ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, QStringLiteral("增加行")));
            const int row = window->fpSpd_Grid->activeRow();
            typeCell(window, row, QStringLiteral("姓名"), s.name);
            typeCell(window, row, QStringLiteral("部门"), s.department);
            typeCell(window, row, QStringLiteral("工资"), s.pay);
        }
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        RecordWindowClicks::clickBarButton(window, QStringLiteral("保存"));
        QCoreApplication::processEvents();
        closeTab(main, window);
    }

    // 用户管理 ▸ 增加用户: the account's name and password typed, 应用.
    static void addAccount(MDIMain *main, const QString &name, const QString &password)
    {
        answerModalWhenShown<Frm_User>([=](Frm_User *account) {
            typeInto(account->TetName, name);
            typeInto(account->TetPassword, password);
            clickWidget(account->QvBut_Appl);
            if (account->isVisible()) {
                ADD_FAILURE() << "the account window stayed open";
                clickWidget(account->QvBut_Close);
            }
        });
        chooseFromMenuBar(main, {QStringLiteral("用户管理"), QStringLiteral("增加用户")});
        QCoreApplication::processEvents();
    }

    // 用户管理 ▸ 用户\角色权限设置: the rights setting window, shown beside the main window.
    static Frm_OSetRight *openRightsSetting(MDIMain *main)
    {
        chooseFromMenuBar(main, {QStringLiteral("用户管理"), QStringLiteral("用户\\角色权限设置")});
        QCoreApplication::processEvents();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *w = qobject_cast<Frm_OSetRight *>(top); w && w->isVisible())
                return w;
        }
        ADD_FAILURE() << "no rights setting window";
        return nullptr;
    }

    static void choose(QTreeWidget *tree, QTreeWidgetItem *node, const char *what)
    {
        if (!node) {
            ADD_FAILURE() << "not in the tree: " << what;
            return;
        }
        clickItem(tree, tree->indexFromItem(node));
    }

    // The holder, the class (1 function rights, 2 data rights) and the ledger in the 台帐 list.
    static void chooseLedgerRight(Frm_OSetRight *w, const QString &account, int rightClass, const QString &table)
    {
        choose(w->TVRoleSR, w->UserNode(account), "the account");
        choose(w->TVDataControlSR, w->TVDataControlSR->topLevelItem(rightClass - 1), "the class");
        choose(w->TVRightsListSR, w->RightsEntry(QStringLiteral("FirstTable")), "the ledger list");
        choose(w->TVRightsListSR, w->RightsEntry(table), "the ledger");
    }

    // The right pane's box captioned so.
    static QCheckBox *boxOf(Frm_OSetRight *w, const QString &caption)
    {
        for (int i = 0; i < w->CheRightSR->Count(); ++i) {
            if (w->CheRightSR->Visible(i) && w->CheRightSR->Caption(i) == caption)
                return w->CheRightSR->box(i);
        }
        ADD_FAILURE() << "no box " << caption.toStdString();
        return nullptr;
    }

    // Function rights: the ledger, 查看 only; saved.
    static void grantViewOnly(Frm_OSetRight *w, const QString &account, const QString &table)
    {
        chooseLedgerRight(w, account, Frm_OSetRight::RightClassControl, table);
        tickCheckBox(boxOf(w, QStringLiteral("查看")), true);
        clickWidget(w->QvButSaveSR);
    }

    // Data rights: the field's box cleared (hidden from him) and the condition `field` = `value` built
    // in the condition builder; saved.
    static void restrictData(Frm_OSetRight *w, const QString &account, const QString &table,
                             const QString &hidden, const QString &field, const QString &value)
    {
        chooseLedgerRight(w, account, Frm_OSetRight::RightClassData, table);
        tickCheckBox(boxOf(w, hidden), false);
        answerModalWhenShown<Frm_SelWhere>([=](Frm_SelWhere *builder) {
            EXPECT_EQ(builder->windowTitle(), QStringLiteral("查询条件设置"));
            chooseComboText(builder->cbo_Field[0], field);
            chooseComboText(builder->cbo_Con[0], conditiontext::kOpEqual);
            QComboBox *values = builder->cbo_SearchValue[0];
            dropDownList(values);
            chooseComboText(values, value);
            clickWidget(builder->QvButFind);
        });
        clickWidget(w->QvButSetConditionSR);
        clickWidget(w->QvButSaveSR);
    }

    // Every text of the grid's sheet, hidden columns and headers too.
    static QStringList sheetTexts(Frm_Grid *window)
    {
        QStringList texts;
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int row = 0; row <= sheet->maxRows(); ++row) {
            for (int col = 1; col <= sheet->maxCols(); ++col)
                texts << sheet->text(col, row);
        }
        return texts;
    }

    // The names the grid shows, sorted.
    static QStringList shownNames(Frm_Grid *window)
    {
        QStringList names;
        for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row)
            names << cellText(window, row, QStringLiteral("姓名"));
        names.sort();
        return names;
    }

    // 选择栏目: every text its two trees offer; closed with Escape.
    static QStringList chooserTexts(Frm_Grid *window)
    {
        QStringList texts;
        RecordWindowClicks::runCommand(window, 54);
        QCoreApplication::processEvents();
        auto *chooser = qobject_cast<QDialog *>(QApplication::activeWindow());
        if (!chooser || chooser->objectName() != QStringLiteral("Frm_ShowHidtField")) {
            ADD_FAILURE() << "no column chooser";
            return texts;
        }
        for (QTreeWidget *tree : chooser->findChildren<QTreeWidget *>()) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                texts << (*it)->text(0);
        }
        pressKey(chooser, Qt::Key_Escape);
        return texts;
    }

    // 导出到文件 answered with the file typed into the save dialog, 否 to looking at it; the workbook's
    // cells, row by row, each row's texts joined by "|".
    QStringList exportedRows(Frm_Grid *window, const QString &path)
    {
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        filedialogs::answerFileDialog(path);
        RecordWindowClicks::runCommand(window, 58);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts(),
                  QStringList{QStringLiteral("文件已经导出到[") + path + QStringLiteral("].\r\n是否查看？")});
        excel::WorkbookReader reader;
        excel::SheetData sheet;
        if (!reader.open(path) || !reader.readSheet(0, &sheet)) {
            ADD_FAILURE() << "no workbook " << path.toStdString();
            return {};
        }
        QStringList rows;
        for (int r = 0; r < sheet.rowCount(); ++r) {
            QStringList cells;
            for (const QVariant &cell : sheet.rows.value(r))
                cells << cell.toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The captions of the record window's button bar.
    static QStringList barCaptions(Frm_Grid *window)
    {
        QStringList captions;
        xtp::CommandBar *bar = FrmGridTestAccess::buttonBar(window);
        auto *toolBar = bar ? qobject_cast<QToolBar *>(bar->widget()) : nullptr;
        for (QAction *action : toolBar ? toolBar->actions() : QList<QAction *>()) {
            if (action->isVisible())
                captions << RecordWindowClicks::withoutAmpersand(action->text());
        }
        return captions;
    }

    // The captions of the flow desktop's design buttons that show, once the desktop is in front.
    static QStringList deskDesignButtons(Frm_StartTwo *desk)
    {
        QStringList captions;
        if (!desk) {
            ADD_FAILURE() << "no flow desktop";
            return captions;
        }
        desk->Form_Activate();
        for (QvButton *button : desk->QvBon_ViewChange) {
            if (button->isVisible())
                captions << button->Caption();
        }
        if (desk->QvBackPic && desk->QvBackPic->isVisible())
            captions << desk->QvBackPic->Caption();
        return captions;
    }

    // The icon of the function on the flow desktop, right-clicked: the items of its menu kept in
    // `items`, and 属性 chosen; the properties window it opens.
    static Frm_AttributeC *openPropertiesFromIcon(Frm_StartTwo *desk, const QString &caption, QStringList *items)
    {
        QWidget *icon = nullptr;
        for (int n = 1; n < desk->Pic_Sub.size(); ++n) {
            if (!desk->Pic_Sub[n]->isHidden() && desk->Lab_Exp[n]->text() == caption)
                icon = desk->Pic_Sub[n];
        }
        if (!icon || !clickWidget(icon, Qt::RightButton)) {
            ADD_FAILURE() << "no icon for " << caption.toStdString();
            return nullptr;
        }
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no menu on the icon";
            return nullptr;
        }
        for (QAction *action : menu->actions())
            *items << action->text();
        chooseMenuItem(menu, QStringLiteral("属性"));
        QCoreApplication::processEvents();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *w = qobject_cast<Frm_AttributeC *>(top); w && w->isVisible())
                return w;
        }
        ADD_FAILURE() << "no properties window";
        return nullptr;
    }

    static QStringList menuBarTexts(MDIMain *main)
    {
        QStringList texts;
        for (QAction *action : main->menuBar()->actions())
            texts << action->text().remove(QLatin1Char('&'));
        return texts;
    }

    // The statement's rows on a connection of the test, each row's columns joined by "|".
    QStringList storedRows(const QString &sql)
    {
        QStringList rows;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute(sql); !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                values << rs->Field(i).Value().toString();
            rows << values.join(QLatin1Char('|'));
        }
        reader->Close();
        return rows;
    }
    QStringList sortedRows(const QString &sql)
    {
        QStringList rows = storedRows(sql);
        rows.sort();
        return rows;
    }
};
