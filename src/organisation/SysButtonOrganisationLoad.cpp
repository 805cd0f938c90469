// Reading the organisation chart back into a SysButton tree: the company, its linked departments
// by position, their linked posts by position and the posts' staff, every node collapsed.

#include "widgets/SysButton.h"

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "organisation/OrganisationRows_p.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButtons.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace rows = organisation::rows;

namespace {

// The rows of one level, the connection closed after the read.
ado::RecordsetPtr readLevel(const QString &sql, const QVariantList &values = {})
{
    const ado::RecordsetPtr rs = rows::read(rows::connection(), sql, values);
    rows::closeConnection();
    return rs;
}

// The fields that the company, department and post rows share, from the columns named with the
// table's prefix; the position column has a name of its own per table.
void readNodeColumns(ado::Recordset &row, const QString &prefix, const QString &positionColumn, OrPartVare_Cls &r)
{
    const auto column = [&prefix](const char *name) { return prefix + QLatin1String(name); };
    r.OrCol = rows::number(row, column("OrCol"));
    r.OrComPos = rows::number(row, positionColumn);
    r.OrFax = rows::text(row, column("OrFax"));
    r.OrImformation = rows::text(row, column("OrInformation"));
    r.OrMail = rows::text(row, column("OrMail"));
    r.OrName = rows::text(row, column("OrName"));
    r.OrPath = rows::text(row, column("OrPath"));
    r.OrPhone = rows::text(row, column("OrPhone"));
    r.OrRow = rows::number(row, column("OrRow"));
    r.OrType = rows::number(row, column("OrType"));
    r.OrWeb = rows::text(row, column("OrWeb"));
}

// Notes an open child in its parent's OrSubExpand, under the child's OrId.
void noteExpanded(OrPartVare_Cls &parent, const OrPartVare_Cls &child)
{
    if (!parent.OrSubExpand)
        parent.OrSubExpand = std::make_shared<KeyedCollection<QString>>();
    parent.OrSubExpand->Add(std::make_shared<QString>(child.OrKey), QString::number(child.OrId));
}

// Reads the department or post rows of `sql` (filled with the parent's key) under `parent`,
// numbering them from `counter`.
void readLinkedChildren(SysButton &parent, qint32 &counter, const QString &sql, const QString &prefix,
                        const QString &positionColumn)
{
    OrPartVare_Cls &parentRecord = *parent.bVarObject;
    const ado::RecordsetPtr rs = readLevel(sql, {parentRecord.OrKey});
    for (; !rs->Eof(); rs->MoveNext()) {
        auto record = std::make_shared<OrPartVare_Cls>();
        record->OrKey = rows::text(*rs, prefix + QLatin1String("OrKey"));
        if (record->OrKey.isEmpty())
            continue;
        readNodeColumns(*rs, prefix, positionColumn, *record);
        record->OrFatherCol = parentRecord.OrKey;
        record->OrId = ++counter;
        if (rows::flag(*rs, prefix + QLatin1String("OrExpand")))
            noteExpanded(parentRecord, *record);
        record->OrExpand = false;
        auto node = std::make_shared<SysButton>();
        node->bVarObject = record;
        parent.SysButtons_().AddItem(node, record->OrKey);
    }
}

// A staff row as a node record; nullptr for a row without key.
std::shared_ptr<OrPartVare_Cls> readStaffRecord(ado::Recordset &rs)
{
    auto record = std::make_shared<OrPartVare_Cls>();
    record->OrKey = rows::text(rs, QStringLiteral("SU_OrUsrKey"));
    if (record->OrKey.isEmpty())
        return nullptr;
    record->OrComPos = rows::number(rs, QStringLiteral("SU_OrStaPos"));
    record->OrPath = rows::text(rs, QStringLiteral("SU_OrUsrPath"));
    record->OrName = rows::text(rs, QStringLiteral("SU_OrUsrName"));
    record->OrRow = rows::number(rs, QStringLiteral("SU_OrStaRow"));
    record->OrType = rows::number(rs, QStringLiteral("SU_OrStaType"));
    record->OrExpand = false;
    return record;
}

// The staff node under its post, numbered by the post's counter.
void addStaffNode(SysButton &post, qint32 &counter, const std::shared_ptr<OrPartVare_Cls> &record)
{
    record->OrId = ++counter;
    auto node = std::make_shared<SysButton>();
    node->bVarObject = record;
    post.SysButtons_().AddItem(node, record->OrKey);
}

// The staff of every post read: one read for the whole chart rather than one per post. The engine
// pairs each staff row with the posts whose key it matches, as it does for one post's key; the
// rows come in the order they were written.
using StaffAdder = std::function<void(SysButton &post, const std::shared_ptr<OrPartVare_Cls> &record)>;

void readAllStaff(SysButton &company, const StaffAdder &add)
{
    QHash<QString, QList<SysButton *>> posts;
    for (const SysButtons::Ptr &department : company.SysButtons_()) {
        if (!department->hasChildren())
            continue;
        for (const SysButtons::Ptr &post : department->SysButtons_()) {
            if (post->bVarObject && !post->bVarObject->OrKey.isEmpty())
                posts[post->bVarObject->OrKey].append(post.get());
        }
    }
    if (posts.isEmpty())
        return;
    const ado::RecordsetPtr rs =
        readLevel(QStringLiteral("select TSysOrStaUsrs.*, TSysOrStations.Sta_OrKey as Chart_PostKey From "
                                 "TSysOrStaUsrs, TSysOrStations where TSysOrStaUsrs.SU_OrStaKey = "
                                 "TSysOrStations.Sta_OrKey order by TSysOrStaUsrs.SU_XH"));
    // A post row stored twice pairs a staff row with it twice: the post takes the row once.
    QVariant currentRow;
    QSet<QString> pairedKeys;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant row = rs->Field(QStringLiteral("SU_XH")).Value();
        if (row != currentRow) {
            currentRow = row;
            pairedKeys.clear();
        }
        const QString postKey = rows::text(*rs, QStringLiteral("Chart_PostKey"));
        const auto found = posts.constFind(postKey);
        if (found == posts.constEnd() || pairedKeys.contains(postKey))
            continue;
        pairedKeys.insert(postKey);
        for (SysButton *post : *found) {
            if (const auto record = readStaffRecord(*rs))
                add(*post, record);
        }
    }
}

} // namespace

void SysButton::BuildButByData()
{
    const rows::ConnectionHold hold;
    try {
        if (!GetComVar() || !GetDepButs())
            return;
        SysButtons &departments = SysButtons_();
        const qint32 departmentCount = departments.Count();
        for (qint32 d = 1; d <= departmentCount; ++d)
            departments.Item(d)->GetStaButs();
        readAllStaff(*this, [](SysButton &post, const std::shared_ptr<OrPartVare_Cls> &record) {
            addStaffNode(post, post.UsrIdCounter, record);
        });
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[SysButton BuildButByData]"), 1, true);
        PublicFunction_Bas::ShowMsg(QStringLiteral("读取数据库失败"), 0);
    }
}

bool SysButton::GetComVar()
{
    if (!bVarObject)
        bVarObject = std::make_shared<OrPartVare_Cls>();
    // Ordered by the counter, so the last row is the same on every engine.
    const ado::RecordsetPtr rs = readLevel(QStringLiteral("select * from TSysOrCompanys order by TSysOrCompanys.COM_XH"));
    if (rs->Eof())
        return false;
    rs->MoveLast();
    OrPartVare_Cls &r = *bVarObject;
    r.OrKey = rows::text(*rs, QStringLiteral("COM_OrKey"));
    if (r.OrKey.isEmpty()) {
        bVarObject = std::make_shared<OrPartVare_Cls>();
        return true;
    }
    readNodeColumns(*rs, QStringLiteral("COM_"), QStringLiteral("COM_OrComPos"), r);
    r.OrExpand = false;
    return true;
}

bool SysButton::GetDepButs()
{
    if (!bVarObject || bVarObject->OrKey.isEmpty())
        return false;
    readLinkedChildren(*this, DepIdCounter,
                       QStringLiteral("select TSysOrDepartMents.* From TSysOrDepartMents where TSysOrDepartMents.Dep_OrKey "
                                      "in (select TSysOrComDeps.CD_OrDepKey From TSysOrComDeps, TSysOrCompanys where "
                                      "TSysOrComDeps.CD_OrComKey=?1) order by TSysOrDepartMents.Dep_OrDepPos asc"),
                       QStringLiteral("Dep_"), QStringLiteral("Dep_OrDepPos"));
    return true;
}

bool SysButton::GetStaButs()
{
    if (!bVarObject || bVarObject->OrKey.isEmpty())
        return false;
    readLinkedChildren(*this, StaIdCounter,
                       QStringLiteral("select TSysOrStations.* From TSysOrStations where TSysOrStations.Sta_OrKey in "
                                      "(select TSysOrDepStas.DS_OrStaKey From TSysOrDepStas, TSysOrDepartMents where "
                                      "TSysOrDepStas.DS_OrDepKey=?1) order by TSysOrStations.Sta_OrStaPos asc"),
                       QStringLiteral("Sta_"), QStringLiteral("Sta_OrStaPos"));
    return true;
}

bool SysButton::GetUsrButs()
{
    if (!bVarObject || bVarObject->OrKey.isEmpty())
        return false;
    // In the order the rows were written, the same on every engine.
    const ado::RecordsetPtr rs = readLevel(QStringLiteral("select TSysOrStaUsrs.* From TSysOrStaUsrs where "
                                                          "TSysOrStaUsrs.SU_OrStaKey =?1 order by TSysOrStaUsrs.SU_XH"),
                                           {bVarObject->OrKey});
    for (; !rs->Eof(); rs->MoveNext()) {
        if (const auto record = readStaffRecord(*rs))
            addStaffNode(*this, UsrIdCounter, record);
    }
    return true;
}
