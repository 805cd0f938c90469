// Hidden fields and row conditions of the user's data rights: which fields the user may see, the
// select list cut to them, and the list or condition one source gives a key.

#include "rights/CUser_cls.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTables_cls.h"
#include "rights/RightsRows_p.h"
#include "rights/UserKey.h"

#include <QSet>

namespace {

// Works out which fields and rows of a table the user may see, from three holders: the user's own
// rights, the refused rights and the roles. A data right is keyed by table and holds a
// comma-separated list of hidden fields and a row condition. HiddenFieldItems merges the hidden
// lists into one set, which SetFieldSqlTex uses to cut a select list and HidesField to test one
// field. GetUserDataSQL and GetRoleConditions read only what the holders already contain, while
// the field questions load missing rights and roles first.
constexpr qint16 kData = RightVar_Cls::ClassData;
constexpr qint16 kOwn = RightVar_Cls::SourceOwn;
constexpr qint16 kRefused = RightVar_Cls::SourceRefuse;
constexpr qint16 kRoles = RightVar_Cls::SourceRole;

// An item of the result sets of older upgrades, never a field of the user's.
const QString kUpsizeItem = QStringLiteral("USE20070523120104.[upsize_ts]");

QStringList itemsOf(const QString &list)
{
    // Splitting an empty text at commas gives one empty item, not none, so an empty hidden list
    // would otherwise hide a field without a name.
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
}

// "<table>.[<field>]" for every field of a hidden-field list.
QSet<QString> qualified(const QString &table, const QString &hiddenList)
{
    // With table T and the list A,B the set holds T.[A] and T.[B]. Being a set it drops duplicates
    // but has no fixed order, so use it for membership tests and not to build a select list whose
    // order matters.
    QSet<QString> items;
    for (const QString &field : itemsOf(hiddenList))
        items.insert(table + QLatin1Char('.') + TField::Bracketed(field));
    return items;
}

// The data right of the list whose key equals the key exactly, or null.
std::shared_ptr<RightVar_Cls> dataRight(const std::shared_ptr<Rights_Cls> &rights, const QString &key)
{
    // A holder that is not loaded counts as holding no right; nothing is loaded here, so callers
    // load first.
    return rights ? Rights_Cls::FindRight(rights->RDataRight.get(), key) : nullptr;
}

// Kind 1 is the hidden-field list, kind 2 the row condition; another kind gives an empty text.
QString pick(const RightVar_Cls &right, qint16 kind)
{
    return kind == 1 ? right.RRightSQLTxt : kind == 2 ? right.RRightSQLWhere : QString();
}

} // namespace

QString CUser_cls::GetTableFieldList(const QString &table)
{
    // The name goes into the text as it stands: only a table the database holds is read.
    if (!gDBBase || !gSQLAction || table.isEmpty() || !gDBBase->DbTableExists(table))
        return QString();
    // The condition 1=2 matches no row, so the record set brings the column names without reading
    // data.
    const ado::RecordsetPtr rs =
        gSQLAction->SQLOpenReSet1(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2"), false);
    if (!rs)
        return QString();
    QStringList items;
    for (qint32 i = 0; i < rs->Fields().Count(); ++i) {
        const QString name = rs->Fields().Item(i).Name();
        // Columns whose name ends in capital XH are left out, so a "*" expanded through this
        // method does not contain them.
        if (!name.endsWith(QLatin1String("XH")))
            items << table + QLatin1Char('.') + TField::Bracketed(name);
    }
    return items.join(QLatin1Char(','));
}

// The refused right is asked first and ends the question when it lists the field. After that one
// source that shows the field is enough: an own right that hides it does not decide, because a
// role may still show it. A table for which no source has a right gives false here, whereas
// HiddenFieldItems hides nothing for it.
bool CUser_cls::HasUserFieldRight(const QString &table, const QString &field)
{
    // An empty refused list is treated like one not loaded yet, so a user without refused data
    // rights causes a read at each call. Unless edits are pending, that read replaces the own
    // holder as well.
    if (!CU_UserRefuseRights || !CU_UserRefuseRights->RDataRight || CU_UserRefuseRights->RDataRight->Count() == 0)
        loadRightsForQuestion();
    if (CU_UserRefuseRights) {
        for (const std::shared_ptr<RightVar_Cls> &right : *CU_UserRefuseRights->RDataRight) {
            if (right->RRightKey == table && HiddenListHas(right->RRightSQLTxt, field))
                return false;
        }
    }
    if (CU_UserRights) {
        for (const std::shared_ptr<RightVar_Cls> &right : *CU_UserRights->RDataRight) {
            if (right->RRightKey == table && !HiddenListHas(right->RRightSQLTxt, field))
                return true;
        }
    }
    // Only a null list triggers the read; an empty one counts as read and leads to false below.
    if (!CU_UserRoles)
        GetAllUserRoles();
    if (!CU_UserRoles)
        return false;
    for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
        if (role->HasRoleFieldRight(table, field))
            return true;
    }
    return false;
}

// Gives the hidden list (kind 1) or row condition (kind 2) that one source has for the key. An
// empty text may mean no right, a right without that part, or a holder that is not loaded, since
// nothing is read from the database here.
QString CUser_cls::GetUserDataSQL(const QString &key, qint32 source, qint16 kind)
{
    if (source == kOwn) {
        if (!CU_UserRights)
            CU_UserRights = std::make_shared<Rights_Cls>();
        const auto right = dataRight(CU_UserRights, key);
        return right ? pick(*right, kind) : QString();
    }
    if (source == kRefused) {
        const auto right = dataRight(CU_UserRefuseRights, key);
        return right ? pick(*right, kind) : QString();
    }
    if (source != kRoles || !CU_UserRoles)
        return QString();
    if (kind == 2) {
        // Each role's condition keeps its own parentheses: ((x) or (y)) or (z).
        QString answer;
        // The first condition is taken bare and each further one wraps what is there, so an "and"
        // or "or" inside one role's condition cannot bind to a neighbour's. With a single role the
        // condition comes back without parentheses, and a caller joining it to more text has to
        // add them.
        for (const QString &condition : GetRoleConditions(key))
            answer = answer.isEmpty() ? condition
                                      : QStringLiteral("(") + answer + QStringLiteral(") or (") + condition
                                            + QStringLiteral(")");
        return answer;
    }
    QString answer;
    // The hidden lists are not merged here: when several roles have the key, the last one in role
    // order gives the answer. HiddenFieldItems is the place where role lists are combined.
    for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
        if (!role->CRRights)
            continue;
        for (const std::shared_ptr<RightVar_Cls> &right : *role->CRRights->RDataRight) {
            if (right->RRightKey == key && kind == 1)
                answer = right->RRightSQLTxt;
        }
    }
    return answer;
}

QStringList CUser_cls::GetRoleConditions(const QString &key) const
{
    QStringList conditions;
    if (!CU_UserRoles)
        return conditions;
    for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
        if (!role->CRRights)
            continue;
        for (const std::shared_ptr<RightVar_Cls> &right : *role->CRRights->RDataRight) {
            // A right without a condition adds nothing to the list. Conditions keep role order,
            // and equal ones are not folded together.
            if (right->RRightKey == key && !right->RRightSQLWhere.isEmpty())
                conditions << right->RRightSQLWhere;
        }
    }
    return conditions;
}

// Keeps the items whose field HasUserFieldRight allows, in their given order. It shows no notice
// about what was dropped, unlike SetFieldSqlTex.
QString CUser_cls::GetFieldSqlTex(const QString &table, const QString &list)
{
    const QString fields = list.trimmed() == QLatin1String("*") ? GetTableFieldList(table) : list;
    QStringList kept;
    for (const QString &item : itemsOf(fields)) {
        const QString tail = PublicFunction_Bas::GetAfterLast(item, QStringLiteral("["));
        // With a tail of "Name]" the bracket stands at 4 and left(4) gives the bare name the
        // rights are stored under. An item without a closing bracket is dropped, as its field
        // cannot be told.
        const qsizetype close = tail.indexOf(QLatin1Char(']'));
        if (close < 0)
            continue;
        if (!CU_UserRights) {
            loadRightsForQuestion();
            GetAllUserRoles();
        }
        if (HasUserFieldRight(table, tail.left(close)))
            kept << item;
    }
    return kept.join(QLatin1Char(','));
}

// The answer lists hidden fields, not visible ones: those hidden by the own right or by at least
// one role, less those the refused right names.
QString CUser_cls::GetDataSqlTex(const QString &table)
{
    if (!CU_UserRights)
        loadRightsForQuestion();
    if (!CU_UserRoles)
        GetAllUserRoles();
    QStringList hidden;
    const auto addItems = [&hidden, &table](const QString &list) {
        // The contains test keeps a field hidden by several sources once in the joined text.
        for (const QString &item : qualified(table, list)) {
            if (!hidden.contains(item))
                hidden << item;
        }
    };
    if (const auto own = dataRight(CU_UserRights, table))
        addItems(own->RRightSQLTxt);
    if (CU_UserRoles) {
        for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
            if (role->CRRights) {
                if (const auto right = Rights_Cls::FindRight(role->CRRights->RDataRight.get(), table))
                    addItems(right->RRightSQLTxt);
            }
        }
    }
    if (const auto refused = dataRight(CU_UserRefuseRights, table)) {
        const QSet<QString> refusedItems = qualified(table, refused->RRightSQLTxt);
        hidden.removeIf([&refusedItems](const QString &item) { return refusedItems.contains(item); });
    }
    return hidden.join(QLatin1Char(','));
}

// Computes refused + (own ∩ roles). Say the own right hides A and B, one role hides B and C,
// another B and D, and the refused right names C: the roles together hide only B, own and roles
// share B, and the result is B and C. With neither an own nor a role right on the table, only the
// refused fields are hidden.
QSet<QString> CUser_cls::HiddenFieldItems(const QString &table)
{
    QSet<QString> removed;
    // The question comes before the lookup because HasRefuseDARight loads the refused rights when
    // there are none; dataRight alone would find nothing in a missing holder.
    if (HasRefuseDARight(table)) {
        if (const auto refused = dataRight(CU_UserRefuseRights, table))
            removed += qualified(table, refused->RRightSQLTxt);
    }

    bool ownPresent = false;
    QSet<QString> ownHidden;
    if (HasSelfDARight(table)) {
        ownPresent = true;
        if (const auto own = dataRight(CU_UserRights, table))
            ownHidden = qualified(table, own->RRightSQLTxt);
    }

    // A field is hidden by the roles only when every role with a data right hides it.
    if (!CU_UserRoles)
        GetAllUserRoles();
    // Tells "no role seen yet" from "the roles so far hide nothing". Without the flag, an empty
    // set left by one role would be refilled by the next, and a field that the first role shows
    // would be hidden.
    bool rolePresent = false;
    QSet<QString> roleHidden;
    if (CU_UserRoles) {
        for (const std::shared_ptr<Role_Cls> &role : *CU_UserRoles) {
            if (!role->HasRoleRight(table, kData))
                continue;
            const QString roleList = role->GetRoleDataSQL(table, 1);
            const QStringList roleItems = itemsOf(roleList);
            const QSet<QString> items(roleItems.cbegin(), roleItems.cend());
            if (!rolePresent)
                roleHidden = items;
            else
                roleHidden &= items;
            rolePresent = true;
        }
    }
    // The role lists were intersected as bare field names; they get the table prefix only now, so
    // that they are spelled like ownHidden and the intersection below can match.
    if (rolePresent)
        roleHidden = qualified(table, QStringList(roleHidden.cbegin(), roleHidden.cend()).join(QLatin1Char(',')));

    // A field stays when the own right or any role right shows it.
    if (ownPresent && rolePresent)
        removed += ownHidden & roleHidden;
    else if (ownPresent)
        removed += ownHidden;
    else if (rolePresent)
        removed += roleHidden;
    return removed;
}

// Cuts the list to the fields that are not hidden, keeping its order, and tells the user about the
// rest. An empty result can mean an empty list, every field hidden or an error, so the caller must
// not read it as "all columns".
QString CUser_cls::SetFieldSqlTex(const QString &table, const QString &list)
{
    try {
        const QStringList before = itemsOf(list.trimmed() == QLatin1String("*") ? GetTableFieldList(table) : list);
        const QSet<QString> hidden = HiddenFieldItems(table);

        QStringList kept;
        QStringList refusals;
        for (const QString &item : before) {
            if (item == kUpsizeItem)
                continue; // not a field of the user's: left out without a word
            // Whole texts are compared, letter case included, so the items have to be written in
            // the same "<table>.[<field>]" form that qualified builds.
            if (!hidden.contains(item)) {
                kept << item;
                continue;
            }
            // The notice names the field by its caption in the ledger: "<table>.[<field>]".
            const QString field = item.mid(table.size() + 2).chopped(1);
            // For table T and item T.[Name] the cut starts at 1+2=3, giving "Name]", and
            // chopped(1) removes the bracket. Without a ledger or a caption the notice shows this
            // field name instead.
            const QString caption =
                gDBBase && gDBBase->UserTable ? gDBBase->UserTable->FieldCaption(table, field) : QString();
            refusals << QStringLiteral("字段“") + (caption.isEmpty() ? field : caption) + QStringLiteral("”无权查看");
        }
        // All refused fields go into one notice, a line for each, so the user confirms once and
        // not per field.
        if (!refusals.isEmpty())
            MessageHandler::current().showNotice(refusals.join(QStringLiteral("\r\n")), 2, QStringLiteral("权限限制提示"),
                                                 false, QStringLiteral(","));
        return kept.join(QLatin1Char(','));
    } catch (const TrappedError &e) {
        // Fail closed: after an error no column is read, rather than every column.
        PublicFunction_Bas::LogError(e, QStringLiteral("SetFieldSqlTex:Error.数据字段过滤错误!"), 1);
        return QString();
    }
}

// Own and role conditions widen each other: a row passes when either lets it through, hence the
// "or". An empty answer means neither source has a condition. The rights and roles have to be
// loaded before the call, because GetUserDataSQL does not read them.
QString CUser_cls::GrantedRowCondition(const QString &key)
{
    const QString own = GetUserDataSQL(key, 3, 2);
    const QString roles = GetUserDataSQL(key, 5, 2);
    if (!own.isEmpty() && !roles.isEmpty())
        return QStringLiteral("(") + own + QStringLiteral(") or (") + roles + QStringLiteral(")");
    return own.isEmpty() ? roles : own;
}

bool CUser_cls::HidesField(const QString &table, const QString &field)
{
    if (IsSupMan())
        return false;
    // Both sides are lowered, so a field asked for in another letter case is still found;
    // SetFieldSqlTex compares exactly.
    const QString item = (table + QLatin1Char('.') + TField::Bracketed(field)).toLower();
    try {
        for (const QString &hidden : HiddenFieldItems(table)) {
            if (hidden.toLower() == item)
                return true;
        }
        return false;
    } catch (const TrappedError &) {
        // When the rights cannot be worked out the field counts as hidden, in line with
        // SetFieldSqlTex, which then returns no column.
        return true;
    }
}
