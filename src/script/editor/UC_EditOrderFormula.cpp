#include "script/editor/UC_EditOrder.h"

// The formula box and the value input box: a value label's text when no ready value is picked.

void UC_EditOrder::connectInputBoxes()
{
}

void UC_EditOrder::FillElements()
{
}

void UC_EditOrder::BuildOperatorButtons()
{
}

void UC_EditOrder::InsertAtCaret(const QString &, qint32)
{
}

void UC_EditOrder::OpenFormulaBox()
{
}

void UC_EditOrder::OpenValueInput()
{
}

void UC_EditOrder::ImgComb_Fields_Click()
{
}

void UC_EditOrder::QvBut_Aut_Click(QvButton *)
{
}

void UC_EditOrder::QvButAtuOK_Click()
{
}

void UC_EditOrder::QvButInputOK_Click()
{
}

void UC_EditOrder::Txt_Input_KeyUp(int)
{
}

void UC_EditOrder::PicEdit_Click()
{
}
