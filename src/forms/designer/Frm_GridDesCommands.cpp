// The command bars and the command dispatcher of the form designer.

#include "forms/designer/Frm_GridDes.h"

bool Frm_GridDes::ActionFunRun(qint32, const QString &)
{
    return false;
}

void Frm_GridDes::InitCommandBars()
{
}
