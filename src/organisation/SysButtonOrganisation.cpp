// The organisation chart's writes on its SysButton tree: saving the whole tree or one node,
// finding a node's father by its key, and deleting a node with its rows.

#include "widgets/SysButton.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "organisation/OrganisationRows_p.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButtons.h"

#include <QStringList>

namespace rows = organisation::rows;

namespace {

// The items of a node key, 0-based.
QStringList keyItems(const QString &tag)
{
    const auto split = PublicFunction_Bas::SplitToCollection(tag, QStringLiteral(","), true);
    QStringList items;
    for (const std::shared_ptr<QString> &item : *split)
        items << *item;
    return items;
}

// The node key of the father named by the items from `first` on (0-based).
QString fatherKey(const QStringList &items, qsizetype first)
{
    return items.mid(first).join(QLatin1Char(','));
}

OrPartVare_Cls &recordOf(SysButton &node)
{
    if (!node.bVarObject)
        throw TrappedError::objectNotSet();
    return *node.bVarObject;
}

// Walks the key two items at a time from the company down to the father of the node keyed
// `items`. Null for a company key, for an odd number of items, and when a partial key is not among
// the children it should be in (a name holding ",", a node already gone): that raises the
// collection's error, which the callers log.
SysButton *walkToFather(SysButton &root, const QStringList &items)
{
    const qsizetype n = items.size();
    if (n <= 2)
        return nullptr;
    QString partial = items.at(n - 2) + QLatin1Char(',') + items.at(n - 1);
    SysButton *current = nullptr;
    // i counts the items 1-based, as the key is written.
    for (qsizetype i = n - 2; i > 1; i -= 2) {
        partial = items.at(i - 2) + QLatin1Char(',') + items.at(i - 1) + QLatin1Char(',') + partial;
        if (i == 2)
            return current ? current : &root;
        SysButton &level = current ? *current : root;
        current = level.SysButtons_().Item(partial).get();
    }
    return nullptr;
}

void logWalkFailure(const TrappedError &e, const char *method, const QString &tag)
{
    PublicFunction_Bas::LogError(e, QStringLiteral("[SysButton %1] key [%2]").arg(QLatin1String(method), tag), 1, true);
}

} // namespace

bool SysButton::OrSaveToDBAll()
{
    if (!bVarObject || bVarObject->OrKey.isEmpty())
        return true;
    return rows::inWrite(QStringLiteral("[SysButton OrSaveToDBAll]"), [this](const ado::ConnectionPtr &conn) {
        // Read once before the writes: staff rows stored earlier but no longer in the tree go.
        const QHash<QString, QStringList> storedStaff = rows::readStaffKeys(conn);
        rows::writeCompany(conn, bVarObject.get());
        if (!hasChildren())
            return;
        for (const SysButtons::Ptr &department : SysButtons_()) {
            rows::writeDepartment(conn, department->bVarObject.get());
            if (!department->hasChildren())
                continue;
            const QString departmentKey = recordOf(*department).OrKey;
            for (const SysButtons::Ptr &post : department->SysButtons_()) {
                rows::writePost(conn, post->bVarObject.get(), departmentKey);
                const QString postKey = recordOf(*post).OrKey;
                QStringList staffKeys;
                if (post->hasChildren()) {
                    for (const SysButtons::Ptr &staff : post->SysButtons_()) {
                        rows::writeStaff(conn, staff->bVarObject.get(), postKey);
                        staffKeys << recordOf(*staff).OrKey;
                    }
                }
                // Staff taken off the post leave it in the database too, and with it its roles.
                rows::deleteStaffExcept(conn, postKey, storedStaff.value(postKey.toCaseFolded()), staffKeys);
            }
        }
    });
}

bool SysButton::SaveComVar()
{
    return rows::inWrite(QStringLiteral("[SysButton SaveComVar]"),
                         [this](const ado::ConnectionPtr &conn) { rows::writeCompany(conn, bVarObject.get()); });
}

bool SysButton::SaveDepVar()
{
    return rows::inWrite(QStringLiteral("[SysButton SaveDepVar]"),
                         [this](const ado::ConnectionPtr &conn) { rows::writeDepartment(conn, bVarObject.get()); });
}

bool SysButton::SaveStaVar(const QString &FatherKey)
{
    return rows::inWrite(QStringLiteral("[SysButton SaveStaVar]"), [&](const ado::ConnectionPtr &conn) {
        rows::writePost(conn, bVarObject.get(), FatherKey);
    });
}

bool SysButton::SaveUsrVar(const QString &FatherKey)
{
    return rows::inWrite(QStringLiteral("[SysButton SaveUsrVar]"), [&](const ado::ConnectionPtr &conn) {
        rows::writeStaff(conn, bVarObject.get(), FatherKey);
    });
}

SysButton *SysButton::GetFKeyByTag(const QString &tag)
{
    try {
        return walkToFather(*this, keyItems(tag));
    } catch (const TrappedError &e) {
        logWalkFailure(e, "GetFKeyByTag", tag);
        return nullptr;
    }
}

bool SysButton::DelByTag(const QString &tag)
{
    const QStringList items = keyItems(tag);
    if (items.size() == 2) {
        if (!DelComVar())
            return false;
        bVarObject = std::make_shared<OrPartVare_Cls>();
        m_children = std::make_unique<SysButtons>();
        return true;
    }
    SysButton *father = nullptr;
    SysButtons::Ptr node;
    try {
        father = walkToFather(*this, items);
        if (!father)
            return false;
        node = father->SysButtons_().Item(tag);
        recordOf(*node);
    } catch (const TrappedError &e) {
        logWalkFailure(e, "DelByTag", tag);
        return false;
    }

    const QString &word = items.at(1);
    bool deleted = false;
    if (word == rows::kStaffWord)
        deleted = node->DelUsrVar(recordOf(*father).OrKey);
    else if (word == rows::kPostWord)
        deleted = node->DelStaVar(recordOf(*father).OrKey);
    else if (word == rows::kDepartmentWord)
        deleted = node->DelDepVar();
    if (!deleted)
        return false;

    // Only a stored delete moves the later siblings up; their rows follow at the next save.
    SysButtons &siblings = father->SysButtons_();
    for (qint32 b = node->bVarObject->OrComPos + 1; b <= siblings.Count(); ++b) {
        if (const std::shared_ptr<OrPartVare_Cls> &sibling = siblings.Item(b)->bVarObject)
            --sibling->OrComPos;
    }
    siblings.Remove(tag);
    return true;
}

bool SysButton::RemoveFromDB(const QString &tag)
{
    const QStringList items = keyItems(tag);
    if (items.size() < 2)
        return false;
    const QString &word = items.at(1);
    if (word == rows::kCompanyWord)
        return DelComVar();
    if (word == rows::kDepartmentWord)
        return DelDepVar();
    if (word == rows::kPostWord)
        return DelStaVar(fatherKey(items, 2));
    if (word == rows::kStaffWord)
        return DelUsrVar(fatherKey(items, 2));
    return false;
}

bool SysButton::DelComVar()
{
    return rows::inWrite(QStringLiteral("[SysButton DelComVar]"),
                         [](const ado::ConnectionPtr &conn) { rows::deleteCompany(conn); });
}

bool SysButton::DelDepVar()
{
    return rows::inWrite(QStringLiteral("[SysButton DelDepVar]"), [this](const ado::ConnectionPtr &conn) {
        const OrPartVare_Cls &r = recordOf(*this);
        rows::deleteDepartment(conn, r.OrFatherCol, r.OrKey);
    });
}

bool SysButton::DelStaVar(const QString &FatherKey)
{
    return rows::inWrite(QStringLiteral("[SysButton DelStaVar]"), [&](const ado::ConnectionPtr &conn) {
        rows::deletePost(conn, FatherKey, recordOf(*this).OrKey);
    });
}

bool SysButton::DelUsrVar(const QString &FatherKey)
{
    return rows::inWrite(QStringLiteral("[SysButton DelUsrVar]"), [&](const ado::ConnectionPtr &conn) {
        rows::deleteStaff(conn, FatherKey, recordOf(*this).OrKey);
    });
}
