// The index tree of the record window: the picker of classifying columns, the tree of a column's
// values under the root, the conditions of value nodes and the per-node texts, conditions and counts.

#include "records/grid/Frm_Grid.h"
#include "records/grid/GridControls.h"
#include "records/grid/GridPictures.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldItem_Cls.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "platform/ado/Connection.h"
#include "query/FunForm_cls.h"

#include <QComboBox>
#include <QDate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The root carries this key. Value nodes of a plain column get "Row_" plus a number, so a lookup
// by key cannot confuse the two.
const QString RootKey = QStringLiteral("AllData");

// The field of the window's field list with that column name (letter case ignored); null when none.
std::shared_ptr<TField> fieldNamed(const std::shared_ptr<TTable_Cls> &fields, const QString &name)
{
    // A null list counts as having no such field, so callers may pass the window's table before it
    // has been read.
    return fields && fields->HasFields(name) ? fields->Fields_().Item(name) : nullptr;
}

} // namespace

// An empty key means that nothing is picked; InitIndexCombo relies on this when it restores the
// selection.
QString Frm_Grid::pickerKey() const
{
    return ImgCob->currentIndex() >= 0 ? ImgCob->currentData(Qt::UserRole).toString() : QString();
}

// Walks the whole tree and compares keys with letter case. The first match wins, so a key has to
// be unique within the tree.
QTreeWidgetItem *Frm_Grid::treeNode(const QString &key) const
{
    for (QTreeWidgetItemIterator it(TreeV); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    }
    return nullptr;
}

// A null parent makes a top-level node. The node belongs to the tree and goes when the tree is
// cleared. Its key sits under Qt::UserRole and its tag one role higher; readers of nodes depend on
// these two places.
QTreeWidgetItem *Frm_Grid::addTreeNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image,
                                       const QVariant &tag)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeV);
    node->setText(0, text);
    node->setIcon(0, Imglist.value(image));
    node->setData(0, Qt::UserRole, key);
    node->setData(0, Qt::UserRole + 1, tag);
    return node;
}

// The column text goes in twice and as it stands, so it may be an expression such as the one from
// YearMonthExpr. Column Status of table Orders gives "Select Distinct Status from Orders  Order By
// Status DESC".
QString Frm_Grid::valueQuery(const QString &column, const QString &tables)
{
    return PublicFunction_Bas::FormatPlaceholdersFlat(QStringLiteral("Select Distinct {1} from {2}  Order By {1} DESC"),
                                                      {column, tables});
}

QString Frm_Grid::withRowsCondition(const QString &sql)
{
    const QString rows = FormConfig()->RowsCondition();
    return rows.trimmed().isEmpty() ? sql : gSQLAnalyse->InsertWhere(sql, QStringLiteral(" Where ") + rows);
}

// Adds one node per row, from the set's current position to its end, and returns the last one, or
// null when there were no rows. The first column is the caption; with valueInSecond the value kept
// for the item comes from the second column instead.
QTreeWidgetItem *Frm_Grid::addValueNodes(QTreeWidgetItem *parent, const ado::RecordsetPtr &rows, const QString &keyBase,
                                         int image, int tag, VMFieldItem_Cls *item, bool valueInSecond)
{
    QTreeWidgetItem *last = nullptr;
    // An empty set stands on both Bof and Eof, so the loop does not start.
    while (!rows->Bof() && !rows->Eof()) {
        // The key is made from the row's position, not its value: the first row under "Row_"
        // becomes "Row_1". The same keys therefore come back in each new tree, and whatever is
        // stored by key must be dropped when the tree changes.
        const QString key = keyBase + QString::number(rows->AbsolutePosition());
        last = addTreeNode(parent, key, PublicFunction_Bas::NzValue(rows->Field(0).Value(), m_emptyValueLabel).toString(),
                           image, tag);
        if (item) {
            const QString value =
                PublicFunction_Bas::NzValue(rows->Field(valueInSecond ? 1 : 0).Value(), m_emptyValueLabel).toString();
            // A value kept earlier under the key belongs to a node of an earlier tree.
            if (item->HasFieldValue(key))
                item->VMFieldValueCol()->Remove(key);
            item->AddFieldValue(value, key);
            // The window's own copy of the value, emptied by ResetIndexTree together with the
            // nodes.
            m_vmNodeValues.insert(key, value);
        }
        rows->MoveNext();
    }
    return last;
}

// Builds the SQL text that turns a date into a year and month caption: 2024-03-05 becomes 2024,
// the first suffix, 3, the second suffix. The engine is taken from the open connection, and from
// DB_ISType_ only when there is none.
QString Frm_Grid::YearMonthExpr(const QString &column)
{
    // Integers joined to the suffixes, so the month has no leading zero.
    const bool server = gDBBase && gDBBase->DB_Connection_ADO
                            ? gDBBase->DB_Connection_ADO->dialect().engineKind() == ado::EngineKind::Postgres
                            : gDBBase && gDBBase->DB_ISType_ != 1;
    // Takes the part's name for both engines and uses one of them. strftime yields text such as
    // "03"; the cast makes it 3, as date_part gives it on the server.
    const auto part = [&](const char *serverPart, const char *filePart) {
        return server ? QStringLiteral("CAST(date_part('") + QLatin1String(serverPart) + QStringLiteral("', ") + column
                            + QStringLiteral(") AS INTEGER)")
                      : QStringLiteral("CAST(strftime('") + QLatin1String(filePart) + QStringLiteral("', ") + column
                            + QStringLiteral(") AS INTEGER)");
    };
    return QLatin1Char(' ') + part("year", "%Y") + QStringLiteral(" || '") + m_treeTexts.value(1)
           + QStringLiteral("' || ") + part("month", "%m") + QStringLiteral(" || '") + m_treeTexts.value(2)
           + QLatin1Char('\'');
}

// The key under which the virtual fields are filed: "R" and the query's key for a saved query, the
// main table's name for a ledger. Any other source has an empty key.
QString Frm_Grid::VMFieldDataKey()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (config->TypeFrom == FunForm_cls::TypeFromQuery)
        return QStringLiteral("R") + config->KeyStr;
    if (config->TypeFrom == FunForm_cls::TypeFromLedger)
        return config->MainTable();
    return QString();
}

bool Frm_Grid::loadVMFieldLists()
{
    // The lists are shared by all windows and read once; a new read happens only while this
    // pointer is null.
    if (gVMFieldCol)
        return true;
    auto items = std::make_shared<VMFieldCol>();
    try {
        items->GetItemsByDB();
    } catch (const TrappedError &) {
        // Unreadable virtual fields leave the window without any; the next window tries again.
        return false;
    }
    // Set only after the read has succeeded, so a failed read never leaves a half-filled list for
    // other windows.
    gVMFieldCol = items;
    return true;
}

void Frm_Grid::LoadVMFieldDrive()
{
    const QString dataKey = VMFieldDataKey();
    if (!loadVMFieldLists())
        return;
    // Without any virtual field at all the window keeps the set it had.
    if (!gVMFieldDriveCol)
        return;
    // A key without virtual fields gets a new empty set, so items of an earlier key do not linger.
    VMFieldDrive = gVMFieldDriveCol->HasItem(dataKey) ? gVMFieldDriveCol->Item(dataKey)
                                                      : std::make_shared<VMFieldDrive_cls>();
}

// --- the picker ---------------------------------------------------------------------------------------------

void Frm_Grid::InitIndexCombo()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    GridControls::tolerant([&] {
        if (!config->SelTable)
            config->GetData(true, m_pageSize, 1, m_windowKey);
    });
    // Taken before the list is cleared, since clearing loses the selection.
    const QString remembered = pickerKey();
    // Clearing and filling would otherwise report selection changes while the list is half built.
    ImgCob->blockSignals(true);
    ImgCob->clear();
    GridControls::tolerant([&] {
        if (!config->SelTable)
            return;
        for (const std::shared_ptr<TField> &field : config->SelTable->Fields_()) {
            // A field without a father table cannot be offered, because ImgCob_Click needs that
            // table for its From clause.
            if (field->NotView || field->FatherTable.isEmpty() || field->Type_int() == -3 || field->Type_int() == -4)
                continue;
            ImgCob->addItem(Imglist.value(GridPictures::TreeField), field->cViewName_str());
            ImgCob->setItemData(ImgCob->count() - 1, field->Name_Str(), Qt::UserRole);
            ImgCob->setItemData(ImgCob->count() - 1, field->FatherTable, Qt::UserRole + 1);
        }
    });
    GridControls::tolerant([&] { AddVMFieldsToCombo(); });
    const auto select = [this](const QString &key) {
        // The fixed-string match ignores letter case. A key no longer in the list gives -1, which
        // leaves the picker empty.
        ImgCob->setCurrentIndex(key.isEmpty() ? -1 : ImgCob->findData(key, Qt::UserRole, Qt::MatchFixedString));
    };
    // When the picker already stood on the configured column, only the selection is restored and
    // the tree stays as it is.
    if (!remembered.isEmpty() && remembered == config->SelSortIndex) {
        select(remembered);
        ImgCob->blockSignals(false);
    } else if (!config->SelSortIndex.isEmpty()) {
        select(config->SelSortIndex);
        ImgCob->blockSignals(false);
        // The selection was made with signals blocked, and unblocking does not deliver them later,
        // so the tree is built by a direct call.
        GridControls::tolerant([&] { ImgCob_Click(); });
    } else {
        select(remembered);
        ImgCob->blockSignals(false);
    }
}

// --- the tree of a column's values --------------------------------------------------------------------------

void Frm_Grid::ImgCob_Click()
{
    if (ImgCob->currentIndex() < 0)
        return;
    // Texts, conditions and the last key belong to nodes of the old tree. The new tree reuses keys
    // such as "Row_1", which would otherwise pick up another column's entries.
    NodeTexts.clear();
    if (m_paging.NodeWheres)
        m_paging.NodeWheres->clear();
    LastNodeKey.clear();
    // The new tree is built from the lists as they are now: the designer may have read them anew
    // since this window took its driver, which then no longer holds the items offered.
    LoadVMFieldDrive();
    if (!VMFieldDrive)
        VMFieldDrive = std::make_shared<VMFieldDrive_cls>();

    const QString key = pickerKey();
    // Virtual fields come first: their key names an item of the driver, not a column that could be
    // queried.
    if (VMFieldDrive->HasFieldItem(key)) {
        showVMFieldTopValues(VMFieldDrive->VMDSubFieldCol()->Item(key));
        return;
    }
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const std::shared_ptr<TField> field = fieldNamed(config->SelTable, key);
    // Grouping by year and month makes Distinct return one row per month, so dates of 3 March and
    // 20 March share a node.
    const QString column = field && field->Type_int() == -5 ? YearMonthExpr(key) : key;
    const QString table = ImgCob->currentData(Qt::UserRole + 1).toString();
    QString sql = valueQuery(column, table);
    // The values of the rows the user may see: his data-right condition and row filter too.
    if (table == config->MainTable())
        sql = withRowsCondition(sql);
    // Must come before the values are added: it creates the root they hang under as top-level item
    // 0. If the query gives no set, the root stays alone.
    ResetIndexTree();
    if (const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(sql, true))
        addValueNodes(TreeV->topLevelItem(0), rows, QStringLiteral("Row_"), 8, 10);
}

void Frm_Grid::ResetIndexTree()
{
    // Deletes all nodes, so a node pointer held from before this call is no longer valid.
    TreeV->clear();
    m_vmNodeValues.clear();
    QString caption;
    if (const std::shared_ptr<TTable_Cls> ledger = mainLedger())
        caption = ledger->TableCaption();
    else
        caption = FormConfig()->MainTable(); // a saved query on a table outside the catalogue
    QTreeWidgetItem *root = addTreeNode(nullptr, RootKey, caption + QStringLiteral("[All]"), 7, QVariant());
    root->setExpanded(true);
}

// --- the conditions of the root and of field values ------------------------------------------------------

void Frm_Grid::ShowAllIndexData()
{
    if (ImgCob->currentIndex() < 0) {
        MessageHandler::current().showTip(QStringLiteral("请选择分类依据栏目"), 2, QString());
        return;
    }
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    // Both conditions are emptied before the data is shown, so neither a typed condition nor an
    // earlier node still narrows the rows.
    config->InputWhere.clear();
    config->IndexWhere.clear();
    ShowData();
}

void Frm_Grid::ShowDataByFieldValue(const QString &pFieldName, const QString &pValue)
{
    if (ImgCob->currentIndex() < 0) {
        MessageHandler::current().showTip(QStringLiteral("请选择分类依据栏目"), 2, QString());
        return;
    }
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const std::shared_ptr<TField> field = fieldNamed(config->SelTable, pFieldName);
    if (!field) {
        MessageHandler::current().showNotice(QStringLiteral("找不到相应的字段！"), 2, QString(), false, QString());
        return;
    }
    config->InputWhere.clear();
    // The table name in front keeps the column unambiguous when the query joins tables that share
    // a field name.
    const QString name = (field->FatherTable.isEmpty() ? QString() : field->FatherTable + QLatin1Char('.'))
                         + field->Name_Str();
    // Null values appear in the tree under this label, and a comparison with "=" would never match
    // them.
    if (pValue == m_emptyValueLabel) {
        config->IndexWhere = name + QStringLiteral(" is null ");
    } else if (field->Type_int() == -5) {
        // The value stands for a whole month, not one date, so it is turned into a range from the
        // month's first to its last literal.
        const auto [first, last] = VMFieldItem_Cls::MonthRangeLiterals(pValue);
        config->IndexWhere = name + QStringLiteral(" Between ") + first + QStringLiteral(" and ") + last;
    } else {
        config->IndexWhere =
            name + QLatin1Char('=') + GridControls::schemaEditor().toSQLstrByType(pValue, field->Type_int());
    }
    ShowData();
}

// --- node texts, counts and cached conditions --------------------------------------------------------------

void Frm_Grid::AddCountToNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString remembered = GetNodeText(node->data(0, Qt::UserRole).toString());
    // The remembered text is the caption without a count, so a bracket beyond its length means the
    // count is already there. With "Apples" remembered, "Apples[12]" has one at position 6 and is
    // left alone. A bracket inside the caption itself does not matter. A node whose text was not
    // saved first gets no count.
    if (remembered.isEmpty() || node->text(0).indexOf(QLatin1Char('['), remembered.size()) >= 0)
        return;
    waitForCount(); // a large set is counted in the background
    node->setText(0, node->text(0) + QLatin1Char('[') + QString::number(TotalCount()) + QLatin1Char(']'));
}

void Frm_Grid::SaveNodeText(QTreeWidgetItem *node)
{
    const QString key = node->data(0, Qt::UserRole).toString();
    // The first text saved is kept; a later call, when the node may already show its count, must
    // not replace it.
    if (!NodeTexts.contains(key))
        NodeTexts.insert(key, node->text(0));
}

bool Frm_Grid::HasNodeText(const QString &key)
{
    return NodeTexts.contains(key);
}

QString Frm_Grid::GetNodeText(const QString &key)
{
    return NodeTexts.value(key);
}

bool Frm_Grid::HasNodeWhere(const QString &key)
{
    if (!m_paging.NodeWheres)
        m_paging.NodeWheres = std::make_unique<QHash<QString, QString>>();
    // An empty condition counts as none, and value() adds no entry for an unknown key.
    return !m_paging.NodeWheres->value(key).isEmpty();
}

// Joins the conditions of all nodes above this one; the node's own is not included. With p on the
// parent and g on the grandparent the result is "(p) and (g)", and levels without a condition are
// passed over.
QString Frm_Grid::GetParentWhere(QTreeWidgetItem *node)
{
    if (!node || !m_paging.NodeWheres || m_paging.NodeWheres->isEmpty() || !node->parent())
        return QString();
    QTreeWidgetItem *parent = node->parent();
    const QString parentKey = parent->data(0, Qt::UserRole).toString();
    const QString own = HasNodeWhere(parentKey) ? m_paging.NodeWheres->value(parentKey) : QString();
    const QString above = GetParentWhere(parent);
    // The parentheses keep an "or" inside one level's condition from reaching into the other's.
    if (!own.isEmpty() && !above.isEmpty())
        return QLatin1Char('(') + own + QStringLiteral(") and (") + above + QLatin1Char(')');
    return own.isEmpty() ? above : own;
}
