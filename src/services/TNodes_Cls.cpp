/*
 * Reads and writes the help HTML of one help-tree node in TSysHelpWord. The text is held in TVStr
 * of the node's TreeView_Cls object: GetHelpInKey serves it from there and turns to ReadHelpInKey
 * when it is empty. SaveHelpToDBInKey, GetStr_TV and DelFromDB work on the row through a record
 * set. Every query is built from TVKey, so the key must be set on the node first.
 */
#include "services/TNodes_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "organisation/TreeView_Cls.h"
#include "platform/ado/Field.h"

namespace {

// The node's row, for writing; null when it could not be opened (the record-set helper has told
// the user why, so the caller fails without telling again).
ado::RecordsetPtr helpNodeRow(const QString &key)
{
    if (!gSQLAction)
        throw TrappedError::objectNotSet();
    return gSQLAction->SQLOpenReSet1(
        QStringLiteral("Select * from  TSysHelpWord where HW_NodeKey=") + helpKeyLiteral(key) + QLatin1Char(' '), false);
}

QString helpNodeText(const ado::RecordsetPtr &rs, const char *column)
{
    return PublicFunction_Bas::NzValue(rs->Field(QLatin1String(column)).Value(), QString()).toString();
}

void closeHelpConnection()
{
    if (gDBBase)
        gDBBase->CloseConnection();
}

} // namespace

QString helpKeyLiteral(const QString &key)
{
    // Keys come from catalogue names and key paths: they go in as literals of the database, so a
    // quote in one cannot end the text early.
    if (gDBEdit)
        return gDBEdit->toSQLstrByType(key, -2);
    return PublicFunction_Bas::SqlTextLiteral(key);
}

TNodes_Cls::TNodes_Cls() : m_node(std::make_shared<TreeView_Cls>()) {}

TNodes_Cls::~TNodes_Cls() = default;

QString TNodes_Cls::GetHelpInKey(const QString &pDefaultHtml)
{
    // Empty counts as not read. After a failed read the node still holds nothing, so the next call
    // asks the table again.
    if (m_node->TVStr.isEmpty())
        return ReadHelpInKey(pDefaultHtml);
    return m_node->TVStr;
}

QString TNodes_Cls::ReadHelpInKey(const QString &pDefaultHtml)
{
    try {
        if (!gSQLAction)
            throw TrappedError::objectNotSet();
        const QString sql = QStringLiteral("Select HW_NodeHtmlStr from  TSysHelpWord where HW_NodeKey=")
                            + helpKeyLiteral(m_node->TVKey) + QLatin1Char(' ');
        m_node->TVStr = PublicFunction_Bas::NzValue(gSQLAction->SQLBakValue(sql, true), QString()).toString();
        // The node keeps the default, so later calls of GetHelpInKey need no query, and
        // SaveHelpToDBInKey with empty HTML writes this default to the row.
        if (m_node->TVStr.isEmpty())
            m_node->TVStr = pDefaultHtml;
        return m_node->TVStr;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in ReadHelpInKey "), 1);
        return pDefaultHtml;
    }
}

bool TNodes_Cls::SaveHelpToDBInKey(const QString &pHtml)
{
    try {
        const ado::RecordsetPtr rs = helpNodeRow(m_node->TVKey);
        if (!rs)
            return false;
        // Eof and Bof together mean an empty record set: the key has no row yet.
        if (rs->Eof() && rs->Bof())
            rs->AddNew();
        const auto set = [&rs](const char *column, const QVariant &value) {
            rs->Field(QLatin1String(column)).setValue(value);
        };
        set("HW_NodeName", m_node->TVCaption);
        set("HW_NodeKey", m_node->TVKey);
        set("HW_LBrother", m_lBrother);
        set("HW_RBrother", m_rBrother);
        set("HW_Child", m_child);
        set("HW_Parent", m_parent);
        set("HW_Type", m_node->TVType);
        // Empty HTML does not clear the help here; that is left to DelFromDB.
        if (!pHtml.isEmpty())
            m_node->TVStr = pHtml;
        set("HW_NodeHtmlStr", m_node->TVStr);
        // Writes only the current row, the one found or appended above.
        rs->UpdateBatch(ado::adAffectCurrent);
        closeHelpConnection();
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in SaveToDBInKey"), 1);
        return false;
    }
}

void TNodes_Cls::GetStr_TV()
{
    if (!gSQLAction)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr rs =
        gSQLAction->SQLOpenReSet1(QStringLiteral("Select * from  TSysHelpWord Where HW_NodeKey= ") + helpKeyLiteral(m_node->TVKey), false);
    if (!rs)
        throw TrappedError::objectNotSet();
    // Unlike ReadHelpInKey this stores no default, so after an empty result GetHelpInKey queries
    // again.
    m_node->TVStr = rs->Eof() ? QString() : helpNodeText(rs, "HW_NodeHtmlStr");
    closeHelpConnection();
}

void TNodes_Cls::DelFromDB()
{
    try {
        const ado::RecordsetPtr rs = helpNodeRow(m_node->TVKey);
        if (!rs)
            return;
        if (!rs->Eof()) {
            rs->Field(QStringLiteral("HW_NodeHtmlStr")).setValue(QString());
            // Cleared before the update, so the held text is gone even when the update fails. The
            // next GetHelpInKey then goes back to the table.
            m_node->TVStr.clear();
            rs->UpdateBatch(ado::adAffectCurrent);
            closeHelpConnection();
        } else {
            m_node->TVStr.clear();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in DelFromDB"), 1);
    }
}
