// The record window's filter panel: its value lists.

#include "records/grid/Frm_GridFilter.h"

#include "records/grid/Frm_Grid.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"

#include <QKeyEvent>
#include <QLineEdit>

FilterValueList::FilterValueList(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Enter applies the panel; it never adds the typed text to the list, which stays empty until
    // its first drop-down fills it.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
}

void FilterValueList::showPopup()
{
    emit aboutToDropDown();
    QComboBox::showPopup();
}

bool FilterValueList::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == lineEdit() && e->type() == QEvent::KeyRelease)
        emit keyUp(static_cast<QKeyEvent *>(e)->key());
    return QComboBox::eventFilter(watched, e);
}

void Frm_Grid::watchValueList(FilterValueList *list)
{
    // The element's index is looked up when it raises: elements may be added after it.
    connect(list, &FilterValueList::aboutToDropDown, this, [this, list] {
        if (const int index = CMBList.indexOf(list); index >= 0)
            CMBList_DropDown(index);
    });
    connect(list, &FilterValueList::keyUp, this, [this, list](int key) {
        if (const int index = CMBList.indexOf(list); index >= 0)
            CMBList_KeyUp(index, key);
    });
}

void Frm_Grid::CMBList_DropDown(int index)
{
    QComboBox *list = CMBList.value(index);
    // Read once: the panel's rebuild makes new, empty lists.
    if (!list || list->count() > 0)
        return;
    // The first item added becomes the current one; what the user typed before stays.
    const QString typed = list->currentText();
    try {
        list->addItem(QStringLiteral("[无]"));
        if (!FilterFields)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<TField> field = FilterFields->Fields_().Item(list->property("Tag").toString());
        if (const ado::RecordsetPtr values = field->ReadDistinctList()) {
            for (; !values->Eof() && !values->Bof(); values->MoveNext())
                list->addItem(PublicFunction_Bas::NzValue(values->Field(0).Value()).toString());
            values->Close();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in GetField ListValue With SumView]"), 1);
    }
    if (list->isEditable())
        list->setEditText(typed);
}

void Frm_Grid::CMBList_KeyUp(int, int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        QvBut_AcSel_Click();
}

void Frm_Grid::QvBut_AcSel_Click()
{
}

void Frm_Grid::BuildFilterPanel(const QString &)
{
}
