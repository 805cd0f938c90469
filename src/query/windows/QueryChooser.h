#pragma once

// The field chooser that the query wizards share: the main ledger, a tree of the fields it offers
// (its own and its parent ledgers'), the ordered list of shown fields, four sort rows, the condition
// from the condition builder, and the step pages with their navigation strip. Each wizard gives its
// step captions, its step check and its finish action.

#include "widgets/KeyedTree.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class DB_TbaleKey;
class DB_TbaleKeys;
class Frm_SelWhere;
class FunForm_cls;
class QComboBox;
class QGroupBox;
class QLabel;
class QTextEdit;
class QTreeWidget;
class QvButton;
class RemindSub_Cls;
class TTable_Cls;

class QueryChooser : public QDialog
{
    Q_OBJECT
public:
    // Item roles of the chooser's combo boxes, as the tree nodes keep them.
    static constexpr int KeyRole = KeyedTree::KeyRole;
    static constexpr int TagRole = KeyedTree::TagRole;

    ~QueryChooser() override;

    // Fills the ledger list from the catalogue and the four direction lists.
    void FillTables();
    // The ledger list's click: the fields of the chosen ledger, or the notice that they cannot be shown.
    void ImgComb_Tables_Click();
    // Shows the ledger's fields through a read-only data object; false when they cannot be shown.
    bool ShowTableFields(const QString &table);
    // Rebuilds both trees from the data object; false (logged and shown) at the first error, the
    // trees keeping what was added until then.
    Q_INVOKABLE bool SetViewField(std::shared_ptr<FunForm_cls> funForm);
    // Appends a shown field and takes it from the offered tree; false when a step failed.
    bool AddViewField(const QString &table, const QString &column, const QString &text);
    // Returns a shown field under its ledger in the offered tree.
    void RemoveViewField(const QString &table, const QString &column, const QString &text);
    static bool HasNodeKey(const KeyedTree &nodes, const QString &key);
    // The select list of the shown fields; the relation list gets their ledgers other than the main
    // one. Empty, with a notice, when no field is shown.
    QString GetSelectStr(QString &rales, const QString &mainTable);
    // The complete sort rows as "table.[column] ASC|DESC" joined by ",".
    QString GetSortStr() const;
    // Offers the fields of the main ledger and of the relation list's ledgers in the sort rows.
    void FillSortFields();
    // The condition builder's answer: kept as it is and shown readable.
    Q_INVOKABLE void BackWhereValue(const QString &condition);
    // Counts the query's rows: false when the count failed.
    bool TestQuery(const RemindSub_Cls &query);
    // Shows the step's page, sizes the window to it and sets the buttons and the caption.
    void ShowStep(int step);
    // Shows a stored query in the chooser: its ledger, its shown fields and its condition.
    virtual void LoadQuery(const std::shared_ptr<RemindSub_Cls> &query);
    // The first saved query of that name (letter case ignored); null when none.
    static std::shared_ptr<RemindSub_Cls> FindQueryByName(const QString &name);

    void QvButRight_Click();
    void QvButLeft_Click();
    // ">>" and "<<": every offered field to the shown list, in tree order, and every shown field back.
    void QvButAllRight_Click();
    void QvButAllLeft_Click();
    void QvButUp_Click();
    void QvButDown_Click();
    void QvBut_Where_Click();
    void QvBut_Pro_Click();
    void QvBut_next_Click();

    // The main ledger's table name as chosen; empty without one.
    QString ChosenTable() const;
    QString Rales() const { return m_rales; }
    QString Condition() const { return m_where; }
    qint16 Step() const { return m_step; }
    qint32 StepCount() const { return qint32(Fr.size()); }
    // The id of the query LoadQuery showed; empty in new mode.
    QString LoadedID() const { return m_loadedID; }
    KeyedTree &ResourceNodes() { return *m_resource; }
    KeyedTree &ViewNodes() { return *m_view; }
    Frm_SelWhere *WhereBuilder() const { return m_whereBuilder; }

    QLabel *Lab_Tables = nullptr;
    QComboBox *ImgComb_Tables = nullptr;
    QGroupBox *Fr_Resource = nullptr;
    QTreeWidget *TrResource = nullptr;
    QGroupBox *Fr_View = nullptr;
    QTreeWidget *TrView = nullptr;
    QvButton *QvButRight = nullptr;
    QvButton *QvButLeft = nullptr;
    QvButton *QvButAllRight = nullptr;
    QvButton *QvButAllLeft = nullptr;
    QvButton *QvButUp = nullptr;
    QvButton *QvButDown = nullptr;
    QGroupBox *Fr_Sort = nullptr;
    std::array<QComboBox *, 4> ImgComSort{};
    std::array<QComboBox *, 4> ImgSort{};
    QvButton *QvBut_Where = nullptr;
    QTextEdit *Txt_oldSQL = nullptr;
    QList<QGroupBox *> Fr;
    QWidget *Pic_Opt = nullptr;
    QvButton *QvBut_Pro = nullptr;
    QvButton *QvBut_next = nullptr;
    QvButton *QvBut_cancel = nullptr;
    QvButton *QvBut_Find = nullptr;

protected:
    // The step pages captioned in order; the ledger and its fields go on page fieldsPage, the
    // condition and the sort rows on page conditionPage (both counted from 0).
    QueryChooser(QWidget *parent, const QStringList &stepCaptions, int fieldsPage, int conditionPage);

    // The window's load: call once the window is built.
    void LoadChooser();
    // The offered tree gets the ledger's node with its fields (all, or those the user has the field
    // right to) and a node with every field for each related ledger the window offers. Throws at
    // the first node that cannot be added: a ledger missing from the catalogue, a column met twice.
    void AddLedgerNodes(const QString &mainTable, bool everyField, DB_TbaleKeys &relations);
    // The fields of the table that are not kept from view go to the shown list, in its order.
    void ShowSelectedFields(const TTable_Cls &shown);
    // The related ledger a relation offers with the main ledger; empty for none. The parent ledger
    // of a relation in which the main ledger is the child.
    virtual QString OfferedLedger(const DB_TbaleKey &relation) const;
    // Sets the condition builder up before it is shown: the main ledger's fields, the current
    // condition shown readable, the relation list emptied.
    virtual void SetUpWhereBuilder(Frm_SelWhere &builder);
    // Lets the next press of the condition button make a new builder.
    void DropWhereBuilder();
    // Chooses the sort rows from a sort text ("table.[column] ASC|DESC" joined by ","), in order;
    // an item naming a field the sort lists do not offer is left out.
    void ChooseSortRows(const QString &sortText);
    // Whether the step may be left forward (the step count + 1 is the finish check).
    virtual bool CheckStep(int step) = 0;
    // "完成".
    virtual void FinishClicked() = 0;
    // 是 to the unsaved-work question: the checks of the steps left, then "完成"; the first step
    // refused stays shown. True when the finish closed the window.
    bool FinishThroughSteps();
    // The offered tree was rebuilt by SetViewField.
    virtual void ResourceFilled() {}
    // The location named when SetViewField logs an error.
    virtual QString ChooserName() const { return objectName(); }

    // The catalogue ledger of the name; null when it is not one.
    static std::shared_ptr<TTable_Cls> CatalogueTable(const QString &name);
    // Selects the combo item of the key (letter case ignored) without raising its click; false when
    // none has it.
    static bool SelectKey(QComboBox *list, const QString &key);
    // Adds an item with key and tag unless the key is already listed; false then.
    static bool AddKeyedItem(QComboBox *list, const QString &key, const QString &text, const QString &tag,
                             const QIcon &picture = QIcon());

    QString m_rales;
    QString m_where;
    qint16 m_step = 1;
    QString m_loadedID;

private:
    void SwapWithView(int offset);
    void PlaceFieldsPage(QGroupBox *page);
    void PlaceConditionPage(QGroupBox *page);

    std::unique_ptr<KeyedTree> m_resource;
    std::unique_ptr<KeyedTree> m_view;
    QPointer<Frm_SelWhere> m_whereBuilder;
};
