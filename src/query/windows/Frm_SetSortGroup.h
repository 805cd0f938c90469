#pragma once

// "多级筛选设置": designs the virtual classification fields of a ledger or a saved query. The upper
// part holds the tree of data sources and the tree of the chosen source's fields and virtual fields
// with a context menu (add, add beside, delete, rename, describe); the lower part edits the current
// virtual field: its content (a sub-select over a ledger), its relation to the data source and its
// conditions. Everything lives in gVMFieldCol / gVMFieldDriveCol and reaches TSysVMField on "保存".
// Modal; the record window opens it in add mode through SetStatic and reads HasAddVMFieldSG after.

#include "widgets/KeyedTree.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class Frm_SelWhere;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TTable_Cls;
class VMFieldCol;
class VMFieldDrive_cls;
class VMFieldItem_Cls;

namespace xtp {
class CommandBar;
class CommandBars;
} // namespace xtp

// The kind every node of the designer's trees carries as its tag, and that the items store as
// their own, parent and top kinds.
enum VMNodeKind : qint32 {
    VMNodeVirtualField = 1,
    VMNodeLedger = 2,
    VMNodeSavedQuery = 3,
    VMNodeRealField = 6,
};

class Frm_SetSortGroup : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool HasAddVMFieldSG READ HasAddVMFieldSG WRITE setHasAddVMFieldSG)
public:
    // The context menu's commands.
    enum Command { CmdAddChild = 400, CmdAddSibling = 401, CmdDelete = 402, CmdRename = 403, CmdInfo = 404 };
    // What the condition builder is opened for.
    enum class ConditionKind { None, Content, Data };

    explicit Frm_SetSortGroup(QWidget *parent = nullptr);
    ~Frm_SetSortGroup() override;

    // The node under which the next field is to hang and its data source, before the window shows.
    // A kind-3 source key holding "sel" (any case) is a record window's function key: "R" and the
    // text from its fourth character on. IsAddT opens in add mode.
    Q_INVOKABLE void SetStatic(const QString &fKeyT, const QString &fTextT, qint32 fTypeT, const QString &TopKeyT,
                               qint32 TopTypeT, bool IsAddT);
    bool HasAddVMFieldSG() const { return m_hasAdd; }
    void setHasAddVMFieldSG(bool value) { m_hasAdd = value; }

    // The window's opening; the first showing runs it when nobody did.
    void Form_Load();
    // A click on a node of the data-source tree, or on one of the field tree.
    void TVDataSSG_NodeClick(QTreeWidgetItem *node);
    void TVVMFields_NodeClick(QTreeWidgetItem *node);
    // The context menu's command.
    void ActionFunRun(int id);
    void PushButSave_Click();

    // The editor.
    void ComboTableList_Click();
    void ComboFields_Click();
    void ComboTableList3_Click();
    void ComboFields3_Click();
    void CheCondition_Click();
    void PushButSubSure_Click();
    void PushButton3_Click();
    void PBContentCondition_Click();
    void PBDataCondition_Click();

    QString DataSourceKey() const { return m_topKey; }
    std::shared_ptr<VMFieldDrive_cls> CurrentSource() const { return m_drive; }
    std::shared_ptr<VMFieldItem_Cls> CurrentItem() const { return m_item; }
    bool Unsaved() const { return m_unsaved; }
    KeyedTree &SourceNodes() { return *m_sources; }
    KeyedTree &FieldNodes() { return *m_fields; }
    xtp::CommandBar *PopupBar() const { return m_popup; }
    // The condition builder while it is open.
    Frm_SelWhere *WhereBuilder() const { return m_whereBuilder; }
    // The editor's state.
    QString ContentTable() const { return m_contentTable; }
    QString DisplayField() const { return m_displayField; }
    QString MainField() const { return m_mainField; }
    QString IndexField() const { return m_indexField; }
    QString PendingSubSelect() const { return m_pendingSub; }
    QString ConditionTable() const { return m_condTable; }

    QGroupBox *FrameIndex = nullptr;
    QTreeWidget *TVDataSSG = nullptr;
    QTreeWidget *TVVMFields = nullptr;
    QLabel *Label8 = nullptr;
    QPushButton *PushButSave = nullptr;
    QPushButton *PushButton7 = nullptr;

    QGroupBox *FrameInfo = nullptr;
    QLabel *LabMTable = nullptr;
    QLabel *LabMField = nullptr;
    QLabel *LabSeltable = nullptr;
    QLabel *LabSelField = nullptr;
    QLineEdit *FlatEditSelCondision = nullptr;
    QLineEdit *FlatEditCondisionRef = nullptr;
    QLineEdit *FlatEditCondisionOthe = nullptr;
    QPushButton *PushButton2 = nullptr;

    QGroupBox *FrameContent = nullptr;
    QComboBox *ComboTableList = nullptr;
    QComboBox *ComboFields = nullptr;
    QPushButton *PBContentCondition = nullptr;
    QTextEdit *Txtsubsupsql = nullptr;
    QLineEdit *TxtContentCondition = nullptr; // the stored content condition, read only
    QLineEdit *TxtDataCondition = nullptr;    // the stored data condition, read only
    QGroupBox *FrameData = nullptr;
    QPushButton *PBDataCondition = nullptr;
    QLineEdit *txtsupsql = nullptr;
    QCheckBox *CheCondition = nullptr;
    QGroupBox *FrameRelation = nullptr;
    QComboBox *ComboFields3 = nullptr;
    QComboBox *ComboBoxOStr = nullptr;
    QComboBox *ComboTableList3 = nullptr;
    QPushButton *PushButSubSure = nullptr;
    QPushButton *PushButton3 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildEditor();
    void FillDataTree();
    void BuildFieldTree();
    void AddItemNodes(QTreeWidgetItem *parent, const std::shared_ptr<VMFieldCol> &items);
    void AddVirtualField(QTreeWidgetItem *parentNode, const QString &topKey, qint32 topType);
    void DeleteVirtualField();
    void RenameVirtualField();
    void ShowInfoCard();
    void AskSave();
    void Notice(const QString &text, const QString &title = QString()) const;
    // The current source's main table; empty without a source or when it cannot be named.
    QString SourceMainTable() const;
    // Marks the item changed: 6, a new one stays 5.
    static void MarkChanged(VMFieldItem_Cls &item);

    // The editor's steps.
    void ResetEditor();
    void FillTableLists();
    void TakeDataSource();
    void ShowItem();
    void ChooseContentTable();
    void ChooseDisplayField(bool byUser);
    void ChooseIndexField();
    void ChooseMainField();
    void FillOperators(qint16 fieldType);
    // The relation panel's boxes from the current field's stored relation.
    void FillRelationPanel();
    // The read-only lines from the field's description (VMFieldInfoCol).
    void ShowStoredConditions(const QStringList &info);
    void SetCondition();
    void AdditionalTyped();
    void WritePending();

    std::unique_ptr<KeyedTree> m_sources;
    std::unique_ptr<KeyedTree> m_fields;
    xtp::CommandBars *m_bars = nullptr;
    xtp::CommandBar *m_popup = nullptr;
    QPointer<Frm_SelWhere> m_whereBuilder;

    QString m_fKey;
    QString m_fText;
    qint32 m_fType = 0;
    QString m_topKey;
    qint32 m_topType = 0;
    bool m_isAdd = false;
    bool m_hasAdd = false;
    bool m_loaded = false;

    std::shared_ptr<VMFieldDrive_cls> m_drive;
    std::shared_ptr<VMFieldItem_Cls> m_item;
    bool m_unsaved = false;

    QString m_contentTable;
    QString m_displayField;
    QString m_mainField;
    QString m_indexField;
    QString m_pendingSub;
    bool m_subBuilt = false;
    QString m_condTable;
    ConditionKind m_condKind = ConditionKind::None;
    bool m_showing = false;
};
