#pragma once

#include "controls/QvForm_global.h"

#include <QString>

// The identity of the control library, as hosts and about boxes show it.
namespace QvFormLibrary {

QVFORM_EXPORT QString name();           // "QvFormControl"
QVFORM_EXPORT QString internalName();   // "QvForm"
QVFORM_EXPORT QString version();        // "1.05"
QVFORM_EXPORT QString productName();    // "QvFormControl(界面控件)"
QVFORM_EXPORT QString typeLibraryVersion(); // "2.0": the version of the class table

} // namespace QvFormLibrary
