#pragma once

#include <QtGlobal>

// Symbols of the skinned-widget library: exported while building it, imported by its users.
#if defined(QVFORM_LIBRARY)
#define QVFORM_EXPORT Q_DECL_EXPORT
#else
#define QVFORM_EXPORT Q_DECL_IMPORT
#endif
