#pragma once

// The organisation chart of the chart benchmarks: one company, 30 departments, 20 posts in each
// and 10 staff on every post (6,631 nodes), built in memory as the loader builds it from the
// tables.

#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QString>

#include <functional>
#include <memory>

namespace bench {

constexpr int kOrgDepartments = 30;
constexpr int kOrgPosts = 20; // per department
constexpr int kOrgStaff = 10; // per post

// Whether a node of the type (2 department, 3 post, 4 staff) at its 1-based position among its
// siblings is stored open.
using OrgOpenRule = std::function<bool(qint32 type, qint32 position)>;

inline SysButtons::Ptr orgChartNode(const QString &name, const QString &word, qint32 type, qint32 position,
                                    const SysButtons::Ptr &parent, const OrgOpenRule &open)
{
    auto record = std::make_shared<OrPartVare_Cls>();
    record->OrName = name;
    record->OrType = type;
    record->OrComPos = position;
    record->OrRow = type == 1 ? 2 : type == 2 ? 7 : type == 3 ? 12 : 17; // the chart's level rows
    record->OrCol = 2;
    record->OrKey = name + QLatin1Char(',') + word;
    if (parent) {
        record->OrKey += QLatin1Char(',') + parent->bVarObject->OrKey;
        record->OrFatherCol = parent->bVarObject->OrKey;
        record->OrExpand = open(type, position);
    }
    auto node = std::make_shared<SysButton>();
    node->bVarObject = record;
    if (parent)
        parent->SysButtons_().AddItem(node, record->OrKey);
    return node;
}

// The whole chart, its branches open as `open` says.
inline SysButtons::Ptr orgBenchChart(const OrgOpenRule &open)
{
    const SysButtons::Ptr company =
        orgChartNode(QStringLiteral("总公司"), QStringLiteral("公司"), 1, 1, nullptr, open);
    for (int d = 1; d <= kOrgDepartments; ++d) {
        const auto department =
            orgChartNode(QStringLiteral("部门%1").arg(d), QStringLiteral("部门"), 2, d, company, open);
        for (int p = 1; p <= kOrgPosts; ++p) {
            const auto post =
                orgChartNode(QStringLiteral("岗位%1").arg(p), QStringLiteral("岗位"), 3, p, department, open);
            for (int s = 1; s <= kOrgStaff; ++s)
                orgChartNode(QStringLiteral("user%1_%2_%3").arg(d).arg(p).arg(s), QStringLiteral("职员"), 4, s, post,
                             open);
        }
    }
    return company;
}

} // namespace bench
