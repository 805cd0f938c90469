#pragma once

// "功能修改": which functions one start-page main menu lists. Every stored view of a ledger, saved
// query, statistic and report is a node with a check box; the menu's functions are ticked. Saving
// writes the ticked numbers as the menu's function list and has the shown start area reload that
// menu; "清除无效的功能" tidies the function rows. One window serves every caller, modally.

#include "base/UnsavedChanges.h"
#include "rights/RightsGuardedDialog.h"
#include <QVariant>

#include <memory>

class KeyedTree;
class MenuSub_Cls;
class QLabel;
class QTreeWidget;
class QvButton;

class Frm_MenuFunSetting : public RightsGuardedDialog, public UnsavedWork
{
    Q_OBJECT

public:
    explicit Frm_MenuFunSetting(QWidget *parent = nullptr);
    ~Frm_MenuFunSetting() override;

    // Binds the window to the menu (a shared MenuSub_Cls) at its position among the main-menu
    // nodes, lists the functions with the menu's ticks and titles the window.
    Q_INVOKABLE void InitMenu(const QVariant &menu, qint32 index);

    void QvBut_Ok_Click();
    void QvBut_Clear_Click();

    std::shared_ptr<MenuSub_Cls> BoundMenu() const { return m_boundMenu; }
    qint16 BoundMenuIndex() const { return m_boundMenuIndex; }
    bool MarksApplied() const { return m_marksApplied; }

    QWidget *Picture1 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label7 = nullptr;
    QTreeWidget *TrVFun = nullptr;
    QvButton *QvBut_Clear = nullptr;
    QvButton *QvBut_Ok = nullptr;
    QvButton *QvBut_Colse = nullptr;

    void done(int result) override;
    // Ticks that differ from the menu's stored list: 是 runs 确定.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override { m_markedList = QString(); m_marksApplied = false; }
    // Only holders of the right to lay out start-page functions see the window, however it is
    // opened; anyone else is told why.

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FillFunctionTree();
    // Ticks the nodes of the bound menu's list once per binding (again when forced).
    void ApplyMarks(bool force);

    std::unique_ptr<KeyedTree> m_nodes;
    std::shared_ptr<MenuSub_Cls> m_boundMenu;
    qint16 m_boundMenuIndex = 0;
    bool m_marksApplied = false;
    QString m_markedList; // the ticks as the menu's list set them
};
