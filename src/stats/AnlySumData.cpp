#include "stats/AnlySumData.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"

namespace {

const QString kPrefix = QStringLiteral("Sum");

} // namespace

bool AnlySumData::AddItem(const std::shared_ptr<AnalyzeData_Cls> &pSumConfig)
{
    try {
        m_items.Add(pSumConfig, kPrefix + pSumConfig->Name);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In AddSumItem]"), 1);
        return false;
    }
}

bool AnlySumData::HasName(const QString &name) const
{
    return m_items.Exists(kPrefix + name);
}

void AnlySumData::Remove(const QString &key)
{
    m_items.Remove(vb::IsNumeric(key) ? key : listKey(key));
}

QString AnlySumData::listKey(const QString &key)
{
    return key.startsWith(kPrefix) ? key : kPrefix + key;
}
