#pragma once

// The rights setting window on a database of the test's engine: the account, rights and role tables,
// the organisation tables, a ledger 物品 (USE1: 名称 MC, 数量 SL, 日期 RQ) and a saved query 5 over it.
// The signed-in user is the super user unless a test signs in otherwise; the condition builder is a
// stand-in made by name that records what it was given and hands back a preset condition.

#include "organisation/OrganisationTables.h"
#include "support/globals/AccountTables.h"

#include "base/Globals.h"
#include "core/CallByName.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "controls/QvButton.h"
#include "rights/CheckBoxArray.h"
#include "rights/UserKey.h"
#include "rights/windows/Frm_OSetRight.h"
#include "rights/windows/RightsWindows.h"
#include "widgets/WindowRegistry.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "TreeInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include <memory>

// The condition builder as the rights window sees it.
class SelWhereStandIn : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject *FarthForm READ FarthForm WRITE setFarthForm)

public:
    using QDialog::QDialog;
    QObject *FarthForm() const { return m_farthForm; }
    void setFarthForm(QObject *form) { m_farthForm = form; }
    Q_INVOKABLE void SetMode2(const QString &table, const QString &condition)
    {
        calls << "SetMode2|" + table + "|" + condition;
    }
    int exec() override
    {
        calls << (m_farthForm ? QStringLiteral("exec with opener") : QStringLiteral("exec without opener"));
        if (!answer.isEmpty())
            CallByName(m_farthForm, "BackWhereValue", {answer});
        return Accepted;
    }

    static inline QStringList calls;
    static inline QString answer;

private:
    QObject *m_farthForm = nullptr;
};

class SetRightTest : public OrganisationTest
{
protected:
    void SetUp() override
    {
        OrganisationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString text = QStringLiteral(" VarWChar(255) COLLATE NOCASE");
        exec(kUserAccountTable);
        exec(QStringLiteral("CREATE TABLE TSysUserRights (URs_XH INTEGER PRIMARY KEY AUTOINCREMENT, URs_UserName%1, "
                            "URs_RightsKey%1, URs_RightsName%1, URs_RightsLevel Double, URs_RightsSQLTxt%1, "
                            "URs_RightsSQLWhere%1, URs_RightsTypeData Integer, URs_RightsTypeSelf Integer, "
                            "URs_RightsSQLUser%1, URs_RightsSQLSort%1, URs_RightsSQLRela%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysUserRoles (UR_XH INTEGER PRIMARY KEY AUTOINCREMENT, UR_UserName%1, "
                            "UR_RoleKey%1)")
                 .arg(text));
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        addLedger("USE1", "物品", {{"MC", "名称"}, {"SL", "数量"}, {"RQ", "日期"}});
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindID = "5";
        query->RemindName = "物品查询";
        query->rMainTable = "USE1";
        gReminds->AddItem(query);
        user.uName = "admin";
        MessageBoxService::clear();
        rightswindows::RegisterWindows();
        WindowRegistry::SetGate({});
        WindowRegistry::Register("Frm_SelWhere", [](QWidget *parent) { return new SelWhereStandIn(parent); });
        SelWhereStandIn::calls.clear();
        SelWhereStandIn::answer.clear();
    }

    void TearDown() override
    {
        windows.clear();
        MessageBoxService::clear();
        OrganisationTest::TearDown();
    }

    void addLedger(const QString &name, const QString &caption, const QList<std::pair<QString, QString>> &columns)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(caption);
        for (const auto &[column, title] : columns)
            table->Fields_().Add(column, title, -2, 0, false, QString(), false, true, false, false, QString(), 1,
                                 QString(), name);
        gDBBase->UserTable->AddItem(table);
    }

    void addUser(const QString &name) { exec("INSERT INTO TSysUser (UserName) VALUES (" + literal(name) + ")"); }
    // Signs in as the user, who holds the control right of the key (none when empty).
    void signInAs(const QString &name, const QString &right = QString())
    {
        user.uName = name;
        if (!right.isEmpty())
            addUserRight(name, right, 15, 1, 3);
        user.CU_UserRights.reset();
        user.CU_UserRefuseRights.reset();
        user.CU_UserRoles.reset();
    }

    // A window of mode 0 opened as command 121 opens it.
    Frm_OSetRight *openWindow()
    {
        auto *window = qobject_cast<Frm_OSetRight *>(WindowRegistry::Create("Frm_OSetRight"));
        EXPECT_NE(window, nullptr);
        windows.emplace_back(window);
        window->show();
        return window;
    }
    // A window of mode 3 on the chart node, opened as the chart opens it (shown without waiting).
    Frm_OSetRight *openOnNode(SysButton *node)
    {
        auto *window = qobject_cast<Frm_OSetRight *>(WindowRegistry::Create("Frm_OSetRight"));
        windows.emplace_back(window);
        window->SetOrgButton(node);
        window->SetShowMode(3);
        window->show();
        return window;
    }

    static void choose(QTreeWidget *tree, QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        clickItem(tree, tree->indexFromItem(node));
    }
    static void chooseUser(Frm_OSetRight *w, const QString &name) { choose(w->TVRoleSR, w->UserNode(name)); }
    static void chooseRole(Frm_OSetRight *w, const QString &key) { choose(w->TVRoleSR, w->RoleNode(key)); }
    static void chooseClass(Frm_OSetRight *w, int tag)
    {
        choose(w->TVDataControlSR, w->TVDataControlSR->topLevelItem(tag - 1));
    }
    static void chooseEntry(Frm_OSetRight *w, const QString &key) { choose(w->TVRightsListSR, w->RightsEntry(key)); }
    // The ledger USE1 chosen in the data list.
    static void chooseLedger(Frm_OSetRight *w)
    {
        chooseClass(w, 2);
        chooseEntry(w, "FirstTable");
        chooseEntry(w, "USE1");
    }
    // A right of the function list (a catalogue key, or an item of a list root that is opened first).
    static void chooseFunction(Frm_OSetRight *w, const QString &root, const QString &key)
    {
        chooseClass(w, 1);
        if (!root.isEmpty())
            chooseEntry(w, root);
        chooseEntry(w, key);
    }

    static void clickBox(Frm_OSetRight *w, int index) { clickWidget(w->CheRightSR->box(index)); }
    static void save(Frm_OSetRight *w) { clickWidget(w->QvButSaveSR); }

    // A click on the check box of the list entry (which, as any click on it, chooses it too).
    static void tickEntry(Frm_OSetRight *w, const QString &key)
    {
        QTreeWidgetItem *entry = w->RightsEntry(key);
        ASSERT_NE(entry, nullptr) << key.toStdString();
        clickCheckOf(w->TVRightsListSR, entry);
    }

    // The right button over the holder tree: on the node, or below the nodes when none is given.
    static void rightClickHolders(Frm_OSetRight *w, QTreeWidgetItem *node = nullptr)
    {
        QTreeWidget *tree = w->TVRoleSR;
        if (node) {
            clickItem(tree, tree->indexFromItem(node), Qt::RightButton);
            return;
        }
        clickAt(tree->viewport(), QPoint(tree->viewport()->width() / 2, tree->viewport()->height() - 3), Qt::RightButton);
    }
    // The item of the holder tree's popup menu, once it is open.
    static void chooseInPopup(const QString &item)
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no popup menu is open";
            return;
        }
        chooseMenuItem(menu, item);
    }
    static void closePopup()
    {
        if (QWidget *menu = QApplication::activePopupWidget())
            pressKey(menu, Qt::Key_Escape);
    }

    // The shown boxes as "caption=value", in order.
    static QStringList shownBoxes(const Frm_OSetRight *w)
    {
        QStringList boxes;
        for (int i = 0; i < w->CheRightSR->Count(); ++i) {
            if (w->CheRightSR->Visible(i))
                boxes << w->CheRightSR->Caption(i) + "=" + QString::number(w->CheRightSR->Value(i));
        }
        return boxes;
    }

    static QStringList childTexts(const QTreeWidgetItem *node)
    {
        QStringList texts;
        for (int i = 0; node && i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
    static QStringList topTexts(const QTreeWidget *tree)
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts << tree->topLevelItem(i)->text(0);
        return texts;
    }

    QStringList boxPrompts() const
    {
        QStringList prompts;
        for (const MessageBoxService::Request &request : MessageBoxService::requests())
            prompts << request.prompt;
        return prompts;
    }
    QStringList noticeLines() const
    {
        QStringList lines;
        for (const TestMessageHandler::Tip &tip : messages->notices)
            lines << QString::number(tip.kind) + "|" + tip.title + "|" + tip.text;
        return lines;
    }

    // The stored rights rows as "owner|key|level|class|source|hidden".
    QStringList userRightRows()
    {
        return rows("SELECT URs_UserName, URs_RightsKey, URs_RightsLevel, URs_RightsTypeData, URs_RightsTypeSelf, "
                    "URs_RightsSQLTxt FROM TSysUserRights ORDER BY URs_XH");
    }
    QStringList roleRightRows()
    {
        return rows("SELECT RR_RoleKey, RR_RightsKey, RR_RightsLevel, RR_RightsTypeData, RR_RightsSQLTxt, "
                    "RR_RightsSQLWhere FROM TSysRoleRights ORDER BY RR_XH");
    }

    // The mouse moving over a widget, as the unsaved-changes question watches it.
    static void moveOver(QWidget *widget)
    {
        sendMouse(widget, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    }

    static void screenshot(QWidget *window, const QString &name)
    {
        EXPECT_TRUE(saveScreenshot(window, name));
    }

    std::vector<std::unique_ptr<Frm_OSetRight>> windows;
};
