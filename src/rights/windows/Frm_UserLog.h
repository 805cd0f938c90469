#pragma once

// The action log of one user: a tree of the months the user's entries fall in, and a sheet of the
// entries of the chosen month (newest first, at most 15000), each row coloured by its kind. Reads
// only.

#include <QDialog>
#include <QString>

#include <memory>

class CUser_cls;
class DB_TableData;
class KeyedTree;
class QTreeWidget;
class QTreeWidgetItem;
class TField;

namespace spread {
class SheetView;
}

class Frm_UserLog : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_UserLog(QWidget *parent = nullptr);
    ~Frm_UserLog() override;

    // Prepares the viewer for the user; called before the window is shown.
    Q_INVOKABLE void IniUerLog(CUser_cls *user);
    // Reloads the sheet from the data set (the user's condition and the chosen node's).
    Q_INVOKABLE void ShowData();

    // The first activation builds the tree and shows the empty sheet; later ones do nothing.
    void Activate();
    // A click on a tree node: its entries into the sheet and their count into its text.
    void ChooseNode(QTreeWidgetItem *item);
    // The condition of the node's tag; empty for the root.
    QString NodeCondition(QTreeWidgetItem *item) const;

    KeyedTree *nodes() const { return m_nodes.get(); }
    DB_TableData *data() const { return m_data.get(); }

    // Named controls.
    QTreeWidget *TreeV = nullptr;
    spread::SheetView *fpSpd_Log = nullptr;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildTree();
    void columnConfigured(int col, const QString &fieldName);
    void cellFilled(int col, int row);

    std::unique_ptr<KeyedTree> m_nodes;
    std::unique_ptr<DB_TableData> m_data;
    std::shared_ptr<TField> m_groupField;
    QString m_userName;
    bool m_firstActivation = true;
    int m_lastColouredRow = 0;
};
