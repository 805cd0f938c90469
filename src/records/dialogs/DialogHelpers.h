#pragma once

// What the record window's dialogs share: keyed combo items (the image combos of the designed
// windows carry a key and a tag besides their text), the user's recent find words, field
// references and the main window's balloon.

#include <QString>
#include <QStringList>

class QComboBox;
class TField;

namespace DialogCombos {

// Item data roles of a keyed item.
constexpr int KeyRole = 0x0100 + 1;
constexpr int TagRole = 0x0100 + 2;

void addKeyed(QComboBox &combo, const QString &key, const QString &text, const QString &tag = QString());
// The item of that key (compared without regard to case, as keyed collections compare), or -1.
int indexOfKey(const QComboBox &combo, const QString &key);
QString keyAt(const QComboBox &combo, int index);
QString tagAt(const QComboBox &combo, int index);
// The key of the selected item; empty without one.
QString selectedKey(const QComboBox &combo);
// Selects the item of that key; false (the selection unchanged) when there is none.
bool selectKey(QComboBox &combo, const QString &key);

} // namespace DialogCombos

namespace FindWordHistory {

// The user's recent find words, newest first; none without a signed-in user.
QStringList Read();
// Stores the words joined by ",", cut to `limit` characters; an empty text is stored as it is.
void Write(const QStringList &words, int limit);
// Appends the stored words to the combo's list when its list is still empty.
void LoadInto(QComboBox &combo);
// Puts the word at the top of the combo's list unless an entry equals it exactly (case counts);
// the text being edited stays. True when the list changed.
bool AddWord(QComboBox &combo, const QString &word);
// The combo's entries in list order.
QStringList Entries(const QComboBox &combo);

} // namespace FindWordHistory

namespace DialogText {

// "<table>.[<column>]" for a field of a table, "[<column>]" for a free-standing one.
QString FieldReference(const TField &field);
// A short notice in the main window's balloon.
void ShowBalloon(const QString &text, qint32 kind, const QString &title = QString());
// Logs an error inside an apply quietly.
void LogQuietly(const QString &position);

} // namespace DialogText
