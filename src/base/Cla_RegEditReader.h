#pragma once

#include <QSet>
#include <QString>

// Reads and writes the program's registry-like string values. They live in the program's settings
// (organisation "TOLVA", application "ZODEZAR"): a key path such as "Software\TOLVA\ZODEZAR" is a
// settings group, and the root a caller names is ignored, as there is one settings store.
class Cla_RegEditReader
{
public:
    // The predefined roots the callers name.
    static constexpr qint32 HKEY_CLASSES_ROOT = qint32(0x80000000u);
    static constexpr qint32 HKEY_CURRENT_USER = qint32(0x80000001u);
    static constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002u);

    // An open key: the group it stands for; empty when closed.
    struct Key
    {
        QString group;
        bool isOpen() const { return !group.isEmpty(); }
    };

    // Creates the key (or finds it when it exists); true when the settings can be written. pmValue,
    // the class of the key, is not kept.
    bool CreateKey(const QString &KeyName, const QString &pmValue, qint32 pmRoot);
    // Opens the key into pmKey: true when it holds values or was created by this helper.
    bool OpenRegKey(const QString &pmKeyPath, Key &pmKey, qint32 pmRoot);
    // The string value of the open key, trimmed and cut at the first NUL; "" when it cannot be read.
    QString GetValueByName(const QString &KeyName, const Key &pmKey) const;
    // Writes the string value into the open key; true when it was written.
    bool SetKeyValue(const QString &KeyName, const Key &pmKey, const QString &pmValue);
    void CloseRegKey(Key &pmKey);

private:
    QSet<QString> m_created; // keys created here that hold no value yet
};

// The program's registry helper, made by the system information object when it does not exist yet.
extern Cla_RegEditReader *gRegEditReader;
