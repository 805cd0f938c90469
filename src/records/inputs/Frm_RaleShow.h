#pragma once

// "数据显示关系设置": edits the script form of a data set's related-data rule (a script holding a
// related-condition line) in the script editor, and hands the script text back to the designer
// window that opened it through its member BackWhereStr.

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QPointer>

#include <memory>

class Command_Cls;
class DBRESets_Cls;
class Order_cls;
class QTreeWidget;
class QvButton;
class RunVar_cls;
class UC_EditOrder;

class Frm_RaleShow : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_RaleShow(QWidget *parent = nullptr);
    ~Frm_RaleShow() override;

    // Shows pOldOrder (an order the editor makes in place of a missing one goes back into
    // pOldOrder) with the variables of every field of the form's data sets; pMySelftKey names the
    // data set whose rule is edited. pFatherFrm receives the script through BackWhereStr. True.
    bool SetInitValue(DBRESets_Cls &pDatareset, std::shared_ptr<Order_cls> &pOldOrder, QObject *pFatherFrm,
                      const QString &pMySelftKey);
    // Takes the position's "SUBR" entry of the command positions (made in memory when missing, named
    // "刷新--网格") and shows the event tree's top node.
    Q_INVOKABLE void SetPos(const QString &pPosKey);

    void Qv_AddRale_Click();
    void Qv_Save_Click();
    void Qv_Del_Click();

    QString PosKey() const { return m_posKey; }
    std::shared_ptr<Command_Cls> PositionEntry() const { return m_entry; }

    UC_EditOrder *UC_Eoder = nullptr;
    QTreeWidget *TrV = nullptr;
    QTreeWidget *TrView = nullptr;
    QHash<int, QPixmap> ImgL; // pictures of the tree nodes by number
    QWidget *PicT = nullptr;
    QvButton *Qv_AddRale = nullptr;
    QvButton *Qv_Save = nullptr;
    QvButton *Qv_Del = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
public slots:
    // Closing releases the position entry, the command, the variables and the opener.
    void done(int result) override;

private:
    QString m_posKey;
    std::shared_ptr<Command_Cls> m_entry;
    std::shared_ptr<Command_Cls> m_command;
    std::shared_ptr<RunVar_cls> m_runVars;
    QPointer<QObject> m_opener;
};
