/*
 * Fills the message table from an XML file and answers lookups by language and message id. A load
 * first drops the old content, then lets Reader_Xml fill the language list and return the
 * messages, so a failed load leaves an empty table and a reason. A lookup passes through the
 * language list first, because its entry supplies the prefix of the message key.
 */
#include "db/Msg_Txt_Cls.h"

#include "base/SysInfo_cls.h"
#include "core/TrappedError.h"
#include "db/Reader_Xml.h"

#include <QDir>

Msg_Txt_Cls *gMsgTxt = nullptr;

Msg_Txt_Cls::Msg_Txt_Cls() : Msg_Txt_Cls(LanguageFilePath())
{
}

Msg_Txt_Cls::Msg_Txt_Cls(const QString &path)
{
    LoadLanguageFile(path);
}

QString Msg_Txt_Cls::LanguageFilePath()
{
    return QDir(SysInfo_cls::AppPath()).filePath(QStringLiteral("languages.xml"));
}

bool Msg_Txt_Cls::LoadLanguageFile(const QString &path)
{
    m_path = path;
    m_fault.clear();
    m_messages.reset();
    m_languages = std::make_unique<KeyedCollection<Msg_languages_cls>>();
    const QString shownPath = QDir::toNativeSeparators(path);
    // The caller reports a failure: the program cannot go on without the table, and the message box
    // title would need the system information, which does not exist yet at start-up.
    try {
        QString fault;
        m_messages = Reader_Xml().Read_ByPath_turnCollection(path, m_languages.get(), &fault);
        if (!m_messages) {
            m_fault = fault.isEmpty() ? QStringLiteral("消息表文件没有 root 元素：") + shownPath
                                      : QStringLiteral("消息表文件无法读取：") + fault;
        }
    } catch (const TrappedError &e) {
        m_messages.reset();
        m_fault = QStringLiteral("消息表文件格式错误：") + e.Description + QLatin1Char('\n') + shownPath;
    }
    // Languages may already be in the list when a later element throws, so a half-filled list is
    // replaced by an empty one.
    if (!m_messages)
        m_languages = std::make_unique<KeyedCollection<Msg_languages_cls>>();
    return m_messages != nullptr;
}

QString Msg_Txt_Cls::GetMsg_ByIndex(const QString &id, QString &language) const
{
    if (language.isEmpty())
        language = CurrLanguage;
    if (!m_messages || !m_languages->Exists(language))
        return QString();
    // Language "L100" with id "00002" looks up "L10000002".
    const QString key = m_languages->Item(language)->Index_str + id;
    return m_messages->Exists(key) ? *m_messages->Item(key) : QString();
}

QString Msg_Txt_Cls::GetMsg_ByIndex(const QString &id) const
{
    QString language;
    return GetMsg_ByIndex(id, language);
}
