// The flow desktop's design bar under the canvas. The design tools themselves (moving buttons,
// drawing lines, the line options, the background picture) come with design mode.

#include "shell/Frm_StartTwo.h"

void Frm_StartTwo::BuildDesignBar()
{
    const QRectF canvas = TwipsRect(Pic_Main);
    setTwips(Pic_ViewChange, QRectF(canvas.left() + 50, canvas.top() + canvas.height() + 50, 2440, 320));
}

void Frm_StartTwo::CloseLineOptions()
{
}

void Frm_StartTwo::QvBon_ViewChange_Click(qint16 index)
{
    Q_UNUSED(index);
}

void Frm_StartTwo::PaintButtonBackgrounds()
{
}
