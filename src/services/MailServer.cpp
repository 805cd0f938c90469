#include "services/MailServer.h"

#include "base/Globals.h"
#include "base/MEncACS_cls.h"
#include "core/TrappedError.h"
#include "db/DBConfig.h"
#include "rights/CUser_cls.h"

#include <QMap>
#include <QStringList>

#include <optional>

std::unique_ptr<MailServer> gMailServer;

namespace {

const QString kMailSettingKey = QStringLiteral("Smtp");
const QString kMailSettingTag = QStringLiteral("Server");

// "True"/"False" in any case, or a number (0 false, any other true); nothing for other text.
std::optional<bool> mailLogonFlag(const QString &value)
{
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0.0;
}

} // namespace

MailServer::MailServer()
{
    LoadSetting();
}

void MailServer::LoadSetting()
{
    if (!gCurrUser)
        return;
    try {
        InitByStr(gCurrUser->GetAllUserConfig(kMailSettingKey, kMailSettingTag));
    } catch (const TrappedError &) {
        // An unreadable store leaves the account empty; the settings window can write it anew.
    }
}

bool MailServer::WriteSetting()
{
    if (!gCurrUser)
        return false;
    if (!gCurrUser->SetAllUserConfig(kMailSettingKey, kMailSettingTag, TOStr()))
        return false;
    // Into the database at once: a program ended from outside never reaches the save at its exit,
    // and the account would be gone with it.
    return gCurrUser->SaveUIConfigs();
}

void MailServer::InitByStr(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    // Keys without regard to case; the first item of a key wins.
    QMap<QString, QString> items;
    for (const QString &item : text.split(QLatin1Char(','))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = item.left(equals).trimmed().toLower();
        if (!items.contains(key))
            items.insert(key, item.mid(equals + 1));
    }
    const auto take = [&items](const char *key, QString &target) {
        const auto found = items.constFind(QString::fromLatin1(key));
        if (found != items.constEnd())
            target = found->trimmed();
    };
    take("server", m_name);
    const auto logon = items.constFind(QStringLiteral("logon"));
    if (logon != items.constEnd()) {
        if (const std::optional<bool> flag = mailLogonFlag(logon->trimmed()))
            m_logon = *flag;
    }
    take("user", m_user);
    QString stored;
    const bool hasPassword = items.contains(QStringLiteral("pdw"));
    take("pdw", stored);
    if (hasPassword) {
        const QString plain = DBConfig::DecipherText(stored);
        m_password = plain.isEmpty() ? stored : plain;
    }
    take("mailaddr", m_mailAddr);
}

QString MailServer::TOStr() const
{
    QString cipher;
    if (!m_password.isEmpty()) {
        MEncACS_cls encipher;
        cipher = encipher.EncodeStr(m_password, DBConfig::PassPhrase());
    }
    return QStringLiteral("Server=") + m_name + QLatin1Char(',') + QStringLiteral("Logon =")
           + (m_logon ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char(',') + QStringLiteral("User=")
           + m_user + QLatin1Char(',') + QStringLiteral("PDW=") + cipher + QLatin1Char(',')
           + QStringLiteral("MailAddr=") + m_mailAddr + QLatin1Char(',');
}

MailServer &RequireMailServer()
{
    if (!gMailServer)
        gMailServer = std::make_unique<MailServer>();
    return *gMailServer;
}
