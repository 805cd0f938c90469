#pragma once

#include <QDateTime>
#include <QPixmap>
#include <QString>

#include <memory>

class Commands_cls;
class Order_cls;

// The kinds of stored command (Command_Cls::CmdType).
namespace CmdTypeCode {
constexpr qint32 Untyped = 0;       // a button written without a type
constexpr qint32 DefaultButton = 8; // written by Commands_cls::AddDefBUt
constexpr qint32 EditorButton = 14; // added in the button editor
constexpr qint32 EventCommand = 15; // run on an event, never shown on a bar
} // namespace CmdTypeCode

// One stored button or event command (a TSysOrder row), or a position entry: an unstored command
// whose key is a position key and whose Commands_cls holds the buttons of that position.
//
// The SQL of every operation binds its keys as parameters; rows are read in the order of Ord_XH.
class Command_Cls
{
public:
    Command_Cls();
    ~Command_Cls();

    QString Tag;        // description
    qint32 CmdType = 0; // CmdTypeCode

    // Makes sure the entry's position has its grid double-click command (key: CmdPos +
    // "-DubClickEven"): when its buttons lack one, a new event command is written and added.
    void SetDubClickvenCmd();
    // The last button of this entry whose key equals `key` without regard to case; null when none.
    std::shared_ptr<Command_Cls> FindByKey(const QString &key);
    // Writes the four default buttons of a record grid for the position (they appear after ReRead).
    void AddDBOpt(const QString &positionKey);
    // Deletes the row of that number; a text that is not a whole number deletes nothing. Answers
    // whether the statement ran; no list in memory changes.
    bool DelByID(const QString &rowNumber);
    // The key of this button in its entry's list: "O" + cID once stored, else FrmKEY.
    QString GetKeyIndex() const;
    // Replaces this entry's buttons with the position's rows read anew.
    void ReRead(const QString &positionKey);
    // Adds the position's rows to this entry's buttons, each under "O" + its cID. When the rows
    // cannot be read (the failure is logged and shown), the entry keeps what it has.
    void GetButtonByPos(const QString &positionKey);

    // The buttons of a position entry, created on first use.
    std::shared_ptr<Commands_cls> Commands();
    void setCommands(std::shared_ptr<Commands_cls> commands);

    // The parsed script, parsed on first use; null when the script is empty. A script that does not
    // parse raises the parser's error and leaves no tree behind.
    std::shared_ptr<Order_cls> MOrder();
    void setMOrder(std::shared_ptr<Order_cls> order);
    // Parses the script again (also an empty one) and keeps the new tree; a script that does not
    // parse raises and leaves no tree.
    void ReLoadOrders();
    // The parsed script, parsed when there is none; null when the script is empty.
    std::shared_ptr<Order_cls> getOrders();

    // Inserts or updates this command's row and sets cID; a row deleted meanwhile is inserted anew
    // under a new number. A failure is logged and shown ("In[WriteCmd]") and answers false.
    bool writeCmd();
    // Fills this command from the first row with the key (CmdType is not read); an empty key or
    // no row changes nothing. A failure is logged and shown ("In[ReadCmd]").
    void ReadCmdByKEystr(const QString &key);
    // Fills this command from the row of that number (CmdType is not read); 0 reads nothing.
    void ReadCmd(qint32 rowNumber);

    qint32 UserTime = 0;  // use count
    QDateTime CmdCDate;   // creation time; the zero date for a new command
    qint32 Cmd_Ver = 0;   // display place: 0 bottom bar, 1 popup menu, 2 both, -1 neither
    QString CmdPos;       // position key
    QString CmdElse;      // kept in memory only
    QString CmdBody;      // the script text
    std::shared_ptr<QPixmap> PicBut; // kept in memory only
    QString ViewName;     // shown name
    QString FrmKEY;       // the key; for a position entry the position key
    qint32 cID = 0;       // Ord_XH; 0 while not stored
    qint32 Level = 0;     // the rights level a user needs to see the button

    // The zero date of a new command.
    static QDateTime zeroDate();

private:
    std::shared_ptr<Commands_cls> m_commands;
    std::shared_ptr<Order_cls> m_order;
};
