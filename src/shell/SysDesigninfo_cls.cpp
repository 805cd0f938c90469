/*
 * Keeps the TSysAdmin row and an in-memory object in step. Construction fills the object with the
 * program's constants and its numeric version. ReadDBInfo then takes only the database version and
 * the update address from the row, and SaveDBInfo writes the object's current values back.
 * UpgradeSystemTables relies on that order: it compares the version that was read with its
 * thresholds and saves the new one through SaveDBInfo.
 */
#include "shell/SysDesigninfo_cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/ServiceContact.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Recordset.h"

namespace {

const QString kCompany = QStringLiteral("托尔瓦论坛");
const QDate kStarDate(2006, 8, 11);

} // namespace

SysDesigninfo_cls::SysDesigninfo_cls()
    : m_version(vb::Val(SysInfo_cls::VersionText())), m_webRul(defaultWebAddress()), m_company(kCompany),
      m_starDate(kStarDate)
{
}

QString SysDesigninfo_cls::defaultWebAddress()
{
    return ServiceContact::WebAddress();
}

QString SysDesigninfo_cls::GetTel() const
{
    return QStringLiteral("服务联系电话：") + ServiceContact::Telephone() + QStringLiteral("  在线服务QQ：")
        + ServiceContact::ChatAccount() + QStringLiteral("    ");
}

bool SysDesigninfo_cls::ReadDBInfo()
{
    // A missing table is first handed to ChangesTableName and the query is then tried anyway; only
    // a program that is exiting gives up here.
    if (!gDBBase->DbHastTable(QStringLiteral("TSysTables"))) {
        if (gSysExiting)
            return false;
        gDBBase->ChangesTableName();
    }
    const ado::RecordsetPtr rs = gSQLAction->SQLOpenReSet(QStringLiteral("Select * from TSysAdmin"), false);
    if (!rs)
        return false;
    try {
        if (!(rs->Bof() && rs->Eof())) {
            const QVariant version = rs->Field(QStringLiteral("DBVersion")).Value();
            // A null version counts as 1, below the first upgrade threshold of 1.2, so
            // UpgradeSystemTables runs all of its steps on such a database.
            m_dbVersion = version.isNull() ? 1 : version.toDouble();
            const QVariant address = rs->Field(QStringLiteral("BBSURL")).Value();
            UpdateRUL = address.isNull() ? QString() : address.toString();
            m_starDate = kStarDate;
        } else {
            // The new row takes its version and update address from this object, so an object
            // nobody has changed stores version 1.
            rs->AddNew();
            rs->Field(QStringLiteral("SysAdmin")).setValue(kCompany);
            rs->Field(QStringLiteral("DBVersion")).setValue(m_dbVersion);
            rs->Field(QStringLiteral("BBSURL")).setValue(UpdateRUL);
            rs->Field(QStringLiteral("WebURL")).setValue(defaultWebAddress());
            rs->Field(QStringLiteral("UserDes")).setValue(QStringLiteral("使用客户"));
            gSQLAction->SaveReset(rs, 4);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("SysDesigninfo_cls.ReadDBInfo"), 1);
        return false;
    }
    return true;
}

bool SysDesigninfo_cls::SaveDBInfo()
{
    const ado::RecordsetPtr rs = gSQLAction->SQLOpenReSet(QStringLiteral("Select * from TSysAdmin"), true);
    if (!rs)
        return false;
    try {
        // Bof and Eof together mean that there are no rows; otherwise the first row is edited in
        // place, which keeps the table at one row.
        if (rs->Bof() && rs->Eof())
            rs->AddNew();
        else
            rs->MoveFirst();
        rs->Field(QStringLiteral("SysAdmin")).setValue(m_company);
        rs->Field(QStringLiteral("DBVersion")).setValue(m_dbVersion);
        rs->Field(QStringLiteral("BBSURL")).setValue(UpdateRUL);
        rs->Field(QStringLiteral("WebURL")).setValue(m_webRul);
        rs->Field(QStringLiteral("UserDes")).setValue(QStringLiteral(" 使用客户"));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("SysDesigninfo_cls.SaveDBInfo"), 1);
        return false;
    }
    return gSQLAction->SaveReset(rs, 4);
}
