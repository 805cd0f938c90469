/*
 * Holds one user's settings in memory as keyed items and exchanges them with TSysUserUIConfig.
 * ReadConfig fills the collection and sets m_user, the owner SaveConfig writes under; the typed
 * accessors do not trigger that read, so it belongs before them, while Item does it on demand.
 * Misses and changes pass through Add or writeValue, which raise State to 6. SaveConfig acts only
 * in that state and returns it to 1 once the rows are committed. For shared items, IsUpdate
 * further decides what is written.
 */
#include "rights/UserUIConfigs_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"
#include "rights/CUser_cls.h"

namespace {

constexpr qint16 kGridWidth = 1;
constexpr qint16 kRelatedTable = 2;
constexpr qint16 kTableText = 3;
constexpr qint16 kText = 4;
constexpr qint32 kNewShared = 5;
constexpr qint32 kDefaultWidth = 10;
// Used both as the store's State and as a shared item's IsUpdate.
constexpr qint32 kChanged = 6;
const QString kTable = QStringLiteral("TSysUserUIConfig");
const QString kAllUsers = QStringLiteral("*");

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// A hit leaves State alone, but a miss files an empty item through Add and so sets State to 6:
// asking for an unknown key is enough to make the next SaveConfig write.
QString UserUIConfigs_Cls::readText(const QString &composedKey, qint16 type, bool shared)
{
    try {
        if (m_items.Exists(composedKey))
            return textOf(m_items.Item(composedKey)->Value());
        const auto item = Add(type, QString(), composedKey, QString(), shared);
        if (shared)
            item->IsUpdate = kNewShared;
    } catch (const TrappedError &) {
        // A store that cannot file the item still answers the default.
    }
    return QString();
}

void UserUIConfigs_Cls::writeValue(const QString &composedKey, qint16 type, const QVariant &value, bool shared)
{
    try {
        if (m_items.Exists(composedKey)) {
            const auto item = m_items.Item(composedKey);
            item->setValue(value);
            if (shared)
                item->IsUpdate = kChanged; // its shared rows are replaced at the save
        } else {
            const auto item = Add(type, value, composedKey, QString(), shared);
            if (shared)
                item->IsUpdate = kNewShared;
        }
    } catch (const TrappedError &) {
    }
    // Setting an item's value does not reach the store's State, so the overwrite branch depends on
    // this line; in the other branch Add has already set it.
    State = kChanged;
}

QString UserUIConfigs_Cls::GetAllUserConfig(const QString &key, const QString &tag)
{
    return readText(QStringLiteral("ALL") + tag + key, kText, true);
}

bool UserUIConfigs_Cls::SetAllUserConfig(const QString &key, const QString &tag, const QString &value)
{
    writeValue(QStringLiteral("ALL") + tag + key, kText, value, true);
    return true;
}

QString UserUIConfigs_Cls::GetSQL(const QString &table)
{
    return readText(QStringLiteral("TB") + table, kTableText, false);
}

QString UserUIConfigs_Cls::GetPameStr(const QString &key, const QString &tag)
{
    return readText(QStringLiteral("PR") + tag + key, kText, false);
}

void UserUIConfigs_Cls::SetPameStr(const QString &key, const QString &tag, const QString &value)
{
    writeValue(QStringLiteral("PR") + tag + key, kText, value, false);
}

QString UserUIConfigs_Cls::GetRaleTable(const QString &table)
{
    return readText(QStringLiteral("RL") + table, kRelatedTable, false);
}

void UserUIConfigs_Cls::SetRaleTable(const QString &table, const QString &value)
{
    writeValue(QStringLiteral("RL") + table, kRelatedTable, value, false);
}

qint32 UserUIConfigs_Cls::GetGridWidth(const QString &key)
{
    const QString composed = QStringLiteral("GW") + key;
    try {
        if (!m_items.Exists(composed)) {
            // Filed as text, the form ReadConfig produces; SetGridWidth files a number, and
            // SaveConfig turns both into text.
            Add(kGridWidth, QStringLiteral("10"), composed, QString(), false);
            return kDefaultWidth;
        }
        const QVariant value = m_items.Item(composed)->Value();
        // A stored "25" gives 25; a stored "abc" gives 10 and stays in the item as it is.
        if (!vb::IsNumeric(value))
            return kDefaultWidth;
        return vb::CLng(value);
    } catch (const TrappedError &) {
        return kDefaultWidth;
    }
}

void UserUIConfigs_Cls::SetGridWidth(const QString &key, qint32 width)
{
    writeValue(QStringLiteral("GW") + key, kGridWidth, width, false);
}

bool UserUIConfigs_Cls::HasConfig(const QString &key) const
{
    return m_items.Exists(key);
}

void UserUIConfigs_Cls::ReadConfig(const QString &user)
{
    if (gDBBase && gDBBase->SysTables && !gDBBase->SysTables->HasTable(kTable) && gDBBase->BuildTable)
        gDBBase->BuildTable->UpdateTable_SysUserUIConfig();
    m_user = user;
    if (m_user.isEmpty() && gCurrUser)
        m_user = gCurrUser->uName;

    const std::shared_ptr<TTable_Cls> table =
        gDBBase && gDBBase->SysTables ? gDBBase->SysTables->Item(kTable) : nullptr;
    if (table && gSQLAction) {
        // Oldest first, so that of several rows of a key the first one written is held.
        const QString sql = QStringLiteral("Select * from ") + table->TableName_str
                            + QStringLiteral(" Where UIC_User=") + PublicFunction_Bas::SqlTextLiteral(m_user)
                            + QStringLiteral(" or UIC_User='*' Order By UIC_XH");
        if (const ado::RecordsetPtr rs = gSQLAction->SQLBakReSet(sql, true)) {
            for (; !rs->Eof(); rs->MoveNext()) {
                const QVariant key = rs->Field(QStringLiteral("UIC_KeyIndex")).Value();
                // Items already held win over rows, including those added before this read. With
                // rows of UIC_XH 3 and 8 for one key, row 3 is held, whether it is the user's or
                // shared.
                if (key.isNull() || m_items.Exists(key.toString()))
                    continue;
                const QVariant type = rs->Field(QStringLiteral("UIC_Type")).Value();
                try {
                    const auto item = Add(type.isNull() ? qint16(1) : qint16(vb::CInt(type)),
                                          textOf(rs->Field(QStringLiteral("UIC_Value1")).Value()), key.toString(),
                                          QString(), textOf(rs->Field(QStringLiteral("UIC_User")).Value()) == kAllUsers);
                    item->IsUpdate = 1;
                } catch (const TrappedError &) {
                    // A row the store cannot file is skipped.
                }
            }
        }
    }
    // Set even when nothing could be read, so Item does not repeat the attempt on each call.
    m_read = true;
    // Each Add above raised State to 6; back at 1, a plain read does not cause a save.
    State = 1;
}

std::shared_ptr<UserUIConFig_Cls> UserUIConfigs_Cls::Add(qint16 type, const QVariant &value, const QString &keyIndex,
                                                         const QString &key, bool shared)
{
    auto item = std::make_shared<UserUIConFig_Cls>();
    item->setValue(value);
    item->setTypeC(type);
    item->setKeyIndex(keyIndex);
    item->AllUI = shared;
    // The filing key may differ from KeyIndex, yet only KeyIndex is stored, so after a reload the
    // item is found under KeyIndex. A taken key raises here, before State changes.
    m_items.Add(item, key.isEmpty() ? keyIndex : key);
    State = kChanged;
    return item;
}

std::shared_ptr<UserUIConFig_Cls> UserUIConfigs_Cls::Item(const QString &key)
{
    // The empty name stands for the signed-in user. A store already read for a named user is not
    // read again and keeps that owner.
    if (!m_read)
        ReadConfig(QString());
    auto item = m_items.Item(key);
    State = kChanged; // the caller may change the item
    return item;
}

std::shared_ptr<UserUIConFig_Cls> UserUIConfigs_Cls::Item(qint32 position)
{
    if (!m_read)
        ReadConfig(QString());
    auto item = m_items.Item(position);
    State = kChanged;
    return item;
}

// The delete of the user's rows and the inserts run in one transaction, so a failure never leaves
// the user without settings; the names go in as literals of the database's own dialect. Shared
// items written are marked as stored, so the next save does not insert them again.
bool UserUIConfigs_Cls::SaveConfig()
{
    if (m_items.Count() == 0 || State != kChanged)
        return false;
    try {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            return false;
        ado::TransactionGuard transaction(*conn);
        // Only the own rows of keys the store holds or has removed are replaced: a row of the user
        // that another part of the program writes directly stays.
        const QString deleteOwn = QStringLiteral("Delete from TSysUserUIConfig Where UIC_User=?1 and UIC_KeyIndex=?2");
        // Runs before the inserts, so a key removed and then added again ends with its new row.
        for (const QString &key : std::as_const(m_removedOwnKeys))
            conn->ExecuteBound(deleteOwn, {m_user, key});
        for (const auto &item : m_items) {
            // Own items are deleted and reinserted whatever their IsUpdate, which also reduces
            // duplicate stored rows of a key to the one held.
            if (!item->AllUI)
                conn->ExecuteBound(deleteOwn, {m_user, item->KeyIndex()});
        }
        ado::RecordsetPtr rs = ado::Recordset::create();
        // The condition matches no row: the recordset supplies the columns and collects the new
        // rows.
        rs->Open(QStringLiteral("Select * from TSysUserUIConfig Where 1=2"), conn, ado::adOpenStatic,
                 ado::adLockBatchOptimistic);
        QList<std::shared_ptr<UserUIConFig_Cls>> sharedWritten;
        for (const auto &item : m_items) {
            QString owner = m_user;
            if (item->AllUI) {
                // A shared item filed by a direct Add stands at 0, and one read from the table and
                // edited through Item keeps its 1; both are skipped unless the caller sets
                // IsUpdate to 5 or 6.
                if (item->IsUpdate == 0 || item->IsUpdate == 1)
                    continue;
                if (item->IsUpdate != 5)
                    conn->ExecuteBound(QStringLiteral("Delete from TSysUserUIConfig Where UIC_User='*' and UIC_KeyIndex=?1"),
                                       {item->KeyIndex()});
                owner = kAllUsers;
                sharedWritten.append(item);
            }
            rs->AddNew();
            rs->Field(QStringLiteral("UIC_Type")).setValue(item->TypeC());
            rs->Field(QStringLiteral("UIC_Value1")).setValue(textOf(item->Value()));
            rs->Field(QStringLiteral("UIC_KeyIndex")).setValue(item->KeyIndex());
            rs->Field(QStringLiteral("UIC_User")).setValue(owner);
        }
        // The new rows are sent only here, after the deletes made in the loop, so a delete cannot
        // hit a row just added.
        rs->UpdateBatch();
        transaction.commit();
        // The marks and the removal list change only after the commit; after a failure they still
        // describe what the next save has to do.
        for (const auto &item : sharedWritten)
            item->IsUpdate = 1;
        m_removedOwnKeys.clear();
        State = 1;
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in UserUIConfigs_Cls:SaveConfig]"), 2);
    }
    return false;
}

void UserUIConfigs_Cls::Remove(const QString &key)
{
    // The item must be fetched before it leaves the collection, because its KeyIndex is needed; a
    // missing key raises here with nothing recorded.
    forgetOwnRow(m_items.Item(key));
    m_items.Remove(key);
}

void UserUIConfigs_Cls::Remove(qint32 position)
{
    forgetOwnRow(m_items.Item(position));
    m_items.Remove(position);
}

void UserUIConfigs_Cls::forgetOwnRow(const std::shared_ptr<UserUIConFig_Cls> &item)
{
    // Records KeyIndex, not the filing key, because the delete in SaveConfig matches UIC_KeyIndex.
    // A shared row serves all users, so it is not listed.
    if (!item->AllUI)
        m_removedOwnKeys.append(item->KeyIndex());
}
