/*
 * Holds the help tree as a keyed collection of TNodes_Cls; its shape lies in the parent and
 * brother keys each node carries. Init_BaseNodes adds the menu nodes and the four bases,
 * CheckPathNodesAndAdd adds nodes for a key path on demand, and ReadDBByAll_TV replaces the
 * collection with rows of TSysHelpWord. SaveToDB_TV writes the nodes back, one row each. Nodes
 * made through addNewNode never replace one already held, so the base and path calls can be
 * repeated.
 */
#include "services/Tree_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "organisation/TreeView_Cls.h"
#include "platform/ado/Field.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <functional>

namespace {

QString helpTreeText(const ado::RecordsetPtr &rs, const char *column)
{
    return PublicFunction_Bas::NzValue(rs->Field(QLatin1String(column)).Value(), QString()).toString();
}

} // namespace

Tree_Cls::Tree_Cls() : m_nodes(std::make_unique<KeyedCollection<TNodes_Cls>>()) {}

// An empty key falls back to the node's own TVKey, so that has to be set before the node is added.
Tree_Cls::Ptr Tree_Cls::Add(const Ptr &node, const QString &key)
{
    m_nodes->Add(node, key.isEmpty() ? node->TNode()->TVKey : key);
    return node;
}

// An unknown key gives null, not an error, so the result must be tested before use.
Tree_Cls::Ptr Tree_Cls::Item(const QString &key) const
{
    return m_nodes->Exists(key) ? m_nodes->Item(key) : nullptr;
}

// Positions count from 1; 0, a negative number or one past the count gives null.
Tree_Cls::Ptr Tree_Cls::Item(qint32 position) const
{
    return position >= 1 && position <= m_nodes->Count() ? m_nodes->Item(position) : nullptr;
}

bool Tree_Cls::HasKeyINmCol(const QString &pKey) const
{
    return m_nodes->Exists(pKey);
}

Tree_Cls::Ptr Tree_Cls::NewNode()
{
    return std::make_shared<TNodes_Cls>();
}

// An empty key or one already held is passed over silently, and the node already there keeps its
// caption, type and links. A new node starts without a child or right brother.
void Tree_Cls::addNewNode(const QString &key, const QString &caption, qint32 type, const QString &parent,
                          const QString &lBrother)
{
    if (key.isEmpty() || m_nodes->Exists(key))
        return;
    Ptr node = NewNode();
    node->TNode()->TVKey = key;
    node->TNode()->TVCaption = caption;
    node->TNode()->TVType = type;
    node->setTNParent(parent);
    node->setTNLBrother(lBrother);
    m_nodes->Add(node, key);
}

bool Tree_Cls::Init_BaseNodes()
{
    if (gSysButtons) {
        for (const SysButtons::Ptr &menu : *gSysButtons) {
            if (menu->bType != SysButton::FlowLine)
                addNewNode(menu->bName, menu->bCaption, MainMenuNode, QString(), QString());
        }
    }
    const struct
    {
        const char *key;
        const char *caption;
        NodeType type;
    } bases[] = {{"HWTab", "台帐", LedgersBase}, {"HWSel", "查询", QueriesBase},
                 {"HWSum", "统计", StatisticsBase}, {"HWRep", "报表", ReportsBase}};
    for (const auto &base : bases) {
        // The last node held becomes the left brother, so on a first run the bases form a chain:
        // HWSel follows HWTab and HWSum follows HWSel. HWTab follows the last menu node, or
        // nothing when the tree is empty.
        const QString before = m_nodes->Count() ? m_nodes->Item(m_nodes->Count())->TNode()->TVKey : QString();
        addNewNode(QLatin1String(base.key), QString::fromUtf8(base.caption), base.type, QString(), before);
    }
    return true;
}

// The first three letters, in either case, tell the kind of object: "Sel12" gives QueriesBase,
// while "HWSel" starts with "HWS" and gives PlainNode.
qint32 Tree_Cls::TypeOfKey(const QString &pKey)
{
    const QString head = pKey.left(3).toUpper();
    if (head == QLatin1String("USE"))
        return LedgersBase;
    if (head == QLatin1String("SUM"))
        return StatisticsBase;
    if (head == QLatin1String("REP"))
        return ReportsBase;
    if (head == QLatin1String("SEL"))
        return QueriesBase;
    return PlainNode;
}

// False only for a single key without a node, as it names no parent. With "/" as separator,
// "HWSel/SEL5" adds the queries under HWSel, while "HWTab/a/b" adds a node for each element not
// yet held. True does not promise a node for the last key: AddObjectNodes adds only the objects it
// can find and read.
bool Tree_Cls::CheckPathNodesAndAdd(const QString &pKeyPath, const QString &pSeparator)
{
    if (pKeyPath.isEmpty())
        throw TrappedError::subscriptOutOfRange();
    const QStringList elements = pKeyPath.split(pSeparator);
    const QString last = elements.last();
    if (HasKeyINmCol(last))
        return true;
    if (elements.size() == 1)
        return false;
    const qint32 type = TypeOfKey(last);
    if (type != PlainNode)
        AddObjectNodes(elements.at(elements.size() - 2), type);
    else
        AddPathNodes(pKeyPath, pSeparator);
    return true;
}

// Each element is the parent of the next, whether or not it already had a node: when HWTab is
// held, "HWTab/a/b" adds a under HWTab and b under a. The key doubles as the caption.
void Tree_Cls::AddPathNodes(const QString &pKeyPath, const QString &pSeparator)
{
    QString parent;
    for (const QString &element : pKeyPath.split(pSeparator)) {
        addNewNode(element, element, PlainNode, parent, QString());
        parent = element;
    }
}

// Adds nodes for the whole collection of the kind, not just for the object asked for, so a later
// path to a sibling finds its node in place.
void Tree_Cls::AddObjectNodes(const QString &pParentKey, qint32 pType)
{
    const QString lBrother = m_nodes->Count() ? m_nodes->Item(m_nodes->Count())->TNode()->TVKey : QString();
    // One object at a time: an entry that cannot be read is passed over.
    const auto each = [&](const std::function<void()> &step) {
        try {
            step();
        } catch (const TrappedError &) {
        }
    };
    // Each kind has its own global collection; one that is not set adds nothing. Objects that
    // already have a node are passed over by addNewNode.
    switch (pType) {
    case QueriesBase:
        if (gReminds) {
            for (const auto &query : *gReminds)
                each([&] { addNewNode(query->GetIndexKey(), query->RemindName, QueryNode, pParentKey, lBrother); });
        }
        break;
    case ReportsBase:
        if (gReports) {
            for (const auto &report : *gReports)
                each([&] { addNewNode(report->GetIndexKey(), report->rName, ReportNode, pParentKey, lBrother); });
        }
        break;
    case StatisticsBase:
        if (gAnlySumData) {
            for (const auto &statistic : *gAnlySumData)
                each([&] { addNewNode(statistic->GetIndexKey(), statistic->Name, StatisticNode, pParentKey, lBrother); });
        }
        break;
    case LedgersBase:
        if (gDBBase && gDBBase->UserTable) {
            for (const auto &table : *gDBBase->UserTable)
                each([&] { addNewNode(table->GetIndexKey(), table->TableCaption(), LedgerNode, pParentKey, lBrother); });
        }
        break;
    default:
        break;
    }
}

// The old collection is dropped before anything is read, so an error, which goes to the caller,
// leaves the tree empty or partly filled. The help HTML is not copied into the nodes; GetHelpInKey
// reads it by key when it is first needed.
void Tree_Cls::ReadDBByAll_TV()
{
    m_nodes = std::make_unique<KeyedCollection<TNodes_Cls>>();
    if (!gSQLAction)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr rs = gSQLAction->SQLOpenReSet1(
        QStringLiteral("Select * from  TSysHelpWord order by HW_Parent asc,HW_LBrother asc"), false);
    if (!rs)
        throw TrappedError::objectNotSet();
    // Noted before the loop, because afterwards the record set is at its end in either case.
    const bool hadRows = !rs->Eof();
    for (; !rs->Eof(); rs->MoveNext()) {
        // A null type counts as 0 and keeps its row; only a stored 1 leaves it out. The step to
        // the next row sits in the loop header, so the continue below still moves on.
        const qint32 type = PublicFunction_Bas::NzValue(rs->Field(QStringLiteral("HW_Type")).Value(), 0).toInt();
        if (type == 1)
            continue;
        Ptr node = NewNode();
        node->TNode()->TVCaption = helpTreeText(rs, "HW_NodeName");
        node->TNode()->TVKey = helpTreeText(rs, "HW_NodeKey");
        node->TNode()->TVType = type;
        node->setTNLBrother(helpTreeText(rs, "HW_LBrother"));
        node->setTNRBrother(helpTreeText(rs, "HW_RBrother"));
        node->setTNChild(helpTreeText(rs, "HW_Child"));
        node->setTNParent(helpTreeText(rs, "HW_Parent"));
        m_nodes->Add(node, node->TNode()->TVKey);
    }
    if (hadRows && gDBBase)
        gDBBase->CloseConnection();
}

// Each node has its own query and update. The first error ends the loop and is logged, with the
// rows of the nodes before it already sent to the table.
void Tree_Cls::SaveToDB_TV(const QString &pHtmlKey)
{
    try {
        if (!gSQLAction)
            throw TrappedError::objectNotSet();
        for (const Ptr &node : *m_nodes) {
            const TreeView_Cls &tag = *node->TNode();
            const ado::RecordsetPtr rs = gSQLAction->SQLOpenReSet1(
                QStringLiteral("Select * from  TSysHelpWord Where HW_NodeKey= ") + helpKeyLiteral(tag.TVKey), false);
            if (!rs)
                throw TrappedError::objectNotSet();
            if (rs->Eof() && rs->Bof())
                rs->AddNew();
            // An empty value leaves the column as it is, so a link emptied in memory keeps its
            // stored value here. SaveHelpToDBInKey differs: it writes empty links too.
            const auto setIfAny = [&rs](const char *column, const QString &value) {
                if (!value.isEmpty())
                    rs->Field(QLatin1String(column)).setValue(value);
            };
            setIfAny("HW_NodeName", tag.TVCaption);
            setIfAny("HW_NodeKey", tag.TVKey);
            setIfAny("HW_LBrother", node->TNLBrother());
            setIfAny("HW_RBrother", node->TNRBrother());
            setIfAny("HW_Child", node->TNChild());
            setIfAny("HW_Parent", node->TNParent());
            rs->Field(QStringLiteral("HW_Type")).setValue(tag.TVType);
            // Only the node with this key writes its HTML. Others may hold an empty TVStr simply
            // because their help was not read yet, and writing that would erase the stored text.
            if (tag.TVKey == pHtmlKey)
                rs->Field(QStringLiteral("HW_NodeHtmlStr")).setValue(tag.TVStr);
            rs->UpdateBatch(ado::adAffectCurrent);
        }
        if (gDBBase)
            gDBBase->CloseConnection();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("保存设置失败"), 1);
    }
}
