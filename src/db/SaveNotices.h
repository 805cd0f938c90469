#pragma once

// What was just saved, told to the open windows so that what they show follows at once: records
// of a ledger (by the entry and form windows that write them) or a setting under its key (by the
// dialog that stores it). Windows listen to the one program-wide instance and decide for
// themselves whether the saved thing is one they show.

#include <QObject>
#include <QString>

class SaveNotices : public QObject
{
    Q_OBJECT

public:
    static SaveNotices &instance();

    // Records of the ledger were written and are in the database.
    static void recordsSaved(const QString &table);
    // The setting under the key was stored.
    static void settingSaved(const QString &key);

signals:
    void ledgerSaved(const QString &table);
    void settingStored(const QString &key);

private:
    SaveNotices() = default;
};
