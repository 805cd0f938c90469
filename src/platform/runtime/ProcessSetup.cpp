/*
 * Sets process-wide defaults: a time zone variable and Qt's Chinese texts.
 */
#include "platform/runtime/ProcessSetup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void prepareProcess()
{
    // A TZ already in the environment wins.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}

bool installChineseQtTexts()
{
    // installTranslator() takes no ownership, so the application object is made the parent.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace platform
