/*
 * Returns the library's identity strings as literals; version() takes its text from
 * QVFORM_VERSION, which must expand to a string literal.
 */
#include "controls/QvFormLibrary.h"

namespace QvFormLibrary {

QString name()
{
    return QStringLiteral("QvFormControl");
}

QString internalName()
{
    return QStringLiteral("QvForm");
}

QString version()
{
    return QStringLiteral(QVFORM_VERSION);
}

QString productName()
{
    return QStringLiteral("QvFormControl(界面控件)");
}

QString typeLibraryVersion()
{
    return QStringLiteral("2.0");
}

} // namespace QvFormLibrary
