#pragma once

// What the two column choosers share: the available tree "所有栏目" (ledgers with their fields), the
// selected list "显示栏目" (the chosen fields in display order), the moves between them and the
// select list built from the chosen fields. Entries keep their key (the column name, or the table
// name of a ledger entry) in Qt::UserRole and their tag (the field's ledger) in Qt::UserRole + 1.
// Column names are unique across ledgers, so a key names one field and stands once in a tree.

#include "platform/xtp/ImageList.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class TField;
class TTable_Cls;

class ColumnChooserBase : public QDialog
{
    Q_OBJECT
public:
    // The pictures of the entries.
    enum Picture { PictureField = 1, PictureTable = 2, PictureTableOpen = 3, PictureLedger = 4 };
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int PictureRole = Qt::UserRole + 2;

    // The select list and the table list of the chosen fields.
    struct SelectList
    {
        QString select; // "<table>.[<column>]" joined by ","
        QString tables; // each ledger once, in order of first appearance, joined by "|"
        bool isEmpty() const { return select.isEmpty(); }
    };

    explicit ColumnChooserBase(QWidget *parent = nullptr);
    ~ColumnChooserBase() override;

    // Appends a chosen field and takes it from the available tree; false (nothing changed) when
    // the key is already chosen.
    bool AddToSelected(const QString &table, const QString &key, const QString &text);
    // The selected entry of the selected list back under its ledger in the available tree.
    void ReturnToAvailable();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    // The lists of the chosen fields; with none chosen the balloon asks for some and the result is
    // empty.
    SelectList BuildSelectList();

    // The entry of the key in the tree (at any level); null without one.
    static QTreeWidgetItem *FindEntry(const QTreeWidget &tree, const QString &key);
    static QString EntryKey(const QTreeWidgetItem *item);
    static QString EntryTag(const QTreeWidgetItem *item);
    static int EntryPicture(const QTreeWidgetItem *item);
    // The signed-in user's rights hide the field of the ledger from him (never for the super user).
    static bool HiddenFromUser(const QString &table, const QString &field);

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTreeWidget *TrResource = nullptr;
    QTreeWidget *TrView = nullptr;
    QvButton *QvButRight = nullptr;
    QvButton *QvButLeft = nullptr;
    QvButton *QvButUp = nullptr;
    QvButton *QvButDown = nullptr;
    QvButton *QvButAllRight = nullptr;
    QvButton *QvButAllLeft = nullptr;
    QvButton *QvButApply = nullptr;
    QvButton *QvButClose = nullptr;
    xtp::ImageList ImageList1;

protected:
    // The top of the window's own controls above the trees (the ledger list of the query chooser).
    void LayOutTrees(int top);
    virtual void Apply() = 0;
    void showEvent(QShowEvent *event) override;

    // The ledger's table entry, opened, with one entry for each of its fields that is not chosen; a
    // ledger already listed is left as it is.
    void AddLedger(const TTable_Cls &table);
    // The text of a chosen field: its view name and, in brackets, the caption of its ledger in
    // the catalogue (which raises for a table that is no ledger).
    static QString SelectedText(const TField &field);
    // The catalogue's caption of the ledger; raises for a missing one.
    static QString LedgerCaption(const QString &table);
    // The ledger of that name in the catalogue; raises for a missing one.
    static TTable_Cls &Ledger(const QString &table);
    // Preselects each shown field of the table, skipping those that cannot be added.
    void PreselectFields(const TTable_Cls &fields);
    void ClearTrees(bool alsoSelected);

private:
    QTreeWidgetItem *NewEntry(const QString &key, const QString &text, int picture, const QString &tag = QString());
    void Swap(int offset);
};
