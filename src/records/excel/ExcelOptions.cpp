/*
 * Builds the sheet picker and carries its choice into a grid. The constructor lays out the
 * controls, SetEditFpspd may then name a grid and a workbook, and each showing selects the first
 * entry. The OK button turns the chosen entry into a sheet index and imports it, either into that
 * grid or into the open import windows. Closing forgets both pointers, so they have to be handed
 * over again before the next use.
 */
#include "records/excel/ExcelOptions.h"

#include "base/Messages.h"
#include "platform/spread/SheetView.h"
#include "records/excel/Frm_DataInput.h"
#include "widgets/SheetImport.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>

#include "core/Twips.h"

ExcelOptions::ExcelOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExcelOptions"));
    setWindowTitle(QStringLiteral("Select Sheet Name"));
    setModal(true);
    setBackColor(this, Qt::white);
    resize(tw(4920), tw(1740));
    Label1 = twipsLabel(this, "Label1", QString(), QRect(120, 240, 1200, 300));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setGeometry(tw(1440), tw(200), tw(3000), tw(330));
    Combo1->hide();
    Label2 = twipsLabel(this, "Label2", QStringLiteral("* Leave blank for entire workbook"), QRect(1440, 600, 3400, 300));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(tw(3240), tw(1080), tw(1200), tw(400));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    connect(Command1, &QPushButton::clicked, this, &ExcelOptions::Command1_Click);

    // Form_Load
    setWindowTitle(QStringLiteral("Select Sheet Name to Import"));
    Label1->setText(QStringLiteral("Select Sheet:"));
    Combo1->show();
}

void ExcelOptions::SetEditFpspd(spread::SheetView *sheet, excel::WorkbookReader *handle)
{
    // The grid is held by a guarded pointer: if it is destroyed meanwhile, OK acts as if no target
    // had been given. The workbook is a plain pointer, so the caller must keep it alive until the
    // window closes.
    m_target = sheet;
    m_handle = handle;
}

void ExcelOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnOwner(this);
    // Form_Activate
    if (Combo1->count() > 0)
        Combo1->setCurrentIndex(0);
}

void ExcelOptions::Command1_Click()
{
    // The blank entry stands for the whole workbook, which the grid shows from its first sheet.
    const bool wholeWorkbook = Combo1->currentText().isEmpty();
    // A list that is empty or holds only the blank entry offers no sheet, so the window stays
    // open.
    if (wholeWorkbook && Combo1->count() < 2)
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor); // the caller sets it back after the window closes
        // The blank entry shifts the list by one: in a list of blank, A, B, choosing B gives index
        // 2 and so sheet 1, while blank gives sheet 0.
        const int sheetIndex = wholeWorkbook ? 0 : Combo1->currentIndex() - 1;
        if (!m_target) {
            // There is no break, so each matching window is filled, from the workbook in its own
            // property; a window lacking the grid or the workbook is skipped.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() != QLatin1String("Frm_DataInput"))
                    continue;
                auto *grid = window->findChild<spread::SheetView *>(QStringLiteral("fpSp_Excel"));
                auto *workbook = window->property("fphandle").value<excel::WorkbookReader *>();
                if (grid && workbook)
                    PublicFunction_Bas::ImportExcelSheet(*grid->sheet(), *workbook, sheetIndex);
            }
        } else if (m_handle) {
            PublicFunction_Bas::ImportExcelSheet(*m_target->sheet(), *m_handle, sheetIndex);
        }
        accept();
    } catch (const TrappedError &e) {
        // A failed import skips accept, so the window stays open for another choice.
        PublicFunction_Bas::LogError(e, QStringLiteral(" in [ExcelOptions:Command1]"), 2);
    }
}

// Accepting and rejecting both pass through here, so the pointers are dropped whichever way the
// dialog ends.
void ExcelOptions::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void ExcelOptions::Form_Unload()
{
    m_target.clear();
    m_handle = nullptr;
}
