#pragma once

#include "common/KeyedCollection.h"

#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

class Command_Cls;
class Order_cls;

// An ordered list of stored commands, keyed without regard to case: the position entries of
// gCommandPositions (each under "O" + its position key), or the buttons of one position (each under
// "O" + its cID, or "O" + its key when it was made by HasOrderByKey). A key already present, or a
// missing key or position, is an error to the caller (457, 5, 9).
class Commands_cls
{
public:
    using const_iterator = KeyedCollection<Command_Cls>::const_iterator;

    // The program-wide list of position entries, made on first use.
    static std::shared_ptr<Commands_cls> positions();

    // The first item whose key equals `key` without regard to case; null when none.
    std::shared_ptr<Command_Cls> GetComdByKey(const QString &key) const;
    // For the position type "DBGrid", writes the four default buttons of the position (command type
    // 8: "提取增加(&G)", "增加(&A)", "修改(&S)", "删除 ") as new TSysOrder rows, in one go (a
    // savepoint of the caller's transaction when one runs); any other type writes nothing. A default
    // button the position already has (a stored button of the position bearing its name, blanks
    // around and case aside, or carrying its script) is not written again; `present`, when given,
    // receives the names of those left out. The buttons are not added to any list in memory. Errors
    // go to the caller. Answers 0.
    static qint32 AddDefBUt(const QString &positionType, const QString &positionKey, QStringList *present = nullptr);
    // Finds or makes the position's entry, then tells whether it holds a command whose key is `key`
    // (case counts). With `create`, a missing command is read by its key (or left new), named, typed
    // and added under "O" + key; the answer is then true.
    bool HasOrderByKey(const QString &positionKey, const QString &key, const QString &name, bool create,
                       qint32 type);
    // Tells whether an item's FrmKEY equals `key` (case counts). With `create`, a missing one is made
    // as a position entry of that key (named `name`, or by the key's last character), reads its
    // buttons and is added under "O" + key; the answer is then true.
    bool HasFrmKey(const QString &key, const QString &name, bool create);
    // Have no effect.
    qint32 ActionCmd(qint32) { return 0; }
    qint32 getCommand(qint32) { return 0; }

    void AddItem(const std::shared_ptr<Command_Cls> &command, const QString &key);
    // A new command with these values, added under sKey (without a key when it is empty).
    std::shared_ptr<Command_Cls> Add(qint32 cID, const QString &FrmKEY, const QString &ViewName,
                                     const std::shared_ptr<QPixmap> &PicBut, const QString &CmdBody,
                                     const QString &CmdElse, const QString &CmdPos, qint32 Cmd_Ver,
                                     const QDateTime &CmdCDate, qint32 UserTime,
                                     const std::shared_ptr<Order_cls> &MOrders,
                                     const std::shared_ptr<Commands_cls> &Commands, const QString &sKey);
    // By position from 1, or by key: a key that does not begin with "O" or "o" is looked up with
    // "O" in front.
    std::shared_ptr<Command_Cls> Item(qint32 position) const { return m_items.Item(position); }
    std::shared_ptr<Command_Cls> Item(const QString &key) const;
    qint32 Count() const { return m_items.Count(); }
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(key); }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    // The first item whose FrmKEY equals `key` exactly; null when none.
    std::shared_ptr<Command_Cls> findExact(const QString &key) const;

    KeyedCollection<Command_Cls> m_items;
};

// The program-wide position entries; null until first used (Commands_cls::positions()).
extern std::shared_ptr<Commands_cls> gCommandPositions;
