/*
 * Builds two panels on the same spot of a window and shows one of them at a time, a year and month
 * pair or a captioned value list. Show fills the panel that suits the field, moves it beside the
 * caller's list and hides the other; Reset empties the lists again. CatalogueField looks a field
 * up without touching the widgets, so a caller can get what Show needs.
 */
#include "query/windows/InputSample.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Recordset.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QWidget>

namespace {

template<typename W>
W *inputSamplePlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

} // namespace

InputSample::InputSample(QWidget *parent, int left, int headingTop, int panelTop)
{
    Lab_Sample = inputSamplePlaced(new QLabel(QStringLiteral("示例："), parent), QStringLiteral("Lab_Sample"), left,
                                   headingTop, 1200, 255);
    Pic_Date = inputSamplePlaced(new QWidget(parent), QStringLiteral("Pic_Date"), left, panelTop, 3600, 420);
    Cmb_Year = inputSamplePlaced(new QComboBox(Pic_Date), QStringLiteral("Cmb_Year"), 0, 30, 1200, 315);
    inputSamplePlaced(new QLabel(QStringLiteral("年"), Pic_Date), QStringLiteral("Lab_Year"), 1260, 60, 300, 255);
    Cmb_Match = inputSamplePlaced(new QComboBox(Pic_Date), QStringLiteral("Cmb_Match"), 1620, 30, 900, 315);
    inputSamplePlaced(new QLabel(QStringLiteral("月"), Pic_Date), QStringLiteral("Lab_Month"), 2580, 60, 300, 255);
    Pic_Field = inputSamplePlaced(new QWidget(parent), QStringLiteral("Pic_Field"), left, panelTop, 3600, 420);
    Lab_Caption = inputSamplePlaced(new QLabel(Pic_Field), QStringLiteral("Lab_Caption"), 0, 60, 1200, 255);
    CMBList = inputSamplePlaced(new QComboBox(Pic_Field), QStringLiteral("CMBList"), 1260, 30, 2280, 315);
    Pic_Date->hide();
    Pic_Field->hide();
}

std::shared_ptr<TField> InputSample::CatalogueField(const QString &table, const QString &column)
{
    // Each link is tested before the next is used, and Exists comes before Item, so a missing
    // catalogue, ledger or column gives null.
    if (table.isEmpty() || !gDBBase || !gDBBase->UserTable)
        return nullptr;
    const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item(table);
    if (!ledger || !ledger->Fields_().Exists(column))
        return nullptr;
    return ledger->Fields_().Item(column);
}

void InputSample::Show(bool isDate, int listTop, TField &field)
{
    if (isDate) {
        const QDate today = QDate::currentDate();
        // Filling waits for an empty list, so a year picked earlier stays until Reset. In 2024 the
        // list runs from 2019 to 2029 with 2024 chosen.
        if (Cmb_Year->count() == 0) {
            for (int year = today.year() - 5; year <= today.year() + 5; ++year)
                Cmb_Year->addItem(QString::number(year));
            Cmb_Year->setCurrentText(QString::number(today.year()));
        }
        if (Cmb_Match->count() == 0) {
            for (int month = 1; month <= 12; ++month)
                Cmb_Match->addItem(QString::number(month));
            Cmb_Match->setCurrentText(QString::number(today.month()));
        }
        // The lists sit 30 twips down inside the panel, so a listTop of 1000 puts the panel at 950
        // and its list at 980.
        Pic_Date->move(Pic_Date->x(), tw(listTop - 50));
        Pic_Date->show();
        Pic_Field->hide();
        return;
    }
    Lab_Caption->setText(field.cViewName_str());
    CMBList->clear();
    // A failed read is swallowed: values added before it stay, and the panel is still shown with
    // its caption.
    try {
        if (const ado::RecordsetPtr values = field.ReadDistinctList()) {
            for (; !values->Eof(); values->MoveNext())
                CMBList->addItem(vb::CStr(PublicFunction_Bas::NzValue(values->Field(0).Value())));
        }
    } catch (const TrappedError &) {
        // The example only shows what the input will look like.
    }
    Pic_Field->move(Pic_Field->x(), tw(listTop - 50));
    Pic_Field->show();
    Pic_Date->hide();
}

void InputSample::Reset()
{
    Pic_Date->hide();
    Pic_Field->hide();
    // Empty year and month lists make the next date example fill them again from that day's date.
    Cmb_Year->clear();
    Cmb_Match->clear();
    CMBList->clear();
}
