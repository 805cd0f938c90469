#pragma once

#include "base/UnsavedChanges.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

class Command_Cls;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class QvCheck;
class RunVar_cls;
class UC_EditOrder;

// The button editor: the user-defined buttons of one window position, each with its name,
// description, display place, rights level and command script. Callers set it up with InitValue
// and InitPos (by name) and show it modally.
class Frm_OrderEdit : public QDialog, public UnsavedWork
{
    Q_OBJECT

public:
    // What the buttons of the window allow.
    enum EditState { NothingChosen = 20, Adding = 5, Chosen = 0 };

    explicit Frm_OrderEdit(QWidget *parent = nullptr);
    ~Frm_OrderEdit() override;

    // pVar: the run variable whose children the script editor offers; pSelList: the host's selection
    // lists (a ScriptSelLists), or nothing.
    Q_INVOKABLE void InitValue(const QVariant &pVar, const QVariant &pSelList);
    Q_INVOKABLE void InitPos(const QString &pPos, bool pAddDBOptBut);

    QTreeWidget *TrCmds = nullptr;
    QvButton *QvButAdd = nullptr;
    QvButton *QvButSave = nullptr;
    QvButton *QvButDel = nullptr;
    QPushButton *Comd_AddDef = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLineEdit *Txt_Name = nullptr;
    QLabel *Pic = nullptr;
    QLineEdit *Txt_Pos = nullptr;
    QTextEdit *Txt_Exp = nullptr;
    QGroupBox *fr3 = nullptr;
    QvCheck *QvChkB = nullptr;
    QvCheck *QvChkM = nullptr;
    QvButton *QvButSetLevel = nullptr;
    QLineEdit *TxtLevel = nullptr;
    QGroupBox *FrameLevel = nullptr;
    QList<QvCheck *> Chk_view;
    QvButton *QvButEnter = nullptr;
    QGroupBox *Fr2 = nullptr;
    UC_EditOrder *EditView = nullptr;
    QTreeWidget *TrV = nullptr;

    std::shared_ptr<Command_Cls> positionEntry;
    std::shared_ptr<Command_Cls> currentButton;
    std::shared_ptr<RunVar_cls> scriptRunVar;
    qint32 buttonEditState = NothingChosen;

    void setButtonEditState(qint32 state);
    void TrCmds_NodeClick(QTreeWidgetItem *node);
    void showButton();
    void collectButtonFields();
    void QvButAdd_Click();
    void QvButSave_Click();
    void QvButDel_Click();
    void QvButSetLevel_Click();
    void QvButEnter_Click();
    void Comd_AddDef_Click();
    void Form_Resize();
    // Reads the position's buttons anew, so the list in memory matches the stored rows, and
    // empties the window for its next opening.
    void Form_Unload();

    // The tree's picture of a button of the command type.
    static int ButtonImage(qint32 cmdType);

    // Whether the button shown holds what 保存 has not stored: a new button, or fields, level or
    // script changed since it was shown or saved.
    bool hasUnsavedChanges() const;

    // Closing (Escape, the close box) asks first when the button shown would be dropped unsaved.
    void done(int result) override;
    bool hasUnsavedWork() override { return hasUnsavedChanges(); }
    // 是 saves as 保存 does; a button it refuses (no command chosen) or fails to store stays shown.
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override {}

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void clearButtonFields();
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image);
    QTreeWidgetItem *rootNode() const;
    bool rootOrNothingSelected() const;
    void checkLevelBoxes(qint32 level);
    // What the fields, the level and the script editor hold for the button shown, in one text.
    QStringList shownFields() const;
    void keepShownFields();
    // A node of the tree chosen: the button shown until now (still `previous` in the tree) is
    // settled first; 取消 keeps it chosen.
    void nodeChosen(QTreeWidgetItem *node, QTreeWidgetItem *previous);

    // The chosen node when the mouse went down on the tree: a click that does not change the
    // chosen node shows its button again.
    QTreeWidgetItem *m_nodeBeforePress = nullptr;
    // shownFields() when the button was shown or last saved.
    QStringList m_keptFields;
};
