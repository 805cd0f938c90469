// Virtual classification items in the index tree: the top items in the picker, item and value nodes
// unfolded under a clicked node, the SQL that lists an item's values and the condition of an item's
// value. Texts from the data go into the designer's templates with their quotes doubled: the
// templates supply the quotes around them.

#include "records/grid/Frm_Grid.h"
#include "records/grid/GridPictures.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "ledger/VMFieldDrive_cls.h"
#include "query/FunForm_cls.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

const QString NoticeTitle = QStringLiteral("提示说明");

// A text from the data inside a template's own quotes.
QString quoted(const QString &value)
{
    return QString(value).replace(QLatin1Char('\''), QStringLiteral("''"));
}

// The item's type code; an item whose column cannot be looked up is no date.
qint16 itemDataType(const VMFieldItem_Cls &item)
{
    try {
        return item.GetDataType();
    } catch (const TrappedError &) {
        return 0;
    }
}

// The text after the first " where " (as written), empty when there is none.
QString afterWhere(const QString &sql)
{
    const qsizetype at = sql.indexOf(QStringLiteral(" where "));
    return at < 0 ? QString() : sql.mid(at + 7);
}

// The item that a value node's key names: the text before the first "_" of its last segment, "Row"
// standing for the picker's item.
QString valueNodeItemKey(const QString &nodeKey, const QString &pickerKey)
{
    const QString item = PublicFunction_Bas::GetAfterLast(nodeKey, QStringLiteral(",")).section(QLatin1Char('_'), 0, 0);
    return item.compare(QStringLiteral("row"), Qt::CaseInsensitive) == 0 ? pickerKey : item;
}

struct ValueColumns
{
    QString display;  // d
    QString value;    // v
    QString tables;   // tl
    bool withValue = false; // the value column is listed beside the display column

    explicit ValueColumns(const VMFieldItem_Cls &item)
    {
        try {
            display = item.GetSelFieldKey();
            value = item.ClassifyingValueFieldKey();
            tables = item.GetSelTableKey();
        } catch (const TrappedError &) {
            tables.clear(); // a sub-select without "from" lists nothing
        }
        withValue = display != value && !value.isEmpty();
    }
    bool complete() const { return !display.isEmpty() && !tables.isEmpty(); }
};

} // namespace

bool Frm_Grid::hasVMFieldDrive()
{
    // The driver of the lists as they are now: the designer may have read them anew (and added
    // levels) since the tree was built.
    LoadVMFieldDrive();
    if (VMFieldDrive)
        return true;
    MessageHandler::current().showNotice(QStringLiteral("找不到当前数据表单任何虚拟字段设置！"), 2, NoticeTitle, false,
                                         QString());
    return false;
}

void Frm_Grid::AddVMFieldsToCombo()
{
    const QString dataKey = VMFieldDataKey();
    if (!gVMFieldCol)
        LoadVMFieldDrive();
    if (!gVMFieldDriveCol || !gVMFieldDriveCol->HasItem(dataKey))
        return;
    VMFieldDrive = gVMFieldDriveCol->Item(dataKey);
    addVMFieldEntries(*VMFieldDrive);
}

void Frm_Grid::refreshVMFieldEntries()
{
    const QString dataKey = VMFieldDataKey();
    std::shared_ptr<VMFieldDrive_cls> drive;
    if (loadVMFieldLists() && gVMFieldDriveCol && gVMFieldDriveCol->HasItem(dataKey))
        drive = gVMFieldDriveCol->Item(dataKey);
    const QString chosen = pickerKey();
    const QSignalBlocker quiet(ImgCob);
    for (int i = ImgCob->count() - 1; i >= 0; --i) {
        if (ImgCob->itemData(i, Qt::UserRole + 1).toString() == QStringLiteral("1"))
            ImgCob->removeItem(i);
    }
    if (drive)
        addVMFieldEntries(*drive);
    // The tree stays as it was built; an index deleted meanwhile leaves the picker without a choice.
    ImgCob->setCurrentIndex(chosen.isEmpty() ? -1 : ImgCob->findData(chosen, Qt::UserRole, Qt::MatchFixedString));
}

void Frm_Grid::addVMFieldEntries(VMFieldDrive_cls &drive)
{
    const std::shared_ptr<VMFieldCol> top = drive.GetTopVMFieldCol();
    if (!top)
        return;
    for (const std::shared_ptr<VMFieldItem_Cls> &item : *top) {
        // Offered as its field form would be: shown (always), with a table, neither memo nor binary.
        const qint16 type = item->VMFieldDataType() != 0 ? item->VMFieldDataType() : itemDataType(*item);
        if (item->VMFieldTopKey().isEmpty() || type == -3 || type == -4)
            continue;
        ImgCob->addItem(Imglist.value(GridPictures::VirtualField), item->VMFieldName());
        ImgCob->setItemData(ImgCob->count() - 1, item->VMFieldKey(), Qt::UserRole);
        ImgCob->setItemData(ImgCob->count() - 1, 1, Qt::UserRole + 1);
    }
}

bool Frm_Grid::showVMFieldTopValues(const std::shared_ptr<VMFieldItem_Cls> &item)
{
    const ValueColumns columns(*item);
    if (!columns.complete()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("该字段为虚拟字段，且没有设置栏目条件！"),
                                    PublicFunction_Bas::MsgInformation);
        ResetIndexTree();
        return false;
    }
    const QString valuePart = columns.withValue ? QLatin1Char(',') + columns.value : QString();
    const QString expression = (itemDataType(*item) == -5 ? YearMonthExpr(columns.display) : columns.display) + valuePart;
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    QString sql = valueQuery(expression, columns.tables);
    if (columns.tables == config->MainTable())
        sql = withRowsCondition(sql);
    if (const QString extra = afterWhere(item->VMFieldSubSQL()); !extra.isEmpty())
        sql = gSQLAnalyse->InsertWhere(sql, QStringLiteral(" Where ") + extra);
    ResetIndexTree();
    if (const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(sql, true))
        addValueNodes(TreeV->topLevelItem(0), rows, QStringLiteral("Row_"), 8, 9,
                      columns.value.isEmpty() ? nullptr : item.get(), columns.withValue);
    return true;
}

// --- unfolding under a clicked node ---------------------------------------------------------------------

void Frm_Grid::ExpandVMFieldNode(const QString &pKey)
{
    if (!hasVMFieldDrive())
        return;
    const QString itemKey = PublicFunction_Bas::GetAfterLast(pKey, QStringLiteral(","));
    if (VMFieldDrive->HasFieldItem(itemKey))
        BuildVMFieldValue(pKey, VMFieldDrive->VMDSubFieldCol()->Item(itemKey));
}

void Frm_Grid::ExpandVMValueNode(const QString &pKey, const QString &pPickerKey)
{
    if (hasVMFieldDrive())
        unfoldVMSubItems(pKey, valueNodeItemKey(pKey, pPickerKey));
}

void Frm_Grid::ExpandFieldValueNode(const QString &pFieldName, const QString &pKey)
{
    if (hasVMFieldDrive())
        unfoldVMSubItems(pKey, pFieldName);
}

void Frm_Grid::unfoldVMSubItems(const QString &pKey, const QString &parentKey)
{
    const std::shared_ptr<VMFieldCol> items = VMFieldDrive->GetSubVMFieldCol(parentKey);
    if (!items || items->Count() == 0)
        return;
    if (items->Count() == 1)
        BuildVMFieldValue(pKey, items->Item(1));
    else
        BuildVMFields(pKey, items);
}

void Frm_Grid::BuildVMFields(const QString &pKey, const std::shared_ptr<VMFieldCol> &items)
{
    QTreeWidgetItem *node = treeNode(pKey);
    if (!node || node->childCount() > 0 || !items)
        return;
    try {
        for (const std::shared_ptr<VMFieldItem_Cls> &item : *items) {
            QTreeWidgetItem *child = addTreeNode(node, pKey + QLatin1Char(',') + item->VMFieldKey(), item->VMFieldName(),
                                                 36, 1);
            child->setForeground(0, QColor(Qt::blue));
            node->setExpanded(true);
        }
    } catch (const TrappedError &) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("Err on Build VMFields!"));
    }
}

void Frm_Grid::BuildVMFieldValue(const QString &pKey, const std::shared_ptr<VMFieldItem_Cls> &item)
{
    if (!item)
        return;
    try {
        QTreeWidgetItem *node = treeNode(pKey);
        const ValueColumns columns(*item);
        const QString mainTableKey = item->VMFieldMTableKey();
        const QString lastTable = PublicFunction_Bas::GetAfterLast(columns.tables, QStringLiteral(","));
        const QString ancestors = GetParentWhere(node);
        // "'Up_1'" takes the parent's cached condition from its first "='" on: already SQL.
        QString up;
        if (QTreeWidgetItem *parent = node ? node->parent() : nullptr) {
            const QString parentKey = parent->data(0, Qt::UserRole).toString();
            if (HasNodeWhere(parentKey)) {
                const QString condition = m_paging.NodeWheres->value(parentKey);
                const qsizetype at = condition.indexOf(QStringLiteral("='"));
                up = at < 0 ? condition : condition.mid(at + 1);
            }
        }
        if (!columns.complete()) {
            MessageHandler::current().showNotice(QStringLiteral("没有找到台帐或者栏目！"), 2, NoticeTitle, false, QString());
            return;
        }
        const QString expression = (itemDataType(*item) == -5 ? YearMonthExpr(columns.display) : columns.display)
                                   + (columns.withValue ? QLatin1Char(',') + columns.value : QString());
        QString sql = valueQuery(expression, columns.tables);
        QString where = afterWhere(QString(item->VMFieldSubSQL()).replace(QStringLiteral("'Up_1'"), up));
        if (!item->VMFieldSubSupSql().isEmpty()) {
            QString extra = item->VMFieldSubSupSql();
            if (item->HasFieldValue(pKey))
                extra.replace(QStringLiteral("[FormatFieldStr]"), quoted(*item->VMFieldValueCol()->Item(pKey)));
            where = where.isEmpty() ? extra : QLatin1Char('(') + where + QStringLiteral(") And (") + extra + QLatin1Char(')');
        }
        // The keywords stand for the clicked node in the content condition as in the template.
        where = resolveNodeKeywords(node, where);
        if (mainTableKey == lastTable) {
            if (where.isEmpty())
                where = ancestors;
            else if (!ancestors.isEmpty())
                where = QLatin1Char('(') + where + QStringLiteral(") And (") + ancestors + QLatin1Char(')');
        }
        if (!where.isEmpty())
            sql = gSQLAnalyse->InsertWhere(sql, where);
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        if (config->MainTable() == lastTable)
            sql = withRowsCondition(sql);
        QString base = pKey;
        if (PublicFunction_Bas::GetAfterLast(pKey, QStringLiteral(",")).compare(item->VMFieldKey(), Qt::CaseInsensitive)
            != 0) {
            base = pKey + QLatin1Char(',') + item->VMFieldKey();
            if (mainTableKey == lastTable && HasNodeWhere(pKey))
                sql = gSQLAnalyse->InsertWhere(sql, m_paging.NodeWheres->value(pKey));
        }
        const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(sql, true);
        if (!node || node->childCount() > 0 || !rows)
            return;
        QTreeWidgetItem *last = addValueNodes(node, rows, base + QLatin1Char('_'), 38, 9,
                                              columns.value.isEmpty() ? nullptr : item.get(), columns.withValue);
        if (last) {
            if (last->text(0).isEmpty())
                last->setText(0, m_emptyValueLabel);
            node->setExpanded(true);
        }
    } catch (const TrappedError &) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("Err on Build VMFieldValue!"));
    }
}

// --- the condition of an item's value ---------------------------------------------------------------------

bool Frm_Grid::ShowDateByVMFieldValue(QTreeWidgetItem *node, const QString &pPickerKey)
{
    try {
        const QString ancestors = GetParentWhere(node);
        if (!hasVMFieldDrive())
            return false;
        const QString key = node->data(0, Qt::UserRole).toString();
        const QString itemKey = valueNodeItemKey(key, pPickerKey);
        // The node's own condition: without one the node would show its parent's rows as its own.
        QString condition;
        if (VMFieldDrive->HasFieldItem(itemKey)) {
            const std::shared_ptr<VMFieldItem_Cls> item = VMFieldDrive->VMDSubFieldCol()->Item(itemKey);
            // The value this window listed for the node; the item's list is one copy of it, gone
            // when the lists were read anew.
            const bool listed = m_vmNodeValues.contains(key);
            if (listed || item->HasFieldValue(key)) {
                condition = item->NodeCondition(listed ? m_vmNodeValues.value(key) : *item->VMFieldValueCol()->Item(key));
                condition.replace(QStringLiteral("= '") + m_emptyValueLabel + QLatin1Char('\''), QStringLiteral(" is null "));
            } else if (item->ClassifyingRelSql().isEmpty()) {
                // Conditions of their own alone, the node's text standing for its value.
                condition = item->NodeCondition(GetNodeText(key));
            }
            condition = resolveNodeKeywords(node, condition);
        }
        if (condition.isEmpty()) {
            MessageHandler::current().showNotice(QStringLiteral("没有设置虚拟字段关联字段条件！"), 2, NoticeTitle, false,
                                                 QString());
            return false;
        }
        if (!ancestors.isEmpty())
            condition = QLatin1Char('(') + ancestors + QStringLiteral(") and (") + condition + QLatin1Char(')');
        FormConfig()->IndexWhere = condition;
        ShowData();
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("err on ShowDateByVMFieldValue!"), 1);
        return false;
    }
}

// --- placeholders of the designer's templates -------------------------------------------------------------

QString Frm_Grid::resolveNodeKeywords(QTreeWidgetItem *node, const QString &text)
{
    QString resolved = ReplaceTopText(node, text);
    const QString key = node ? node->data(0, Qt::UserRole).toString() : QString();
    if (HasNodeText(key)) {
        ReplaceCurrText(resolved, GetNodeText(key));
        resolved.replace(QStringLiteral("[CurrText]"), quoted(GetNodeText(key)));
    }
    return resolved;
}

QString Frm_Grid::ReplaceTopText(QTreeWidgetItem *node, const QString &text)
{
    const QString marker = QStringLiteral("[Top].");
    QString result = text;
    qsizetype at = result.indexOf(marker);
    for (int round = 0; at >= 0 && round < 99; ++round) {
        const QString token = result.mid(at, 7);
        result.replace(token, quoted(GetTopText(node, result)));
        at = result.indexOf(marker, at);
    }
    return result;
}

QString Frm_Grid::GetTopText(QTreeWidgetItem *node, const QString &text)
{
    const qsizetype at = text.indexOf(QStringLiteral("[Top]."));
    if (!node || !node->parent() || at < 0)
        return QString();
    bool numeric = false;
    const int steps = text.mid(at + 6, 1).toInt(&numeric);
    if (!numeric)
        throw TrappedError::typeMismatch();
    if (steps == 0)
        return QString();
    QTreeWidgetItem *reached = node;
    for (int step = 0; step < steps; ++step) {
        reached = reached->parent();
        if (!reached)
            return QString();
    }
    const QString key = reached->data(0, Qt::UserRole).toString();
    if (key == QStringLiteral("AllData")) {
        QString caption = HasNodeText(key) ? GetNodeText(key) : reached->text(0);
        return caption.replace(QStringLiteral("[All]"), QStringLiteral(" ")).trimmed();
    }
    return HasNodeText(key) ? GetNodeText(key) : key;
}

void Frm_Grid::ReplaceCurrText(QString &text, const QString &value)
{
    const QString head = QStringLiteral("substring([CurrText],");
    const qsizetype start = text.indexOf(head, 0, Qt::CaseInsensitive);
    const qsizetype end = start < 0 ? -1 : text.indexOf(QLatin1Char(')'), start);
    if (start < 0 || end < 0) {
        text.replace(QStringLiteral("[CurrText]"), quoted(value));
        return;
    }
    const QString token = text.mid(start, end - start + 1);
    const QString arguments = text.mid(start + head.size(), end - start - head.size());
    bool firstRead = false;
    bool countRead = false;
    const int first = arguments.section(QLatin1Char(','), 0, 0).trimmed().toInt(&firstRead);
    const int count = arguments.section(QLatin1Char(','), 1, 1).trimmed().toInt(&countRead);
    if (!firstRead || !countRead || first < 1 || count < 0)
        throw TrappedError::invalidCall();
    // The part is cut from the text itself before its quotes are doubled.
    text.replace(token, quoted(value.mid(first - 1, count)));
}
