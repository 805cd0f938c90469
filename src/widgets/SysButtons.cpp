/*
 * Keeps one level of a command tree as a keyed collection of nodes, each of which can own a
 * further collection. InitSysMenu rebuilds the main-menu level from the program's menus, and
 * GetSubButtons on a node fills the level below it. BindTree copies a level into a tree widget,
 * and SaveToDB_LeftTop stores where the nodes stand. GetDrawAeeConfigStr writes the flow lines as
 * the text from which GetSubButtons can rebuild them. Flow lines share the collection with the
 * other nodes, so several methods pick them out or skip them by bType.
 */
#include "widgets/SysButtons.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"
#include "widgets/Menus_Cls.h"
#include "widgets/OrPartVare_Cls.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

std::shared_ptr<SysButtons> gSysButtons;

namespace {

// The tree item bound under `key`, compared without regard to case; null when there is none.
QTreeWidgetItem *treeItem(QTreeWidget *tree, const QString &key)
{
    // Visits the items of all levels, since a key is stored only as item data and has no index.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, SysButtons::TreeKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

// The document group the file database adds after the start-page menus, with its one item.
void addDocumentGroup(SysButtons &top)
{
    const QString caption = QStringLiteral("文档管理");
    // The Clear in InitSysMenu has left this key free, so Add returns the stored node and the
    // child added below belongs to the collection.
    const SysButtons::Ptr group = top.Add(QStringLiteral("DBFile"), caption, SysButton::MainMenu, QStringLiteral("12"), 0, 8880);
    group->SysButtons_().Add(QStringLiteral("FileMg"), caption, SysButton::FunctionItem, QStringLiteral("13"), 25, 9);
}

} // namespace

void SysButtons::InitSysMenu()
{
    InitSysMenu(ProgramMenus());
}

void SysButtons::InitSysMenu(Menus_Cls &menus)
{
    // With no menus at all, three are made at positions 1 to 3. They are written before any node
    // is built, because the loop below takes only menus in state Saved.
    if (menus.Count() == 0) {
        const QStringList names{QStringLiteral("台帐信息"), QStringLiteral("查询信息"), QStringLiteral("统计信息")};
        for (qint16 position = 1; position <= names.size(); ++position) {
            auto menu = std::make_shared<MenuSub_Cls>();
            menu->Name_Str = names.at(position - 1);
            menu->ViewName_str = menu->Name_Str;
            menu->Pos = position;
            menu->State = MenuSub_Cls::New;
            menus.AddItem(menu);
        }
        // A menu whose row could not be written stays new and gets no node below.
        menus.WriteToDB();
    }
    // Has to come before the loop: Add keeps the earlier node when a key is taken, so old nodes
    // would otherwise survive with their old captions.
    Clear();
    for (const Menus_Cls::Ptr &menu : menus) {
        if (menu->State != MenuSub_Cls::Saved)
            continue;
        // A menu with id 3 gets the key "MEN3", the same text GetSubButtons matches against
        // eMFather when it reads positions. Passing command id 0 makes every rebuild draw fresh
        // ids from gCommandIdCounter.
        Add(QStringLiteral("MEN") + menu->id, menu->ViewName_str, SysButton::MainMenu,
            menu->MenuPic.isNull() ? QStringLiteral("4") : menu->GetIndexKey(), 0, 1);
    }
    if (gDBBase && gDBBase->DB_ISType_ == 1)
        addDocumentGroup(*this);
}

// Adds this one level, under the item keyed pFathKey or at the top when that is empty; a deeper
// level needs its own call with its father's full key. Failures are thrown, so the result is true
// whenever the method returns, and items added before a failure stay in the tree.
bool SysButtons::BindTree(QTreeWidget *pTrview, const QString &pFathKey, qint16 pImgIndex, qint16 pSelImgIndex)
{
    QTreeWidgetItem *father = nullptr;
    if (!pFathKey.isEmpty()) {
        father = treeItem(pTrview, pFathKey);
        if (!father)
            throw TrappedError::runtime(35601, QStringLiteral("Element not found"));
    }
    for (const Ptr &node : m_items) {
        if (node->bType == SysButton::FlowLine)
            continue;
        // Under the father "MEN3" a node named "Sel12" is keyed "MEN3,Sel12", so the same function
        // can stand under two menus without a clash.
        const QString key = father ? pFathKey + QLatin1Char(',') + node->bName : node->bName;
        if (treeItem(pTrview, key))
            throw TrappedError::runtime(35602, QStringLiteral("Key is not unique in collection"));
        auto *item = father ? new QTreeWidgetItem(father) : new QTreeWidgetItem(pTrview);
        item->setText(0, node->bCaption);
        item->setData(0, TreeKeyRole, key);
        item->setData(0, TreeImageRole, pImgIndex);
        item->setData(0, TreeSelectedImageRole, pSelImgIndex);
    }
    return true;
}

void SysButtons::ClearDrawArrSubs()
{
    // Goes from the last position down, because a removal moves the later nodes up; counting
    // upwards would pass over the second of two adjacent flow lines.
    for (qint32 position = m_items.Count(); position >= 1; --position) {
        if (m_items.Item(position)->bType == SysButton::FlowLine)
            m_items.Remove(position);
    }
}

QString SysButtons::GetDrawAeeConfigStr() const
{
    QStringList lines;
    for (const Ptr &node : m_items) {
        if (node->bType == SysButton::FlowLine)
            lines << node->GetDrawArrConfigStr();
    }
    // The separator must stay the one GetSubButtons splits on. Without flow lines the text is
    // empty.
    return lines.join(QStringLiteral("-R-"));
}

void SysButtons::Clear()
{
    for (qint32 position = m_items.Count(); position >= 1; --position)
        m_items.Remove(position);
}

SysButtons::Ptr SysButtons::AddItem(const Ptr &pNewButton, const QString &pKey)
{
    const QString key = pKey.isEmpty() ? pNewButton->bName : pKey;
    if (!m_items.Exists(key)) {
        m_items.Add(pNewButton, key);
        return pNewButton;
    }
    const std::shared_ptr<OrPartVare_Cls> record = pNewButton->bVarObject;
    // A node without an organisation record is not stored under a taken key, and null tells the
    // caller so.
    if (!record)
        return nullptr;
    // An organisation node whose key is taken among its siblings goes in under the key and "2".
    const QString second = key + QLatin1Char('2');
    // Tested before the record is touched, so a refused node keeps its OrKey. With "D5" taken, the
    // node goes in under "D52" and an OrKey of "D5" becomes "D52"; with "D52" taken as well, the
    // error is raised.
    if (m_items.Exists(second))
        throw KeyedCollection<SysButton>::keyTaken();
    if (!record->OrKey.isEmpty())
        record->OrKey += QLatin1Char('2');
    m_items.Add(pNewButton, second);
    return pNewButton;
}

SysButtons::Ptr SysButtons::Add(const QString &bName, const QString &bCaption, qint32 bType, const QString &bPic,
                                qint32 Action_Fun, qint16 pPow, const QString &Tag, const QString &sKey, float Xleft,
                                float Ytop, qint32 Else_XH, qint32 AddbLineColor, qint32 AddbLineWidth,
                                qint32 AddbLineStartX, qint32 AddbLineStartY, qint32 AddbLineEndX,
                                qint32 AddbLineEndY, qint32 AddbLineArr, qint32 AddArrowWid)
{
    auto node = std::make_shared<SysButton>();
    node->bName = bName;
    node->bCaption = bCaption;
    node->bType = bType;
    node->bPic = bPic;
    node->setAction_Fun(Action_Fun);
    node->pPow = pPow;
    node->Tag = Tag;
    node->bLeft = Xleft;
    node->bTop = Ytop;
    node->bElseXH = Else_XH;
    node->bLineColor = AddbLineColor;
    node->bLineWidth = AddbLineWidth;
    node->bLineStartX = float(AddbLineStartX);
    node->bLineStartY = float(AddbLineStartY);
    node->bLineEndX = float(AddbLineEndX);
    node->bLineEndY = float(AddbLineEndY);
    node->bLineArr = AddbLineArr;
    node->bArrowWid = AddArrowWid;
    const QString key = sKey.isEmpty() ? bName : sKey;
    // Unlike AddItem, a taken key still gives the caller the new node, but the collection keeps
    // the earlier one, so changes to the result then do not reach the collection.
    if (!m_items.Exists(key))
        m_items.Add(node, key);
    return node;
}

void SysButtons::SaveToDB_LeftTop(const QString &pFather)
{
    try {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            throw TrappedError::objectNotSet();
        ado::TransactionGuard transaction(*conn);
        // Clearing the father's rows first also drops those of nodes that are no longer in the
        // collection.
        conn->ExecuteBound(QStringLiteral("DELETE FROM TSysViewElseMenu WHERE eMFather = ?1"), {pFather});
        for (const Ptr &node : m_items) {
            if (node->bType == SysButton::FlowLine)
                continue;
            const ado::RecordsetPtr row = ado::Recordset::create();
            row->Open(QStringLiteral("Select * from  TSysViewElseMenu Where   eMen_XH= ") + QString::number(node->bElseXH),
                      conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
            // With the father's rows gone, a node normally gets a new row. One still found under
            // its number is overwritten, eMFather included.
            if (row->Eof())
                row->AddNew();
            row->Field(QStringLiteral("eMName")).setValue(node->bName);
            row->Field(QStringLiteral("eMLeft")).setValue(double(node->bLeft));
            row->Field(QStringLiteral("eMTop")).setValue(double(node->bTop));
            row->Field(QStringLiteral("EMFunID")).setValue(node->SelFunID);
            row->Field(QStringLiteral("eMPos")).setValue(8);
            row->Field(QStringLiteral("eMFather")).setValue(pFather);
            // Under batch locking the edits are held in the recordset until this call sends them.
            row->UpdateBatch();
        }
        // Reached only when every row has been written. The guard's scope ends with the try block,
        // before the connection is closed below.
        transaction.commit();
    } catch (const TrappedError &e) {
        // The error ends here, and with no return value the caller does not learn of it.
        PublicFunction_Bas::LogError(e, QStringLiteral("保存设置失败"), 1);
    }
    if (gDBBase)
        gDBBase->CloseConnection();
}

QString SysButtons::HasUsrName(const QString &usrName) const
{
    // Searches this level only, comparing case-sensitively, and the first match wins. An empty
    // result can also mean a matching record whose OrKey is empty.
    for (const Ptr &node : m_items) {
        if (node->bVarObject && node->bVarObject->OrName == usrName)
            return node->bVarObject->OrKey;
    }
    return QString();
}
