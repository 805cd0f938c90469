/*
 * Keeps the history of edits as a tree: a unit holds row units under their row marks, a row holds
 * field units under their field keys, and a field unit holds the numbered versions of its value.
 * AddWorkZorValue takes in an edited field: it makes the row when needed and hands the change to
 * the row's AddNewChangeInItem, which finds or starts the field's history. AddNewChange,
 * AddNewChangeInItem and AddNewItemRow log a trapped error and answer false or null. The XML
 * methods turn the tree into a document for viewing.
 */
#include "script/WorkUnit_Cls.h"

#include "base/Globals.h"
#include "base/LoggedFiles.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "db/Reader_Xml.h"
#include "common/PublicFunction_Bas.h"

#include <QDir>

#include <limits>

namespace {

// Only builds the version; the caller appends it, so a refused number leaves the list as it was.
std::shared_ptr<WorkNode_Cls> makeVersion(qsizetype number, const QString &key, const QVariant &value,
                                          qint16 valueType, qint32 optionType, const QString &runBackStr)
{
    // Version numbers are 16-bit: the version after 32767 cannot be recorded.
    if (number > std::numeric_limits<qint16>::max())
        throw TrappedError::overflow();
    auto node = std::make_shared<WorkNode_Cls>();
    node->Ver = qint16(number);
    node->setFatherKey(key);
    node->Value = value;
    node->ValueType = valueType;
    node->OptionType = optionType;
    node->RunBackStr = runBackStr;
    return node;
}

const QString kPushPosition = QStringLiteral("IN Push change Value ");

} // namespace

bool WorkUnit_Cls::AddNewChange(const QVariant &newValue, qint32, const QString &runBackStr, qint16 valueType,
                                const QVariant &oldValue)
{
    try {
        // The first change records two versions: with old value 5 and new value 8, version 0 holds
        // 5 and version 1 holds 8. After that oldValue is ignored, so a further change to 9 just
        // adds version 2.
        if (m_versions.isEmpty())
            m_versions.append(makeVersion(0, NodeKey, oldValue, valueType, 0, runBackStr));
        m_versions.append(makeVersion(m_versions.size(), NodeKey, newValue, valueType, 6, runBackStr));
        LastVer = m_versions.last()->Ver;
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kPushPosition, 2, false);
    }
    return false;
}

bool WorkUnit_Cls::AddNewChangeInItem(const QString &key, const QVariant &newValue, qint32 workState,
                                      qint16 valueType, const QVariant &oldValue)
{
    try {
        // A field changed before continues in its own unit, which logs its own failures. A first
        // change goes to the collection together with the old value.
        if (m_subUnits->HasWorkBykey(key))
            return m_subUnits->Item(key)->AddNewChange(newValue, workState, QString(), valueType, oldValue);
        m_subUnits->AddNewChange(key, newValue, oldValue, valueType, workState);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kPushPosition, 2, false);
    }
    return false;
}

// Null while no change has been recorded, so the caller must test the result.
std::shared_ptr<WorkNode_Cls> WorkUnit_Cls::GetLastNode() const
{
    return m_versions.isEmpty() ? nullptr : m_versions.last();
}

// Looks at the sub-units, so a row answers for its fields; the unit's own versions are not
// included.
KeyedCollection<WorkNode_Cls> WorkUnit_Cls::GetItemLastNodes() const
{
    return m_subUnits->GetChangeLastNodes();
}

void WorkUnit_Cls::InitValue(const QString &pFathKey, const QString &pNOdeKey, const QString &pINdexKey,
                             const QString &pExp)
{
    FatherKey = pFathKey;
    NodeKey = pNOdeKey;
    IndexKey = pINdexKey;
    EXPStr = pExp;
}

bool WorkUnit_Cls::AddWorkZorRow(const QString &PRowMark, qint32 pState)
{
    // A row already there keeps its field units and only changes state.
    if (m_subUnits->HasWorkBykey(PRowMark))
        m_subUnits->Item(PRowMark)->WorkState = pState;
    else
        AddNewItemRow(NodeKey, PRowMark, pState, TypeRow);
    return true;
}

bool WorkUnit_Cls::AddWorkZorValue(const QString &PRowMark, const QString &pFieldKey, const QVariant &pNewValue,
                                   qint32 pState, qint16 pValueType, const QVariant &POldValue,
                                   const QString &pRunBackstr)
{
    Q_UNUSED(pRunBackstr);
    // A mark holding "NEW" in any case, such as "new3", starts the row as StateNew, any other mark
    // as StateChanged. A row already there keeps its state, since pState goes with the field's
    // change and not to the row.
    if (!m_subUnits->HasWorkBykey(PRowMark))
        AddWorkZorRow(PRowMark, PRowMark.contains(QStringLiteral("NEW"), Qt::CaseInsensitive) ? StateNew : StateChanged);
    // Asked again because AddWorkZorRow answers true even when adding the row failed and was only
    // logged.
    if (m_subUnits->HasWorkBykey(PRowMark))
        m_subUnits->Item(PRowMark)->AddNewChangeInItem(pFieldKey, pNewValue, pState, pValueType, POldValue);
    return true;
}

// The child takes this unit's NodeKey as its father key. Unlike in AddNewItemRow, an error from
// adding it reaches the caller.
std::shared_ptr<WorkUnit_Cls> WorkUnit_Cls::NewItem(const QString &PKEy, qint32 pWorktype, const QString &pExp,
                                                    qint32 pState)
{
    auto unit = std::make_shared<WorkUnit_Cls>();
    unit->InitValue(NodeKey, PKEy, PKEy, pExp);
    unit->WorkState = pState;
    unit->WorkType = pWorktype;
    m_subUnits->AddItem(unit);
    return unit;
}

std::shared_ptr<WorkUnit_Cls> WorkUnit_Cls::AddNewItemRow(const QString &pFathKey, const QString &PKEy,
                                                          qint32 pState, qint32 /*pType: always a row*/)
{
    try {
        auto unit = std::make_shared<WorkUnit_Cls>();
        // The row mark serves as both node key and index key. The keys are set before the unit
        // joins the collection, which is given no separate key.
        unit->InitValue(pFathKey, PKEy, PKEy, QString());
        unit->WorkState = pState;
        unit->WorkType = TypeRow;
        m_subUnits->AddItem(unit);
        return unit;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN AddNewItemRow"), 2, false);
    }
    return nullptr;
}

// Positions count from 1 but version numbers from 0, so while nothing has been removed, position 1
// is version 0, the value before the first change.
std::shared_ptr<WorkNode_Cls> WorkUnit_Cls::Item(qint32 position) const
{
    if (position < 1 || position > Count())
        throw TrappedError::subscriptOutOfRange();
    return m_versions.at(position - 1);
}

void WorkUnit_Cls::Remove(qint32 position)
{
    if (position < 1 || position > Count())
        throw TrappedError::subscriptOutOfRange();
    // Later versions move up one place but keep their Ver: removing position 2 from versions 0, 1,
    // 2 leaves version 2 at position 2.
    m_versions.removeAt(position - 1);
}

namespace {

// "<name>text</name>", the text escaped so that any value keeps the document well formed.
QString element(const QString &name, const QString &text)
{
    return Reader_Xml::shared().BuildNodeSpecialstr(name, text);
}

// Null and invalid values become empty text, so the document shows them as empty brackets.
QString valueText(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

} // namespace

// Gives sibling elements without a common parent; the callers supply the enclosing WorkUnit
// element.
QString WorkUnit_Cls::keyItemsXml() const
{
    return element(QStringLiteral("FatherKey"), QStringLiteral("父号【") + FatherKey + QStringLiteral("】"))
           + element(QStringLiteral("NodeKey"), QStringLiteral("关键号【") + NodeKey + QStringLiteral("】"))
           + element(QStringLiteral("IndexKey"), QStringLiteral("索引号【") + IndexKey + QStringLiteral("】"))
           + element(QStringLiteral("LastVer"), QStringLiteral("最后版本【%1】").arg(LastVer))
           + element(QStringLiteral("Expstr"), QStringLiteral("说明【") + EXPStr + QStringLiteral("】"));
}

// Covers the unit's keys and its own versions, not its sub-units. Without versions the WorkNodes
// element is still written, empty.
QString WorkUnit_Cls::GetXmlStr() const
{
    QString nodes;
    for (const auto &version : m_versions) {
        nodes += QStringLiteral("<WorkNode>")
                 + element(QStringLiteral("Version"), QStringLiteral("修改版本号[%1]").arg(version->Ver))
                 + element(QStringLiteral("Value"), QStringLiteral("当前值[") + valueText(version->Value) + u']')
                 + element(QStringLiteral("ValueType"), QStringLiteral("值的类型[%1]").arg(version->ValueType))
                 + element(QStringLiteral("FatherKey"), QStringLiteral("父亲关系[") + version->FatherKey() + u']')
                 + element(QStringLiteral("OptionType"), QStringLiteral("存储状态[%1]").arg(version->OptionType))
                 + QStringLiteral("</WorkNode>");
    }
    return keyItemsXml() + QStringLiteral("<WorkNodes>") + nodes + QStringLiteral("</WorkNodes>");
}

// Goes two levels down, which from the top unit means the rows and then their fields; deeper units
// are not written. Each child gets a WorkUnits element of its own.
QString WorkUnit_Cls::GetItemsXmLStr() const
{
    QString text = QStringLiteral("<WorkUnits>");
    for (const auto &unit : *m_subUnits) {
        text += QStringLiteral("<WorkUnit>") + unit->GetXmlStr();
        for (const auto &child : *unit->SubUnits())
            text += QStringLiteral("<WorkUnits>") + child->GetXmlStr() + QStringLiteral("</WorkUnits>");
        text += QStringLiteral("</WorkUnit>");
    }
    return text + QStringLiteral("</WorkUnits>");
}

// The outer WorkUnit is the single root element that XML requires. This unit contributes its keys
// and its sub-units, but not its own versions.
QString WorkUnit_Cls::XmlDocument() const
{
    return Reader_Xml::shared().AddXMLHeadStr(QStringLiteral("<WorkUnit>") + keyItemsXml() + GetItemsXmLStr()
                                              + QStringLiteral("</WorkUnit>"));
}

void WorkUnit_Cls::ShowItemsXmL() const
{
    const QString path = QDir(SysInfo->TempPath()).filePath(QStringLiteral("ASVDKRUIHS.xml"));
    // The file is opened only after a successful write. Its name is fixed, so repeated calls use
    // the same path.
    if (PublicFunction_Bas::WriteTextFile(path, XmlDocument()))
        PublicFunction_Bas::OpenPathOrUrl(path);
}
