/*
 * Runs a step-by-step dialog in which a main ledger, its shown fields, a condition and a sort are
 * chosen. Choosing a ledger fills the offered tree, and fields then move between it and the shown
 * tree, whose order becomes the select list. The condition is kept raw in m_where and displayed in
 * readable form, while m_rales gathers the related ledgers as names joined by '|'. Derived windows
 * supply the step checks and the finish. LoadChooser has to run before LoadQuery, and
 * FillSortFields before ChooseSortRows.
 */
#include "query/windows/QueryChooser.h"

#include "base/Globals.h"
#include "base/UnsavedChanges.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "query/windows/ConditionText.h"
#include "query/windows/Frm_SelWhere.h"
#include "rights/CUser_cls.h"
#include "widgets/TableCombo.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// The page size every step shares, and the navigation strip, in twips.
constexpr int kChooserPageWidth = 7815;
constexpr int kChooserPageHeight = 4815;
constexpr int kChooserStripWidth = 5295;
constexpr int kChooserStripHeight = 615;
const QString kChooserNoFields = QStringLiteral("没有检测到栏目设置项,请选择栏目到右边窗口中.");

// Sizes are given in twips and converted here. The widget already has its parent from its
// constructor, so the positions count from that parent's corner.
template<typename W>
W *chooserPlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// SP_CustomBase stands for no picture, as for the ">>" and "<<" buttons that carry text instead.
QvButton *chooserButton(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width,
                        int height, QStyle::StandardPixmap picture = QStyle::SP_CustomBase)
{
    auto *button = chooserPlaced(new QvButton(parent), name, left, top, width, height);
    button->setCaption(caption);
    if (picture != QStyle::SP_CustomBase)
        button->setPictureNormal(QApplication::style()->standardIcon(picture).pixmap(16, 16));
    return button;
}

QIcon chooserLedgerPicture()
{
    return QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
}

QIcon chooserFieldPicture()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// Empty parts are dropped, so "A||B" gives A and B, and an empty text gives no names rather than
// one empty name.
QStringList chooserTableNames(const QString &list)
{
    return list.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace

// Both page arguments are zero-based places in stepCaptions, unlike the step numbers, which start
// at 1. All pages are made at the same spot and size; it takes ShowStep, through LoadChooser, to
// leave one visible.
QueryChooser::QueryChooser(QWidget *parent, const QStringList &stepCaptions, int fieldsPage, int conditionPage)
    : QDialog(parent)
{
    setModal(true);
    for (int i = 0; i < stepCaptions.size(); ++i) {
        Fr << chooserPlaced(new QGroupBox(stepCaptions[i], this), QStringLiteral("Fr_") + QString::number(i), 0, 0,
                            kChooserPageWidth, kChooserPageHeight);
    }
    PlaceFieldsPage(Fr.value(fieldsPage));
    PlaceConditionPage(Fr.value(conditionPage));

    Pic_Opt = chooserPlaced(new QWidget(this), QStringLiteral("Pic_Opt"), 0, 0, kChooserStripWidth, kChooserStripHeight);
    QvBut_Pro = chooserButton(Pic_Opt, QStringLiteral("QvBut_Pro"), QStringLiteral("上一步"), 60, 120, 1215, 375,
                              QStyle::SP_ArrowBack);
    QvBut_next = chooserButton(Pic_Opt, QStringLiteral("QvBut_next"), QStringLiteral("下一步"), 1380, 120, 1215, 375,
                               QStyle::SP_ArrowForward);
    QvBut_cancel = chooserButton(Pic_Opt, QStringLiteral("QvBut_cancel"), QStringLiteral("取消"), 2700, 120, 1215,
                                 375, QStyle::SP_DialogCancelButton);
    QvBut_Find = chooserButton(Pic_Opt, QStringLiteral("QvBut_Find"), QStringLiteral("完成"), 4020, 120, 1215, 375,
                               QStyle::SP_DialogApplyButton);
    connect(QvBut_Pro, &QvButton::clicked, this, &QueryChooser::QvBut_Pro_Click);
    connect(QvBut_next, &QvButton::clicked, this, &QueryChooser::QvBut_next_Click);
    connect(QvBut_cancel, &QvButton::clicked, this, &QDialog::reject);
    connect(QvBut_Find, &QvButton::clicked, this, [this] { FinishClicked(); });
}

QueryChooser::~QueryChooser() = default;

void QueryChooser::PlaceFieldsPage(QGroupBox *page)
{
    Lab_Tables = chooserPlaced(new QLabel(QStringLiteral("台帐选择:"), page), QStringLiteral("Lab_Tables"), 240, 330,
                               900, 255);
    ImgComb_Tables = chooserPlaced(new QComboBox(page), QStringLiteral("ImgComb_Tables"), 1140, 270, 3000, 315);
    Fr_Resource = chooserPlaced(new QGroupBox(QStringLiteral("所有栏目"), page), QStringLiteral("Fr_Resource"), 120,
                                720, 3300, 3960);
    TrResource = chooserPlaced(new QTreeWidget(Fr_Resource), QStringLiteral("TrResource"), 60, 240, 3180, 3660);
    Fr_View = chooserPlaced(new QGroupBox(QStringLiteral("显示栏目"), page), QStringLiteral("Fr_View"), 4260, 720, 3000,
                            3960);
    TrView = chooserPlaced(new QTreeWidget(Fr_View), QStringLiteral("TrView"), 60, 240, 2880, 3660);
    for (QTreeWidget *tree : {TrResource, TrView}) {
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
    }
    // The shown fields are a flat list of top-level nodes, each keeping its ledger as the tag, so
    // no room is needed for expand marks.
    TrView->setRootIsDecorated(false);
    // The keyed wrappers work on the two tree widgets, so they are made after them. Moves between
    // the trees go through the wrappers, which look nodes up by column or ledger key.
    m_resource = std::make_unique<KeyedTree>(TrResource);
    m_view = std::make_unique<KeyedTree>(TrView);
    QvButRight = chooserButton(page, QStringLiteral("QvButRight"), QString(), 3540, 1560, 600, 375, QStyle::SP_ArrowRight);
    QvButLeft = chooserButton(page, QStringLiteral("QvButLeft"), QString(), 3540, 2040, 600, 375, QStyle::SP_ArrowLeft);
    QvButAllRight = chooserButton(page, QStringLiteral("QvButAllRight"), QStringLiteral(">>"), 3540, 2520, 600, 375);
    QvButAllLeft = chooserButton(page, QStringLiteral("QvButAllLeft"), QStringLiteral("<<"), 3540, 3000, 600, 375);
    QvButUp = chooserButton(page, QStringLiteral("QvButUp"), QString(), 7320, 2040, 420, 375, QStyle::SP_ArrowUp);
    QvButDown = chooserButton(page, QStringLiteral("QvButDown"), QString(), 7320, 2520, 420, 375, QStyle::SP_ArrowDown);
    // The activated signal comes from a choice by the user, not from setCurrentIndex in code.
    // LoadQuery can therefore select a ledger and fill the trees itself without a second fill.
    connect(ImgComb_Tables, &QComboBox::activated, this, [this] { ImgComb_Tables_Click(); });
    connect(QvButRight, &QvButton::clicked, this, &QueryChooser::QvButRight_Click);
    connect(QvButLeft, &QvButton::clicked, this, &QueryChooser::QvButLeft_Click);
    connect(QvButAllRight, &QvButton::clicked, this, &QueryChooser::QvButAllRight_Click);
    connect(QvButAllLeft, &QvButton::clicked, this, &QueryChooser::QvButAllLeft_Click);
    connect(QvButUp, &QvButton::clicked, this, &QueryChooser::QvButUp_Click);
    connect(QvButDown, &QvButton::clicked, this, &QueryChooser::QvButDown_Click);
}

void QueryChooser::PlaceConditionPage(QGroupBox *page)
{
    QvBut_Where = chooserButton(page, QStringLiteral("QvBut_Where"), QStringLiteral("条件设置"), 240, 360, 1215, 375,
                                QStyle::SP_FileDialogDetailedView);
    Txt_oldSQL = chooserPlaced(new QTextEdit(page), QStringLiteral("Txt_oldSQL"), 240, 840, 7335, 1455);
    // The box shows the readable wording of m_where, which is not text that could be read back
    // into a condition, so it takes no typing.
    Txt_oldSQL->setReadOnly(true);
    Fr_Sort = chooserPlaced(new QGroupBox(QStringLiteral("排序"), page), QStringLiteral("Fr_Sort"), 240, 2400, 7335, 2235);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i);
        // The rows start at 300, 750, 1200 and 1650 twips; the last ends at 1965, inside the
        // frame's height of 2235.
        const int top = 300 + i * 450;
        ImgComSort[size_t(i)] = chooserPlaced(new QComboBox(Fr_Sort), QStringLiteral("ImgComSort_") + n, 240, top, 4200, 315);
        ImgSort[size_t(i)] = chooserPlaced(new QComboBox(Fr_Sort), QStringLiteral("ImgSort_") + n, 4680, top, 2400, 315);
    }
    connect(QvBut_Where, &QvButton::clicked, this, &QueryChooser::QvBut_Where_Click);
}

// Starts the dialog over at step 1 with no ledger chosen and no related ledgers gathered. Filling
// the ledger list here is what lets a later LoadQuery find the query's ledger in it.
void QueryChooser::LoadChooser()
{
    m_rales.clear();
    m_step = 1;
    ShowStep(1);
    FillTables();
}

std::shared_ptr<TTable_Cls> QueryChooser::CatalogueTable(const QString &name)
{
    return conditiontext::CatalogueLedger(name);
}

// Chooses the first item with this key, ignoring case, while the list's signals are blocked. When
// no item matches, it returns false and the earlier choice stays.
bool QueryChooser::SelectKey(QComboBox *list, const QString &key)
{
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemData(i, KeyRole).toString().compare(key, Qt::CaseInsensitive) == 0) {
            list->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Refuses a key that is already listed, ignoring case, so the first item with it keeps its text
// and tag. FillSortFields depends on this when two ledgers have a column of the same name.
bool QueryChooser::AddKeyedItem(QComboBox *list, const QString &key, const QString &text, const QString &tag,
                                const QIcon &picture)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemData(i, KeyRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return false;
    }
    list->addItem(picture, text);
    list->setItemData(list->count() - 1, key, KeyRole);
    list->setItemData(list->count() - 1, tag, TagRole);
    return true;
}

// The empty text stands for no choice, and the callers here test for it or pass it on.
QString QueryChooser::ChosenTable() const
{
    return ImgComb_Tables->currentIndex() < 0 ? QString() : ImgComb_Tables->currentData(TableKeyRole).toString();
}

void QueryChooser::FillTables()
{
    {
        const QSignalBlocker quiet(ImgComb_Tables);
        ImgComb_Tables->clear();
        if (gDBBase && gDBBase->UserTable)
            BoundImageCombox(*gDBBase->UserTable, *ImgComb_Tables, 0);
        // A combo box chooses its first item by itself when it is filled from empty, so the choice
        // is taken back explicitly. The same is done for the directions below; a sort row without
        // a direction is left out by GetSortStr.
        ImgComb_Tables->setCurrentIndex(-1);
    }
    for (QComboBox *directions : ImgSort) {
        directions->clear();
        AddKeyedItem(directions, QStringLiteral("ASC"), QStringLiteral("升序"), QString());
        AddKeyedItem(directions, QStringLiteral("DESC"), QStringLiteral("降序"), QString());
        directions->setCurrentIndex(-1);
    }
}

// Picking a ledger starts both trees over, even when it is the one already chosen, so fields moved
// before are lost from the shown tree.
void QueryChooser::ImgComb_Tables_Click()
{
    const QString table = ChosenTable();
    if (table.isEmpty())
        return;
    if (!ShowTableFields(table))
        MessageHandler::current().showTip(QStringLiteral("不能显示栏目，系统错误"), 0, QString());
}

bool QueryChooser::ShowTableFields(const QString &table)
{
    if (table.isEmpty())
        return false;
    // This query object lives just long enough to carry the main ledger and its relations into
    // SetViewField.
    auto funForm = std::make_shared<FunForm_cls>();
    funForm->ReadOnly = true;
    funForm->SaveToRemind = true;
    funForm->setMainTable(table);
    return SetViewField(funForm);
}

// Both trees are emptied before anything can fail. A null query or an error part-way is logged and
// gives false, leaving the nodes added up to then.
bool QueryChooser::SetViewField(std::shared_ptr<FunForm_cls> funForm)
{
    m_resource->Clear();
    m_view->Clear();
    try {
        if (!funForm)
            throw TrappedError::objectNotSet();
        if (!funForm->MainTable().isEmpty()) {
            CUser_cls *user = gCurrUser;
            const std::shared_ptr<DB_TbaleKeys> relations = funForm->Rales();
            DB_TbaleKeys none;
            // Without a signed-in user, or for one that IsSupMan accepts, all fields of the main
            // ledger are offered; otherwise each field needs its own right. The empty local list
            // stands in when the query has no relations.
            AddLedgerNodes(funForm->MainTable(), !user || user->IsSupMan(), relations ? *relations : none);
        }
        if (funForm->SelTable)
            ShowSelectedFields(*funForm->SelTable);
        // The notice comes last, after the selected fields have left the offered tree, and it is
        // skipped when an error ends the fill.
        ResourceFilled();
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                 QStringLiteral("In [") + ChooserName() + QStringLiteral(":SetViewField] pFunForm.MainTable=[")
                     + (funForm ? funForm->MainTable() : QString()) + QStringLiteral("] pFunForm.sSQL[")
                     + (funForm ? funForm->SSql : QString()) + QLatin1Char(']'),
                 1);
        return false;
    }
}

// Adds the main ledger and then the related ones as top-level nodes with their fields beneath.
// Ledger names and column names share one set of keys across the whole tree, so a repeated key
// throws and ends the fill; SetViewField catches it.
void QueryChooser::AddLedgerNodes(const QString &mainTable, bool everyField, DB_TbaleKeys &relations)
{
    const auto addNode = [this](QTreeWidgetItem *parent, const QString &key, const QString &text) {
        QTreeWidgetItem *node =
            parent ? m_resource->Add(parent, KeyedTree::Place::LastChild, key, text, QString(), chooserFieldPicture())
                   : m_resource->AddTop(key, text, QString(), chooserLedgerPicture());
        // A column met twice cannot have a node of its own.
        if (!node)
            throw TrappedError::runtime(35602, QStringLiteral("Key is not unique in collection"));
        if (!parent)
            KeyedTree::SetExpanded(node, true);
        return node;
    };
    // Turns a ledger missing from the catalogue into an exception, so the loops below can use the
    // result without testing it.
    const auto ledgerOf = [](const QString &name) {
        const std::shared_ptr<TTable_Cls> table = CatalogueTable(name);
        if (!table)
            throw TrappedError::objectNotSet();
        return table;
    };
    const std::shared_ptr<TTable_Cls> main = ledgerOf(mainTable);
    QTreeWidgetItem *ledger = addNode(nullptr, main->TableName_str, main->TableCaption());
    CUser_cls *user = gCurrUser;
    for (const std::shared_ptr<TField> &field : main->Fields_()) {
        // A field the user has no right to is left out of the tree, so it cannot be picked from
        // there.
        if (everyField || !user || user->HasUserFieldRight(main->TableName_str, field->Name_Str()))
            addNode(ledger, field->Name_Str(), field->cViewName_str());
    }
    for (const std::shared_ptr<DB_TbaleKey> &relation : relations) {
        const QString offered = OfferedLedger(*relation);
        if (offered.isEmpty() || !gDBBase->UserTable->HasTable(relation->FkTable))
            continue;
        // Related ledgers are offered whole: their fields only label the rows.
        const std::shared_ptr<TTable_Cls> related = ledgerOf(offered);
        QTreeWidgetItem *node = addNode(nullptr, related->TableName_str, related->TableCaption());
        for (const std::shared_ptr<TField> &field : related->Fields_())
            addNode(node, field->Name_Str(), field->cViewName_str());
    }
}

// Decides which ledger a relation adds to the offered tree; an empty name makes AddLedgerNodes
// skip the relation. Derived windows override it to offer others.
QString QueryChooser::OfferedLedger(const DB_TbaleKey &relation) const
{
    return relation.tType == 2 ? relation.PkTable : QString();
}

// Moves the given fields into the shown tree in their own order, so the offered tree should be
// filled first. Fields marked NotView stay where they are. A field 名称 of a ledger captioned 客户
// reads "名称(客户)". The result of each move is ignored, so one that fails does not hold up the rest.
void QueryChooser::ShowSelectedFields(const TTable_Cls &shown)
{
    for (const std::shared_ptr<TField> &field : shown.Fields_()) {
        if (field->NotView)
            continue;
        const std::shared_ptr<TTable_Cls> owner = CatalogueTable(field->FatherTable);
        AddViewField(field->FatherTable, field->Name_Str(),
                     field->cViewName_str() + QLatin1Char('(') + (owner ? owner->TableCaption() : QString())
                         + QLatin1Char(')'));
    }
}

bool QueryChooser::AddViewField(const QString &table, const QString &column, const QString &text)
{
    bool failed = m_view->AddTop(column, text, table, chooserFieldPicture()) == nullptr;
    // Remove stands before the || so that it runs even when the add has failed; the other way
    // round, a column already shown would stay on offer as well.
    failed = !m_resource->Remove(column) || failed;
    return !failed;
}

// The reverse of AddViewField. The field goes back as the last child of its ledger, not to its
// former place, and a ledger node that is missing is made again at the end of the tree.
void QueryChooser::RemoveViewField(const QString &table, const QString &column, const QString &text)
{
    const std::shared_ptr<TTable_Cls> owner = CatalogueTable(table);
    const QString caption = owner ? owner->TableCaption() : table;
    QTreeWidgetItem *ledger = m_resource->Find(table);
    if (!HasNodeKey(*m_resource, table)) {
        ledger = m_resource->AddTop(table, caption, QString(), chooserLedgerPicture());
        KeyedTree::SetExpanded(ledger, true);
    }
    QString name = text;
    // Takes off the ledger caption that was added for the shown tree: with the caption 客户,
    // "名称(客户)" becomes "名称" again. A text without that ending is kept whole.
    const QString appended = QLatin1Char('(') + caption + QLatin1Char(')');
    if (name.endsWith(appended))
        name.chop(appended.size());
    if (ledger)
        m_resource->Add(ledger, KeyedTree::Place::LastChild, column, name, QString(), chooserFieldPicture());
    m_view->Remove(column);
}

// Find's answer counts only if the node's own key is the same text, case included; a node returned
// under another spelling is treated as absent.
bool QueryChooser::HasNodeKey(const KeyedTree &nodes, const QString &key)
{
    QTreeWidgetItem *node = nodes.Find(key);
    return node && KeyedTree::Key(node) == key;
}

void QueryChooser::QvButRight_Click()
{
    QTreeWidgetItem *node = TrResource->currentItem();
    // A node can be current without being selected, so both are tested. A node without a parent is
    // a ledger, which is not moved as a whole.
    if (!node || !node->isSelected() || !node->parent())
        return;
    QTreeWidgetItem *ledger = node->parent();
    AddViewField(KeyedTree::Key(ledger), KeyedTree::Key(node),
                 node->text(0) + QLatin1Char('(') + ledger->text(0) + QLatin1Char(')'));
}

void QueryChooser::QvButLeft_Click()
{
    QTreeWidgetItem *node = TrView->currentItem();
    if (!node || !node->isSelected())
        return;
    // The node is deleted during the move, so its tag, key and text are handed over as separate
    // strings rather than through the node.
    RemoveViewField(KeyedTree::Tag(node), KeyedTree::Key(node), node->text(0));
}

void QueryChooser::QvButAllRight_Click()
{
    // Read first: each move takes its node out of the offered tree. The ledger nodes stay.
    struct Field
    {
        QString table;
        QString column;
        QString text;
    };
    QList<Field> fields;
    for (int i = 0; i < TrResource->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *ledger = TrResource->topLevelItem(i);
        for (int k = 0; k < ledger->childCount(); ++k) {
            const QTreeWidgetItem *node = ledger->child(k);
            fields.append({KeyedTree::Key(ledger), KeyedTree::Key(node),
                           node->text(0) + QLatin1Char('(') + ledger->text(0) + QLatin1Char(')')});
        }
    }
    for (const Field &field : fields)
        AddViewField(field.table, field.column, field.text);
}

void QueryChooser::QvButAllLeft_Click()
{
    // The rows are copied first because each RemoveViewField shortens the tree, and an index
    // running over it at the same time would skip rows.
    QList<std::array<QString, 3>> shown;
    for (int i = 0; i < TrView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = TrView->topLevelItem(i);
        shown.append({KeyedTree::Tag(node), KeyedTree::Key(node), node->text(0)});
    }
    for (const std::array<QString, 3> &field : shown)
        RemoveViewField(field[0], field[1], field[2]);
}

// Moves the selected field by exchanging the contents of two neighbouring nodes, while the nodes
// themselves stay in place. The row order matters because GetSelectStr writes the columns in it.
void QueryChooser::SwapWithView(int offset)
{
    QTreeWidgetItem *node = TrView->currentItem();
    if (!node || !node->isSelected())
        return;
    // Above the first row or below the last, topLevelItem gives null, so the move does nothing
    // there.
    QTreeWidgetItem *other = TrView->topLevelItem(TrView->indexOfTopLevelItem(node) + offset);
    if (!other)
        return;
    const QString key = KeyedTree::Key(node);
    const QString text = node->text(0);
    const QString tag = KeyedTree::Tag(node);
    const QString otherKey = KeyedTree::Key(other);
    // The keys pass through an empty one, as no two nodes may hold one key.
    m_view->ReKey(node, QString());
    // With x above y and an offset of 1, the upper node goes from x to empty, the lower from y to
    // x, then the upper to y. The saved otherKey is needed because the lower node has lost y by
    // then.
    m_view->ReKey(other, key);
    m_view->ReKey(node, otherKey);
    node->setText(0, other->text(0));
    KeyedTree::SetTag(node, KeyedTree::Tag(other));
    other->setText(0, text);
    KeyedTree::SetTag(other, tag);
    // The selection follows the field to its new row, so pressing the button again moves the same
    // field further.
    TrView->setCurrentItem(other);
}

void QueryChooser::QvButUp_Click()
{
    SwapWithView(-1);
}

void QueryChooser::QvButDown_Click()
{
    SwapWithView(1);
}

// Builds the select list from the shown tree and brings rales up to date: names already in it
// stay, ledgers of shown fields are added, and the main ledger is taken out. With main ledger A,
// an empty rales and the rows x of A and y of B, the result is "A.[x],B.[y]" and rales becomes
// "B".
QString QueryChooser::GetSelectStr(QString &rales, const QString &mainTable)
{
    QStringList tables = chooserTableNames(rales);
    QString select;
    for (int i = 0; i < TrView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = TrView->topLevelItem(i);
        const QString table = KeyedTree::Tag(node);
        // Whole names: a ledger whose name starts another's is still listed.
        if (!table.isEmpty() && !tables.contains(table, Qt::CaseInsensitive))
            tables << table;
        select += table + QStringLiteral(".[") + KeyedTree::Key(node) + QStringLiteral("],");
    }
    // No shown field means a tip and an empty result, which the caller has to take as a refusal.
    // The rales are written back here too, without the main ledger being taken out.
    if (select.isEmpty()) {
        MessageHandler::current().showTip(kChooserNoFields, 2, QString());
        rales = tables.join(QLatin1Char('|'));
        return QString();
    }
    select.chop(1);
    tables.removeIf([&](const QString &table) { return table.compare(mainTable, Qt::CaseInsensitive) == 0; });
    rales = tables.join(QLatin1Char('|'));
    return select;
}

// Joins the complete sort rows from top to bottom, for example "A.[x] ASC,B.[y] DESC". A row
// lacking its field or its direction is passed over, so gaps between rows leave no empty item.
// ChooseSortRows reads this form back.
QString QueryChooser::GetSortStr() const
{
    QStringList items;
    for (size_t i = 0; i < 4; ++i) {
        const QComboBox *field = ImgComSort[i];
        const QComboBox *direction = ImgSort[i];
        if (field->currentIndex() < 0 || direction->currentIndex() < 0)
            continue;
        items << field->currentData(TagRole).toString() + QStringLiteral(".[") + field->currentData(KeyRole).toString()
                     + QStringLiteral("] ") + direction->currentData(KeyRole).toString();
    }
    return items.join(QLatin1Char(','));
}

void QueryChooser::FillSortFields()
{
    // The main ledger comes first, so its column wins over one of the same name in a related
    // ledger. Names the catalogue does not know come back null and are skipped below.
    QList<std::shared_ptr<TTable_Cls>> tables{CatalogueTable(ChosenTable())};
    for (const QString &name : chooserTableNames(m_rales))
        tables << CatalogueTable(name);
    for (QComboBox *list : ImgComSort) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const std::shared_ptr<TTable_Cls> &table : tables) {
            if (!table)
                continue;
            // A column already listed stays with its first ledger.
            for (const std::shared_ptr<TField> &field : table->Fields_())
                AddKeyedItem(list, field->Name_Str(), field->cViewName_str(), field->FatherTable, chooserFieldPicture());
        }
        // Refilling drops the earlier choices in all rows, so a stored sort has to be chosen after
        // this, not before.
        list->setCurrentIndex(-1);
    }
}

void QueryChooser::QvBut_Where_Click()
{
    // The handler runs as a Qt slot, and an exception must not pass from there into the event
    // loop, so it is logged here instead.
    try {
        // The builder is made on first use and kept for later clicks, with this window as its
        // parent. Its opener and condition are set again before each exec, as the ledger may have
        // changed since.
        if (!m_whereBuilder)
            m_whereBuilder = new Frm_SelWhere(this);
        m_whereBuilder->setFarthForm(this);
        SetUpWhereBuilder(*m_whereBuilder);
        m_whereBuilder->exec();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("In [") + ChooserName() + QStringLiteral(":QvBut_Where_Click]"), 1);
    }
}

void QueryChooser::SetUpWhereBuilder(Frm_SelWhere &builder)
{
    m_rales.clear();
    // The builder shows the condition the query has now (the stored one, or the one last built)
    // as this window shows it; a new one built there replaces it.
    QString rales;
    const QString current =
        m_where.trimmed().isEmpty() ? QString() : conditiontext::ReadableLedgerCondition(m_where, ChosenTable(), rales);
    builder.SetMode2(ChosenTable(), current);
}

// Deleting a null pointer does nothing, so this may be called when no builder was ever opened.
void QueryChooser::DropWhereBuilder()
{
    delete m_whereBuilder.data();
}

// Keeps the raw condition for the query and shows its readable form. The wording depends on the
// chosen ledger, so that has to be set first; m_rales is handed over for the related ledgers the
// condition uses.
void QueryChooser::BackWhereValue(const QString &condition)
{
    m_where = condition;
    // Plain text is set so that a "<" in a condition is shown as it stands and not read as markup.
    Txt_oldSQL->setPlainText(conditiontext::ReadableLedgerCondition(condition, ChosenTable(), m_rales));
}

// Tries the query out by counting its rows through a temporary read-only object. A count of -1
// means the query could not be run; a count of 0 passes, as a query may well find nothing.
bool QueryChooser::TestQuery(const RemindSub_Cls &query)
{
    FunForm_cls counter;
    counter.ReadOnly = true;
    counter.SaveToRemind = true;
    counter.setCaption(query.RemindName);
    counter.ElseTables = query.RSQLRela;
    counter.SQLSelect = query.RSQLTxt;
    counter.setMainTable(query.rMainTable);
    counter.SQLHasWhere = query.RSQlWhere;
    counter.SQLHasSort = query.RSQlSort;
    return counter.GetDataCount() != -1;
}

// Takes a step number from 1 to StepCount; the page for step 1 is Fr[0]. The pages lie on top of
// one another, so all but the wanted one are hidden.
void QueryChooser::ShowStep(int step)
{
    const int count = StepCount();
    for (int i = 0; i < count; ++i) {
        QGroupBox *page = Fr[i];
        if (i + 1 != step) {
            page->hide();
            continue;
        }
        page->move(0, 0);
        page->show();
        // In twips the window becomes 7915 by 5715. The strip's left edge is then at 2620 and its
        // top at 4915, which is 100 below the page and leaves the buttons clear of it.
        resize(page->width() + tw(100), page->height() + tw(900));
        Pic_Opt->move(width() - Pic_Opt->width(), height() - tw(800));
        centreOnScreen(this);
    }
    // Going on and finishing exclude each other: the finish opens on the last step alone. A dialog
    // of one step would have it enabled from the start, with both arrows off.
    QvBut_Pro->setEnabled(step != 1);
    QvBut_next->setEnabled(step != count);
    QvBut_Find->setEnabled(step == count);
    const QString suffix =
        QStringLiteral("        [") + QString::number(step) + QLatin1Char('/') + QString::number(count) + QLatin1Char(']');
    QString caption = windowTitle();
    // The old step mark is cut at the first run of five spaces before the new one, which starts
    // with eight, is added. Without the cut "[1/2]" and "[2/2]" would pile up. A title must not
    // contain such a run itself, or its end is lost.
    const int run = caption.indexOf(QStringLiteral("     "));
    setWindowTitle(run < 0 ? caption + suffix : caption.left(run) + suffix);
}

// Going back runs no check, so a half-filled step can be left this way.
void QueryChooser::QvBut_Pro_Click()
{
    if (m_step <= 1)
        return;
    --m_step;
    ShowStep(m_step);
}

// Passes the same handlers as the buttons, so each step's check also applies when the work is
// saved without clicking through. The step is read through a function because it changes as the
// handlers run; a failed check leaves it where it was.
bool QueryChooser::FinishThroughSteps()
{
    return UnsavedChanges::finishWizard(
        *this, [this] { return int(m_step); }, StepCount(), [this] { QvBut_next_Click(); }, [this] { FinishClicked(); });
}

void QueryChooser::QvBut_next_Click()
{
    // CheckStep is asked about the step being left, and not at all on the last one, whose input is
    // for FinishClicked to deal with. The step number changes after the check has passed.
    if (m_step >= StepCount() || !CheckStep(m_step))
        return;
    ++m_step;
    ShowStep(m_step);
}

// Puts a stored query into the steps. The order matters: the ledger is chosen first because the
// condition's wording uses it, and its fields are offered before the query's own are moved over.
void QueryChooser::LoadQuery(const std::shared_ptr<RemindSub_Cls> &query)
{
    if (!query)
        return;
    // Each step goes on when the one before it failed.
    setWindowTitle(QStringLiteral("修改查询-") + query->RemindName);
    m_loadedID = query->RemindID;
    SelectKey(ImgComb_Tables, query->rMainTable);
    ShowTableFields(query->rMainTable);
    // If the stored SQL cannot be built or read, the shown tree keeps what it has and the
    // condition below is still loaded.
    try {
        const QString sql = query->GetSQL(QString());
        if (!sql.isEmpty() && gSQLAnalyse) {
            if (const std::shared_ptr<TTable_Cls> shown = gSQLAnalyse->GetTableBySQL(sql, query->rMainTable))
                ShowSelectedFields(*shown);
        }
    } catch (const TrappedError &) {
    }
    if (!query->RSQlWhere.isEmpty())
        BackWhereValue(query->RSQlWhere);
}

// Sets the sort rows from a stored sort, up to as many items as there are rows. Pieces that do not
// match the pattern, or name a column not listed, use up no row, so the later ones move up. The
// field lists must be filled already.
void QueryChooser::ChooseSortRows(const QString &sortText)
{
    static const QRegularExpression item(QStringLiteral(R"(^\s*(.*)\.\[(.*)\]\s*(ASC|DESC)?\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    size_t row = 0;
    for (const QString &piece : sortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (row >= ImgComSort.size())
            break;
        // For " A.[x] desc" the parts are A, x and desc; for "A.[x]" the third is empty and the
        // row below gets ASC.
        const QRegularExpressionMatch match = item.match(piece);
        if (!match.hasMatch())
            continue;
        QComboBox *fields = ImgComSort[row];
        const int index = [&] {
            for (int i = 0; i < fields->count(); ++i) {
                // Both the column and its ledger have to agree, since the list holds one item per
                // column name and that may belong to a different ledger.
                if (fields->itemData(i, KeyRole).toString().compare(match.captured(2), Qt::CaseInsensitive) == 0
                    && fields->itemData(i, TagRole).toString().compare(match.captured(1), Qt::CaseInsensitive) == 0)
                    return i;
            }
            return -1;
        }();
        if (index < 0)
            continue;
        fields->setCurrentIndex(index);
        SelectKey(ImgSort[row], match.captured(3).isEmpty() ? QStringLiteral("ASC") : match.captured(3));
        ++row;
    }
}

// Compares names in upper case, so "Stock" and "STOCK" are the same query, and returns the first
// match in list order. Null means that no query has the name or that the list is not loaded.
std::shared_ptr<RemindSub_Cls> QueryChooser::FindQueryByName(const QString &name)
{
    if (!gReminds)
        return nullptr;
    const QString wanted = name.toUpper();
    for (const std::shared_ptr<RemindSub_Cls> &query : *gReminds) {
        if (query->RemindName.toUpper() == wanted)
            return query;
    }
    return nullptr;
}
