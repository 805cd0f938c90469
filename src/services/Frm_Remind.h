#pragma once

// The reminder settings window: every saved query in a tree; a double click tests one into the grid
// and shows its message template and reminder flag; Apply stores the edited rows; the tree's popup
// renames a query.

#include "base/UnsavedChanges.h"
#include "platform/ado/Recordset.h"
#include "platform/xtp/ImageList.h"

#include <QDialog>

#include <memory>

class FunForm_cls;
class QGroupBox;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class QvOption;

namespace spread {
class SheetView;
}
namespace xtp {
class CommandBar;
class CommandBars;
}

class Frm_Remind : public QDialog, public UnsavedWork
{
    Q_OBJECT

public:
    explicit Frm_Remind(QWidget *parent = nullptr);
    ~Frm_Remind() override;

    // The column chooser hands back a query's select list, related tables and main table; false
    // when the window holds no rows.
    Q_INVOKABLE bool SaveSelectSQL(const QString &pSelectSQl, const QString &pUserTable, const QString &PMaintable);

    QTreeWidget *TreeV;
    // The window's pictures, for the tree and the command bars: 1 the list, 2 a query, 3 a query
    // whose test failed.
    xtp::ImageList Imglist;
    QGroupBox *Fr1;
    spread::SheetView *fpSpd_Grid;
    QGroupBox *Fr2;
    QTextEdit *Txt_Msg;
    QvOption *QvOpt_Run;
    QvOption *QvOpt_NotRun;
    QWidget *PicBut;
    QvButton *QvBut_Reflash;
    QvButton *QvButApply;
    xtp::CommandBars *CommandBars;

    // A template, flag or name that Apply has not stored: Escape and the title bar's close ask
    // first; 是 runs Apply, 否 reads the stored rows again.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override;
    void done(int result) override;

    // Command ids of the tree's popup.
    enum Command : int { RenameCommand = 51, RetestCommand = 53 };

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenus();
    void LoadQueryTree();
    void TreeV_DblClick();
    bool FindRowByName(const QString &name);
    bool TestCurrentRow();
    bool LoadCurrentRow(bool withTest);
    void CopyRowToQuery();
    void WriteCurrentRow();
    bool SaveRows();
    void RenameQuery();
    bool NameExists(const QString &name) const;
    bool RunTest();
    void Retest();
    void Apply();
    void CommandBars_Execute(int id);
    void fpSpd_Grid_DataColConfig(int col, const QString &field);
    void fpSpd_Grid_DataFill();
    void layoutButtons();
    // Every row as Apply would store it, the row the controls show taking their content.
    QString heldRows() const;

    ado::RecordsetPtr QueryRows;
    std::unique_ptr<FunForm_cls> TestQuery;
    QVariant m_loadedRow; // bookmark of the row the controls show; their edits belong to it
    xtp::CommandBar *m_popu = nullptr;
    xtp::CommandBar *m_web = nullptr;
    const QString RootKey = QStringLiteral("TopKey");
    QString m_storedRows; // heldRows() as read or last stored
};
