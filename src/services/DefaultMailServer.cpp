// The default mail account: configured by the administrator in the machine settings, the password
// enciphered under the configuration pass phrase. The program carries no account of its own.

#include "services/MailServer.h"

#include "db/DBConfig.h"

#include <QSettings>

namespace Main_bas {

void SetDefaultMailServer()
{
    RequireMailServer();
    const QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
    const auto value = [&settings](const char *key) {
        return settings.value(QLatin1String("Mail/") + QLatin1String(key)).toString().trimmed();
    };
    const QString server = value("server");
    if (server.isEmpty())
        return;
    const QString storedPassword = value("password");
    const QString password = DBConfig::DecipherText(storedPassword);
    // A password that does not decipher is a broken configuration: no account rather than a wrong one.
    if (!storedPassword.isEmpty() && password.isEmpty())
        return;
    gMailServer->setMName(server);
    gMailServer->setMLogon(true);
    gMailServer->setMMailAddr(value("sender"));
    gMailServer->setMUser(value("user"));
    gMailServer->setMPDW(password);
}

} // namespace Main_bas
