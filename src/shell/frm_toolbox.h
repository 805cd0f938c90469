#pragma once

// The function tree pane of interface mode 1: a task panel with one group per main menu (and the
// document group on the file database) holding the menu's functions as links. A click opens the
// function through the main window, a right click on a menu group opens the function chooser, and
// which groups are open is kept per user.

#include "platform/xtp/ImageList.h"

#include <QString>
#include <QWidget>

class QTimer;

namespace xtp {
class TaskPanel;
class TaskPanelElement;
class TaskPanelGroup;
class TaskPanelItem;
} // namespace xtp

class frm_toolbox : public QWidget
{
    Q_OBJECT

public:
    // The key of the user's row of open groups in TSysUserUIConfig.
    static const QString GroupStateKey;

    explicit frm_toolbox(QWidget *parent = nullptr);
    ~frm_toolbox() override;

    xtp::TaskPanel *TpMenu;
    xtp::ImageList ImageList1;
    QTimer *Timer1;

    qint16 GroupCount = 0;
    qint16 ExtraGroupCount = 0;
    QString GroupStateList;
    qint32 OpenedCount = 0;

    // Adds the group of the id (given as text) and caption, open as the stored states say.
    Q_INVOKABLE xtp::TaskPanelGroup *CreateToolboxGroup(const QString &SysMenuCount, const QString &Caption);
    // Adds a link to the group; a function the user has no right on (pPowB 0) is disabled unless
    // the user is the super user.
    Q_INVOKABLE void CreateToolboxItem(xtp::TaskPanelGroup *Group, qint16 tag_id, const QString &tag_name,
                                       const QString &Caption, qint16 IconIndex, qint32 pPowB);
    // Reads the functions of main menu `index` again and shows them in its group.
    Q_INVOKABLE void ReFalsh_subMenu(qint16 index);
    // Reads the main menus again and builds every group anew.
    Q_INVOKABLE void ReFalshMainMenu_toolbox();

    // The first build, run once by the timer.
    void Timer1_Timer();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenuGroups();
    void FillGroupItems(qint16 index);
    void OpenItemFunction(qint32 id, const QString &tag, qint32 groupId);
    void TpMenu_ItemClick(xtp::TaskPanelItem *item);
    void TpMenu_RClick(xtp::TaskPanelElement *element);
    void BuildAllGroups();
    void ReadGroupStates();
    void StoreGroupStates();

    bool m_statesStored = false;
};
