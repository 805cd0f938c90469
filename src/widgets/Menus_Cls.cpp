/*
 * Keeps the rows of TSysViewMenu as an ordered, keyed list of menus and writes edits back.
 * ReadDBList turns rows into menus in state Saved; after that a menu's State decides what
 * WriteToDB has the menu do with its own row. Keys are taken from names when a menu is filed, so a
 * renamed menu has to pass through Refile before its new name finds it. ProgramMenus keeps one
 * shared list in gMenus.
 */
#include "widgets/Menus_Cls.h"

#include "base/Globals.h"
#include "common/MDXor_Cls.h"
#include "core/VbValue.h"
#include "db/Pictures.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <QList>

std::shared_ptr<Menus_Cls> gMenus;

namespace {

// A stored number of a menu row: Null reads as 3; a value that is no number, or too large for
// the field, reads as 0 rather than stopping the whole list from loading.
template <typename Number, Number (*convert)(const QVariant &)>
Number storedNumber(const QVariant &value)
{
    if (value.isNull())
        return 3;
    try {
        // A numeric value can still be out of range: 70000 passes IsNumeric but does not fit the
        // qint16 of Pos, and the error the conversion raises ends as 0.
        return vb::IsNumeric(value) ? convert(value) : 0;
    } catch (const TrappedError &) {
        return 0;
    }
}

// The picture in a binary column; none for Null or an empty value.
QPixmap storedPicture(const QVariant &value)
{
    const QByteArray bytes = value.toByteArray();
    return bytes.isEmpty() ? QPixmap() : QPixmap::fromImage(PublicFunction_Bas::LoadPictureFromBytes(bytes));
}

Menus_Cls::Ptr menuOfRow(const ado::RecordsetPtr &rs)
{
    const auto value = [&rs](const char *column) { return rs->Field(QLatin1String(column)).Value(); };
    auto menu = std::make_shared<MenuSub_Cls>();
    menu->id = value("Men_XH").toString();
    menu->Name_Str = value("MName").toString();
    // SavetoDB stores the caption through this same Encrypt call, so a second pass is relied on to
    // give the plain text back.
    menu->ViewName_str = MDXor_Cls().Encrypt(value("MViewName").toString());
    menu->FunType = storedNumber<qint32, vb::CLng>(value("MType"));
    menu->Father_Str = value("MFather").toString();
    menu->Pos = storedNumber<qint16, vb::CInt>(value("MPos"));
    const QVariant picture = value("MPic");
    // Only Null brings the default drawing; an empty stored value gives a null pixmap, which
    // SavetoDB does not write.
    menu->MenuPic = picture.isNull() ? MenuSub_Cls::DefaultMenuPic() : storedPicture(picture);
    menu->EXPStr = value("MEXP").toString();
    menu->Tag = value("Mextend").toString();
    menu->mvarLineDrawG = value("MDrawGragh").toString();
    menu->BackPic = storedPicture(value("MBackPic"));
    menu->State = MenuSub_Cls::Saved;
    return menu;
}

} // namespace

QString Menus_Cls::fullKey(const QString &key)
{
    // The upper-case copy serves the comparison only: "menSales" is returned as it is, "Sales"
    // becomes "MENSales".
    return key.left(3).toUpper() == QLatin1String("MEN") ? key : QStringLiteral("MEN") + key;
}

void Menus_Cls::ReadDBList()
{
    const ado::RecordsetPtr rs =
        gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysViewMenu order By Mpos ASC "), false, false);
    if (!rs)
        return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const Ptr menu = menuOfRow(rs);
        // AddItem raises an error on a taken key, which would end the load part-way, so the name
        // is looked up first.
        if (!HasItem(menu->Name_Str))
            AddItem(menu);
    }
}

Menus_Cls::Ptr Menus_Cls::Item(const QString &key) const
{
    return m_items.Item(fullKey(key));
}

bool Menus_Cls::HasItem(const QString &iKey) const
{
    const QString key = iKey.trimmed().left(3) == QLatin1String("MEN") ? iKey : QStringLiteral("MEN") + iKey;
    return m_items.Exists(key);
}

void Menus_Cls::AddItem(const Ptr &pItem)
{
    m_items.Add(pItem, pItem->GetIndexKey());
}

Menus_Cls::Ptr Menus_Cls::Add(const QString &Name_Str, const QString &Father_Str, QObject *Fun_Object, qint32 FunType,
                              const QPixmap &picture, const QString &ViewName_str, const QString &id, qint32 State,
                              const QString &Tag, const QString &EXPStr, const Menus_Cls * /*children*/,
                              const QString &sKey)
{
    // Pos, BackPic and mvarLineDrawG have no parameter here and keep their defaults until the
    // caller sets them on the returned menu.
    auto menu = std::make_shared<MenuSub_Cls>();
    menu->Name_Str = Name_Str;
    menu->Father_Str = Father_Str;
    menu->Fun_Object = Fun_Object;
    menu->FunType = FunType;
    menu->MenuPic = picture;
    menu->ViewName_str = ViewName_str;
    menu->id = id;
    menu->State = State;
    menu->Tag = Tag;
    menu->EXPStr = EXPStr;
    m_items.Add(menu, sKey.isEmpty() ? menu->GetIndexKey() : sKey);
    return menu;
}

void Menus_Cls::Remove(const QString &key)
{
    m_items.Remove(fullKey(key));
}

void Menus_Cls::Refile(const Ptr &menu)
{
    // The menu is searched by identity because it may still be filed under its old name. Positions
    // count from 1, so 0 can mean not found.
    qint32 position = 0;
    for (qint32 at = 1; at <= m_items.Count() && !position; ++at) {
        if (m_items.Item(at) == menu)
            position = at;
    }
    if (!position)
        throw TrappedError::invalidCall();
    const QString key = menu->GetIndexKey();
    const qint32 holder = m_items.Position(key);
    if (holder == position)
        return;
    // This test comes before the removal, so a refused name leaves the list as it was.
    if (holder)
        throw KeyedCollection<MenuSub_Cls>::keyTaken();
    // Removing position 2 of 4 moves the third menu to 2; inserting at 2 pushes it back, so the
    // order holds.
    m_items.Remove(position);
    m_items.Insert(position, menu, key);
}

bool Menus_Cls::WriteToDB()
{
    bool allSaved = true;
    // Deleted menus leave by position: a menu renamed since it was filed is no longer under the
    // key its name gives.
    QList<qint32> deleted;
    qint32 position = 0;
    for (const Ptr &menu : m_items) {
        ++position;
        switch (menu->State) {
        case MenuSub_Cls::New:
        case MenuSub_Cls::Changed:
            // SavetoDB stands before && so that it still runs once an earlier menu has failed.
            allSaved = menu->SavetoDB() && allSaved;
            break;
        case MenuSub_Cls::ToDelete:
            // A row that could not be deleted keeps its menu, still marked, for the next write.
            if (menu->SavetoDB())
                deleted.prepend(position);
            else
                allSaved = false;
            break;
        default:
            break;
        }
    }
    // The removals wait until the loop over the list has ended. prepend has put the highest
    // position first: for 2 and 5 the list is 5, 2, and removing 5 leaves position 2 valid.
    for (qint32 at : deleted)
        m_items.Remove(at);
    return allSaved;
}

Menus_Cls &ProgramMenus()
{
    // After a failed query gMenus holds an empty list, and later calls return it without asking
    // the database again until gMenus is reset.
    if (!gMenus) {
        gMenus = std::make_shared<Menus_Cls>();
        gMenus->ReadDBList();
    }
    return *gMenus;
}
