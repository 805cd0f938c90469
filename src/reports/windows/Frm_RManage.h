#pragma once

// The report layout editor "报表布局": attaches reports to ledgers and saved queries. For the chosen
// ledger or query it shows and saves the list, record and right-click reports, their display names,
// how the record report prints and its formula text, carrying the stored condition through
// unchanged. A second mode of the tree lists the start-page menus and offers nothing further. Modal.

#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class KeyedTree;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class QvOption;
class ReportIni_Cls;
class SysButtons;

class Frm_RManage : public QDialog
{
    Q_OBJECT
public:
    static constexpr int CmdSave = 51;

    explicit Frm_RManage(QWidget *parent = nullptr);
    ~Frm_RManage() override;

    // Runs a command of the button strip: 51 saves the chosen ledger's or query's settings.
    void actionRun(int command);
    // A ledger node (kind 9) or a saved-query node (kinds 6, 10 and 11).
    void AddNode(const QString &key, const QString &text, int kind);
    void QvBut_Data_Click();
    void QvBut_Menu_Click();
    void QvBut_Action_Click();
    void QvBut_ActionClose_Click();
    // The selected node's settings shown (a ledger or a query), or the inputs disabled.
    void TreeV_NodeClick();

    // "D" while the tree shows ledgers and queries, "M" while it shows menus.
    QString ModeMark() const;
    bool InputsEnabled() const;
    std::shared_ptr<ReportIni_Cls> Settings() const { return m_settings; }

    QWidget *PicScroll = nullptr;
    QList<QvButton *> QvBut_Scroll;
    QWidget *Pic1 = nullptr;
    QvButton *QvBut_Data = nullptr;
    QvButton *QvBut_Menu = nullptr;
    QTreeWidget *TreeV = nullptr;
    QWidget *PicR = nullptr;
    QFrame *Spe1 = nullptr;
    std::array<QGroupBox *, 3> PicGroup{};
    std::array<QComboBox *, 3> ImgReports{};
    std::array<QFrame *, 3> Le{};
    QLineEdit *Txt_MName = nullptr;
    QLineEdit *Txt_SubName = nullptr;
    QLineEdit *Txt_MRight = nullptr;
    QvOption *QvOpt_Q = nullptr;
    QvOption *QvOpt_A = nullptr;
    QvButton *QvBut_Rale = nullptr;
    QvButton *QvBut_Action = nullptr;
    QTextEdit *Txt_Action = nullptr;
    QvButton *QvBut_ActionClose = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildScrollStrip();
    void ShowDataTree();
    void ShowMenuTree();
    void FillReportLists();
    void EnableInputs(bool enabled);
    void ShowSettings();
    void SaveSettings();
    QLineEdit *NameBox(int group) const;

    std::unique_ptr<KeyedTree> m_nodes;
    std::shared_ptr<SysButtons> m_buttons;
    std::shared_ptr<ReportIni_Cls> m_settings;
};
