#pragma once

#include "common/Correspond_Cls.h"
#include "common/KeyedCollection.h"

#include <QString>
#include <memory>

// The shared settings store: one TSysSetting row per key (SETKEy) with a main text (SetValueS),
// mostly a list of target=source pairs, and a second text (SetElseS). Reads, writes and parses
// those pair lists. Keys and texts reach the statements as quoted literals.
class DefuleValue_Cls
{
public:
    QString KeyStr;
    QString DefuleStr;
    // The pairs of DefuleStr keyed by target (case ignored); null only when a caller drops it.
    std::shared_ptr<KeyedCollection<Correspond_Cls>> ValuesEt = std::make_shared<KeyedCollection<Correspond_Cls>>();
    QString ElseStr;

    // Writes value and else text into the (first) row of the key, adding the row when missing.
    // False, silently, on any failure.
    bool WriteSetting(const QString &key, const QString &value, const QString &elseText);
    // The source of the first pair whose target equals the argument without regard to case.
    QString GetEresByKey(const QString &target) const;
    // True when a pair's target equals the argument exactly.
    bool HasKey(const QString &target) const;
    // Clears every pair's Value and vISObject; the pairs stay.
    void ClearValueList();
    // Removes every pair.
    void ClearLList();
    // Parses the condition form "([A]='x') And ([B] Is Null)"; a malformed part raises
    // TrappedError 5, a repeated target 457; the pairs before it stay.
    void InitByStr1(const QString &pstr);
    // Parses the semicolon form "A=1;B=x=y"; an item without "=" raises TrappedError 5, a repeated
    // target 457; the pairs before it stay.
    void InitByStr(const QString &pstr);
    // Reads the first row whose key ends with mainName + subName; KeyStr then is the caller's own
    // key pID + mainName + subName.
    QString ReadBylikeKey(const QString &pID, const QString &pMainName, const QString &pSubName);
    // Reads the row of the key pID + mainName + subName (DefuleStr and ElseStr).
    QString ReadByKey(const QString &pID, const QString &pMainName, const QString &pSubName);
    // Stores DefuleStr (replaced by a non-empty argument) under KeyStr, inserting the row when missing.
    bool WriteByKey(const QString &pDefuleStr = QString());

private:
    void addPair(const QString &goal, const QString &resource);
    QString readRow(const QString &sql, bool readElse);
};
