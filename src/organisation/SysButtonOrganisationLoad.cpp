// Reading the organisation chart back into a SysButton tree: the company, its linked departments
// by position, their linked posts by position and the posts' staff, every node collapsed.

#include "widgets/SysButton.h"

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "organisation/OrganisationRows_p.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButtons.h"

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

} // namespace

void SysButton::BuildButByData()
{
    const rows::ConnectionHold hold;
    try {
        if (!GetComVar() || !GetDepButs())
            return;
        SysButtons &departments = SysButtons_();
        const qint32 departmentCount = departments.Count();
        for (qint32 d = 1; d <= departmentCount; ++d) {
            const SysButtons::Ptr department = departments.Item(d);
            if (!department->GetStaButs())
                continue;
            SysButtons &posts = department->SysButtons_();
            for (qint32 p = 1; p <= posts.Count(); ++p)
                posts.Item(p)->GetUsrButs();
        }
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
    SysButtons &staff = SysButtons_();
    // In the order the rows were written, the same on every engine.
    const ado::RecordsetPtr rs = readLevel(QStringLiteral("select TSysOrStaUsrs.* From TSysOrStaUsrs where "
                                                          "TSysOrStaUsrs.SU_OrStaKey =?1 order by TSysOrStaUsrs.SU_XH"),
                                           {bVarObject->OrKey});
    for (; !rs->Eof(); rs->MoveNext()) {
        auto record = std::make_shared<OrPartVare_Cls>();
        record->OrKey = rows::text(*rs, QStringLiteral("SU_OrUsrKey"));
        if (record->OrKey.isEmpty())
            continue;
        record->OrComPos = rows::number(*rs, QStringLiteral("SU_OrStaPos"));
        record->OrPath = rows::text(*rs, QStringLiteral("SU_OrUsrPath"));
        record->OrName = rows::text(*rs, QStringLiteral("SU_OrUsrName"));
        record->OrRow = rows::number(*rs, QStringLiteral("SU_OrStaRow"));
        record->OrType = rows::number(*rs, QStringLiteral("SU_OrStaType"));
        record->OrId = ++UsrIdCounter;
        record->OrExpand = false;
        auto node = std::make_shared<SysButton>();
        node->bVarObject = record;
        staff.AddItem(node, record->OrKey);
    }
    return true;
}
