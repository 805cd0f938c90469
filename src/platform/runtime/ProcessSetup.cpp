#include "platform/runtime/ProcessSetup.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void prepareProcess()
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}

} // namespace platform
