#pragma once

#include "base/Msg_languages_cls.h"
#include "common/KeyedCollection.h"

#include <QString>

#include <memory>

// The message table: the texts of languages.xml in the program folder, by message id and language.
// It is loaded once, when it is made, and never reloaded.
class Msg_Txt_Cls
{
public:
    // Loads the program folder's languages.xml.
    Msg_Txt_Cls();
    // Loads the message table file at the path.
    explicit Msg_Txt_Cls(const QString &path);

    // The language used when a caller gives none: "L" followed by the language number.
    QString CurrLanguage = QStringLiteral("L100");

    // Reads the file into the language list and the message collection. False when the file cannot
    // be read or parsed, has no <root> element, or is malformed (a number given twice, a missing
    // attribute); the table is then empty and LoadFault() says why, naming the file.
    bool LoadLanguageFile(const QString &path);

    // The text of the message id in the language ("L100"), or "" when the language or the message is
    // not known or the file was not loaded. An empty language is replaced by CurrLanguage, in the
    // caller's variable too.
    QString GetMsg_ByIndex(const QString &id, QString &language) const;
    QString GetMsg_ByIndex(const QString &id) const;

    bool Loaded() const { return m_messages != nullptr; }
    // Why the last load failed, with the file's path; empty after a successful load.
    QString LoadFault() const { return m_fault; }
    QString FilePath() const { return m_path; }

    // The program folder's message table file.
    static QString LanguageFilePath();

private:
    std::unique_ptr<KeyedCollection<Msg_languages_cls>> m_languages;
    std::shared_ptr<KeyedCollection<QString>> m_messages;
    QString m_path;
    QString m_fault;
};

// The program's message table; start-up makes it before anything else reads a message.
extern Msg_Txt_Cls *gMsgTxt;
