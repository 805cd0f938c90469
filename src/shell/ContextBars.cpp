/*
 * Defines the shared context-bar references, empty until a bar is assigned.
 */
#include "shell/ContextBars.h"

QPointer<xtp::CommandBar> gFunctionPopupBar;
QPointer<xtp::CommandBar> gColumnPopupBar;
QPointer<xtp::CommandBar> gDesignPopupBar;
