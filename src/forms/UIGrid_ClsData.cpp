/*
 * Builds the form's list of data sets on first use and passes field values and saves through to
 * it. DBSets loads the shared m_dbSets by FatherKey_, while SetFieldValueByFieldName and
 * SaveDataToDb need a list that is already there and throw without one. FieldWithheld judges from
 * the loaded columns whether the current user may see a field.
 */
#include "forms/UIGrid_Cls.h"

// The members of a designed form that reach its data sets.

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "ledger/TTable_Cls.h"
#include "query/DB_TableData.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"
#include "query/RemindSub_Cls.h"
#include "rights/CUser_cls.h"

std::shared_ptr<DBRESets_Cls> UIGrid_Cls::DBSets()
{
    if (!m_dbSets && !FatherKey_.isEmpty()) {
        auto sets = std::make_shared<DBRESets_Cls>();
        sets->ReadDBListByFatherkey(FatherKey_);
        // Stored only after the read has returned, so a read that throws leaves m_dbSets null and
        // the next call tries again.
        m_dbSets = sets;
    }
    return m_dbSets;
}

bool UIGrid_Cls::EnsureDBSets()
{
    // False has two meanings here: the list existed already, or the read below reported false.
    if (m_dbSets)
        return false;
    m_dbSets = std::make_shared<DBRESets_Cls>();
    return m_dbSets->ReadDBListByFatherkey(FatherKey_);
}

std::shared_ptr<RemindSub_Cls> UIGrid_Cls::GetMainSel()
{
    const std::shared_ptr<DBRESets_Cls> sets = DBSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    const QString key = DbRale().GetMainSelKey();
    return key.isEmpty() ? sets->DBSelectS_().Item(1) : sets->DBSelectS_().Item(key);
}

bool UIGrid_Cls::SetFieldValueByFieldName(const QString &fieldFullName, const QVariant &value)
{
    if (!m_dbSets)
        throw TrappedError::objectNotSet();
    return m_dbSets->SetFieldValueByFillName(fieldFullName, value);
}

bool UIGrid_Cls::SaveDataToDb(const QString &selKey)
{
    if (!m_dbSets)
        throw TrappedError::objectNotSet();
    // With a key only that data set is saved; with an empty key the result is true only when every
    // set was saved.
    if (!selKey.isEmpty()) {
        const std::shared_ptr<DB_TableData> set = m_dbSets->SelDBTables(selKey);
        if (!set)
            throw TrappedError::objectNotSet();
        return set->Updata();
    }
    bool allSaved = true;
    for (const std::shared_ptr<DB_TableData> &set : m_dbSets->DBTables_())
        if (!set->Updata())
            allSaved = false; // the others are still tried
    return allSaved;
}

bool UIGrid_Cls::FieldWithheld(const QString &fullName)
{
    if (!gCurrUser || gCurrUser->IsSupMan())
        return false;
    try {
        const std::shared_ptr<DBRESets_Cls> sets = DBSets();
        if (!sets)
            return true;
        const QString key = PublicFunction_Bas::GetTablePart(fullName);
        DBRESets_Cls::DataSets &data = sets->DBTables_();
        // Withheld means absent from what was loaded: either the data set is not in the list or
        // its table lacks the column.
        return !data.Exists(key) || !data.Item(key)->tTable()->HasFields(PublicFunction_Bas::GetFieldPart(fullName));
    } catch (const TrappedError &) {
        return true; // what cannot be told apart is not shown
    }
}
