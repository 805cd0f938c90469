/*
 * Answers settings, level and rights lookups from public hashes and flags that a test fills and
 * inspects directly. Constructing an object stores it in a static pointer and registers a static
 * function that returns that pointer, so code asking for the current user reaches the live object.
 * Both kinds of text setting share one hash, kept apart by the prefixes "PR" and "RL".
 */
#pragma once

#include "base/SignedInUser.h"

#include <QHash>
#include <QSet>
#include <QString>

// A signed-in user for tests: keeps its settings in memory. While one lives it is the signed-in
// user; when it goes, the reader is removed and nobody is signed in.
class TestSignedInUser : public SignedInUser
{
public:
    TestSignedInUser()
    {
        // The pointer is set before the reader is registered, so the reader finds the object from
        // its first call.
        s_current = this;
        SetCurrentSignedInUserReader(&current);
    }
    ~TestSignedInUser() override
    {
        // Cleared whichever instance is destroyed, so two must not overlap: the end of one would
        // sign out the other.
        s_current = nullptr;
        SetCurrentSignedInUserReader(nullptr);
    }
    TestSignedInUser(const TestSignedInUser &) = delete;
    TestSignedInUser &operator=(const TestSignedInUser &) = delete;

    QString signedInName() const override { return name; }
    QString signedInDescription() const override { return QString(); }

    qint32 GetUIGWidth(const QString &key) override
    {
        // Counts lookups of unknown keys too, which return the default of 10.
        ++widthReads;
        return widths.value(key.toCaseFolded(), 10);
    }
    void SetUIGWidth(const QString &key, qint32 width) override { widths.insert(key.toCaseFolded(), width); }
    QString GetPameStr(const QString &key, const QString &tag) override
    {
        // The tag comes before the key without a separator: tag "A" with key "BC" uses the same
        // entry, "PRABC", as tag "AB" with key "C".
        return texts.value(QStringLiteral("PR") + tag + key);
    }
    void SetPameStr(const QString &key, const QString &tag, const QString &value) override
    {
        texts.insert(QStringLiteral("PR") + tag + key, value);
    }

    QString GetRaleTable(const QString &mainTable) override { return texts.value(QStringLiteral("RL") + mainTable); }
    void SetRaleTable(const QString &mainTable, const QString &value) override
    {
        texts.insert(QStringLiteral("RL") + mainTable, value);
    }

    bool IsSupMan() const override { return superUser; }
    qint32 GetUserLevelByKey(const QString &key) override { return levels.value(key.toCaseFolded(), 0); }
    bool HasControlPowByKey(const QString &key) override { return superUser || controlRights.contains(key); }

    QString name = QStringLiteral("tester");
    bool superUser = false;
    QHash<QString, qint32> levels; // by case-folded key
    QSet<QString> controlRights;   // the keys held, compared exactly
    QHash<QString, qint32> widths; // by case-folded key
    QHash<QString, QString> texts;
    int widthReads = 0;

private:
    static SignedInUser *current() { return s_current; }
    static inline TestSignedInUser *s_current = nullptr;
};
