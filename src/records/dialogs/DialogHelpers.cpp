/*
 * Stores a key and a tag as item data beside the text of combo items, keeps the user's recent find
 * words, and wraps field references, notices and logging. Key lookups go through keyAt, so the
 * role is read in one place. The find words come from the signed-in user through Read and
 * LoadInto, change in the combo through AddWord, and go back through Entries and Write.
 */
#include "records/dialogs/DialogHelpers.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "ledger/TField.h"
#include "rights/CUser_cls.h"

#include <QComboBox>

#include <exception>

namespace DialogCombos {

void addKeyed(QComboBox &combo, const QString &key, const QString &text, const QString &tag)
{
    combo.addItem(text);
    // addItem appends, so the new item is the last one; the first item of an empty combo also
    // becomes the current one.
    const int index = combo.count() - 1;
    combo.setItemData(index, key, KeyRole);
    combo.setItemData(index, tag, TagRole);
}

int indexOfKey(const QComboBox &combo, const QString &key)
{
    for (int i = 0; i < combo.count(); ++i) {
        if (keyAt(combo, i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString keyAt(const QComboBox &combo, int index)
{
    return index < 0 ? QString() : combo.itemData(index, KeyRole).toString();
}

QString tagAt(const QComboBox &combo, int index)
{
    return index < 0 ? QString() : combo.itemData(index, TagRole).toString();
}

QString selectedKey(const QComboBox &combo)
{
    return keyAt(combo, combo.currentIndex());
}

bool selectKey(QComboBox &combo, const QString &key)
{
    const int index = indexOfKey(combo, key);
    if (index < 0)
        return false;
    combo.setCurrentIndex(index);
    return true;
}

} // namespace DialogCombos

namespace FindWordHistory {

namespace {
const QString kFindWordKey = QStringLiteral("Select");
const QString kFindWordTag = QStringLiteral("Order");
} // namespace

QStringList Read()
{
    if (!gCurrUser)
        return {};
    const QString stored = gCurrUser->GetPameStr(kFindWordKey, kFindWordTag);
    // Splitting an empty text would give one empty word, which would show as a blank entry in the
    // list.
    if (stored.trimmed().isEmpty())
        return {};
    return stored.split(QLatin1Char(','));
}

void Write(const QStringList &words, int limit)
{
    if (gCurrUser)
        gCurrUser->SetPameStr(kFindWordKey, kFindWordTag, words.join(QLatin1Char(',')).left(limit));
}

void LoadInto(QComboBox &combo)
{
    if (combo.count() > 0)
        return;
    // Filling an empty editable combo selects its first item and overwrites the edit text, so the
    // typed text is saved first and put back once the selection is dropped.
    const QString text = combo.currentText();
    combo.addItems(Read());
    combo.setCurrentIndex(-1);
    combo.setEditText(text);
}

bool AddWord(QComboBox &combo, const QString &word)
{
    if (combo.findText(word, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return false;
    const QString text = combo.currentText();
    combo.insertItem(0, word);
    combo.setEditText(text);
    return true;
}

QStringList Entries(const QComboBox &combo)
{
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i)
        entries << combo.itemText(i);
    return entries;
}

} // namespace FindWordHistory

namespace DialogText {

QString FieldReference(const TField &field)
{
    const QString column = TField::Bracketed(field.Name_Str());
    return field.FatherTable.isEmpty() ? column : field.FatherTable + QLatin1Char('.') + column;
}

void ShowBalloon(const QString &text, qint32 kind, const QString &title)
{
    MessageHandler::current().showTip(text, kind, title);
}

void LogQuietly(const QString &position)
{
    PublicFunction_Bas::LogHandledError(position, 2, true);
}

} // namespace DialogText
