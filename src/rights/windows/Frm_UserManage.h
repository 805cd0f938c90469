#pragma once

// The personnel list: every user account, with commands to refresh the list and to change, add
// and delete an account. Adding and changing go through the account window, deleting straight to
// the rights engine.

#include "platform/xtp/ImageList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QvButton;
class SysButtons;

class Frm_UserManage : public QWidget
{
    Q_OBJECT

public:
    // The command ids of the bar.
    static constexpr int CommandAdd = 50;
    static constexpr int CommandModify = 51;
    static constexpr int CommandDelete = 52;
    static constexpr int CommandRefresh = 53;

    explicit Frm_UserManage(QWidget *parent = nullptr);
    ~Frm_UserManage() override;

    // Only user administrators see the list.
    void setVisible(bool visible) override;

    // The command of a button's tag; any other tag does nothing.
    void RunCommand(const QString &tag);
    // The list's item of the account (key "N" + name); null when it is not listed.
    QListWidgetItem *Item(const QString &name) const;
    // The edit of an item's label begins: the list gets its "名称" column once and small icons.
    void BeforeLabelEdit();

    // Named controls.
    QWidget *Pic_ = nullptr;
    QGroupBox *Fr1 = nullptr;
    QListWidget *LV = nullptr;
    QWidget *PicButtom = nullptr;
    QList<QvButton *> QvBut_Option;
    xtp::ImageList ImageSmallIco;
    // The list's column headers: keys and texts, in order.
    QStringList ColumnKeys;
    QStringList ColumnTexts;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillList();
    void buildBar();
    void layoutBar();
    void layoutControls();

    std::unique_ptr<SysButtons> m_commands;
    bool m_loaded = false;
};
