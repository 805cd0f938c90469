/*
 * Shows a modal dialog with a combo box of the user's ledgers above a grid that gets no data here.
 * Each time the program shows it, showEvent has Form_Load fill the list anew.
 */
#include "stats/windows/Frm_DBSumSQL.h"

#include "base/Globals.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "widgets/TableCombo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QShowEvent>

namespace {

template<typename W>
W *dbSumSqlPlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

} // namespace

Frm_DBSumSQL::Frm_DBSumSQL(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_DBSumSQL"));
    setWindowTitle(QStringLiteral("复杂统计设计"));
    setModal(true);
    resize(tw(9600), tw(6600));
    Frame1 = dbSumSqlPlaced(new QGroupBox(QStringLiteral("1、台帐选择"), this), QStringLiteral("Frame1"), 120, 60, 9240,
                            840);
    ImgComb_Tables = dbSumSqlPlaced(new QComboBox(Frame1), QStringLiteral("ImgComb_Tables"), 240, 330, 4200, 315);
    fpSpread1 = dbSumSqlPlaced(new spread::SheetView(this), QStringLiteral("fpSpread1"), 120, 1020, 9240, 5100);
}

void Frm_DBSumSQL::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, as on restoring a minimised window;
    // skipping them keeps the user's choice.
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

void Frm_DBSumSQL::Form_Load()
{
    ImgComb_Tables->clear();
    if (gDBBase && gDBBase->UserTable)
        BoundImageCombox(*gDBBase->UserTable, *ImgComb_Tables, 1);
    // Qt selects the first item added to an empty combo box, so the selection is taken back after
    // filling.
    ImgComb_Tables->setCurrentIndex(-1);
}
