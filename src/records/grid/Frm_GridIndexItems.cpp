// The index tree's item commands: adding an item of a multi-level filter under a node (through the
// filter designer) and deleting a node's item with everything under it.

#include "records/grid/Frm_Grid.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDrive_cls.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QTreeWidget>

#include <memory>

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
// The tag of a virtual item node, and of a chooser entry of a virtual field.
constexpr int kVirtualTag = 1;

QString keyOf(const QTreeWidgetItem *node)
{
    return node->data(0, kKeyRole).toString();
}

// A node of a value of an ordinary index field, or a virtual item under one: its key before the
// first "_" holds "ROW".
bool isValueNode(const QString &nodeKey)
{
    return PublicFunction_Bas::CutAtText(nodeKey, QStringLiteral("_"), true).toUpper().contains(QStringLiteral("ROW"));
}

// The item a node stands for: the last part of its key, up to a "_".
QString itemKeyOf(const QString &nodeKey)
{
    const QString item = PublicFunction_Bas::GetAfterLast(nodeKey, QStringLiteral(","));
    return item.contains(QLatin1Char('_')) ? PublicFunction_Bas::CutAtText(item, QStringLiteral("_"), true) : item;
}

} // namespace

qint16 Frm_Grid::FunKeyDataType(const QString &funKey)
{
    if (funKey.contains(QStringLiteral("use"), Qt::CaseInsensitive))
        return 2;
    if (funKey.contains(QStringLiteral("sel"), Qt::CaseInsensitive))
        return 3;
    return 0;
}

bool Frm_Grid::haveVMFieldDrive()
{
    // The driver of the lists as they are now, as the tree's own look-ups take it.
    LoadVMFieldDrive();
    if (VMFieldDrive)
        return true;
    MessageHandler::current().showNotice(QStringLiteral("无法找到虚拟字段列表！"), 2, QString(), false, QString());
    return false;
}

bool Frm_Grid::openSortGroupDesigner(const QString &key, const QString &name, qint32 type, const QString &topKey,
                                     qint32 topType)
{
    QWidget *designer = commandWindow(QStringLiteral("Frm_SetSortGroup"), false);
    if (!designer)
        return false;
    const std::unique_ptr<QWidget> owned(designer);
    CallByName(designer, "SetStatic", {key, name, type, topKey, topType, true});
    execModal(designer);
    return designer->property("HasAddVMFieldSG").toBool();
}

bool Frm_Grid::EditIndexItem()
{
    const QTreeWidgetItem *node = TreeV->currentItem();
    if (!node || keyOf(node) == QLatin1String("AllData"))
        return false;
    const int entry = ImgCob->currentIndex();
    if (entry < 0)
        throw TrappedError::objectNotSet();
    const QString entryKey = ImgCob->itemData(entry, kKeyRole).toString();
    const bool virtualIndex = ImgCob->itemData(entry, kTagRole).toInt() == kVirtualTag;
    const bool valueNode = isValueNode(keyOf(node));
    if (!virtualIndex && valueNode)
        return openSortGroupDesigner(entryKey, ImgCob->itemText(entry), 6, rightKey(), FunKeyDataType(m_windowKey));
    // The new item goes under a stored item: the chosen virtual field's for one of its values,
    // otherwise the node's own.
    if (valueNode || !virtualIndex) {
        if (!haveVMFieldDrive())
            return false;
    }
    const QString itemKey = valueNode ? entryKey : itemKeyOf(keyOf(node));
    if (!VMFieldDrive || !VMFieldDrive->HasFieldItem(itemKey))
        return false;
    const std::shared_ptr<VMFieldItem_Cls> item = VMFieldDrive->VMDSubFieldCol()->Item(itemKey);
    return openSortGroupDesigner(item->VMFieldKey(), item->VMFieldName(), item->VMFieldType(), item->VMFieldTopKey(),
                                 item->VMFieldTopType());
}

void Frm_Grid::DeleteIndexItem()
{
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否确定删除该索引？"), PublicFunction_Bas::MsgYesNo,
                                    QStringLiteral("删除索引提示！"))
        != MessageHandler::IdYes)
        return;
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!node || node->data(0, kTagRole).toInt() != kVirtualTag)
        return;
    if (!haveVMFieldDrive())
        return;
    const QString itemKey = PublicFunction_Bas::GetAfterLast(keyOf(node), QStringLiteral(","));
    if (!VMFieldDrive->HasFieldItem(itemKey))
        return;
    // A delete that failed leaves the stored items, so the node stays too.
    if (!VMFieldDrive->DelVMFieldItem(VMFieldDrive->VMDSubFieldCol()->Item(itemKey)))
        return;
    delete node;
    ImgCob_Click();
}
