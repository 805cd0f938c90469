#include "script/editor/UC_EditOrder.h"

// The script vocabulary: the fixed choice lists, the palette and the field choices of a condition's
// report, saved query or designed form.

void UC_EditOrder::BuildChoiceLists()
{
}

void UC_EditOrder::BuildPalette()
{
}

void UC_EditOrder::ShowPalette(qint32)
{
}

void UC_EditOrder::ShowFormFields(const QString &)
{
}

void UC_EditOrder::ShowQueryFields(const QString &)
{
}

void UC_EditOrder::ShowReportFields(const QString &)
{
}
