#include "script/WorkUnit_Cls.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"

#include <limits>

namespace {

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
        if (m_subUnits->HasWorkBykey(key))
            return m_subUnits->Item(key)->AddNewChange(newValue, workState, QString(), valueType, oldValue);
        m_subUnits->AddNewChange(key, newValue, oldValue, valueType, workState);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kPushPosition, 2, false);
    }
    return false;
}

std::shared_ptr<WorkNode_Cls> WorkUnit_Cls::GetLastNode() const
{
    return m_versions.isEmpty() ? nullptr : m_versions.last();
}

KeyedCollection<WorkNode_Cls> WorkUnit_Cls::GetItemLastNodes() const
{
    return m_subUnits->GetChangeLastNodes();
}
