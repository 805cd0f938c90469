/*
 * Lets the user give the distinct values of one field a text colour each, and stores the result as
 * a rule under the key passed to SetTable. SetTable fills the field list and restores a stored
 * rule; ShowFieldValues lists the values, and a click in the second column changes a colour. The
 * chosen colours are held only as the text colours of that column, from which BuildRuleText
 * composes the rule when the user applies it. A null m_values means that no value list has been
 * read yet.
 */
#include "records/dialogs/Frm_SelValueColor.h"

#include "common/KeyedCollection.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "common/Correspond_Cls.h"
#include "db/DefuleValue_Cls.h"
#include "db/SaveNotices.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"
#include "platform/spread/SheetView.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/grid/GridControls.h"
#include "widgets/CommonDialogs.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QShowEvent>

using GridControls::placed;
using GridControls::tolerant;

namespace {

const QString kValueColourField = QStringLiteral("IFField");

// A value the stored rule can carry as one item: the reader splits at ";" and at the first "=",
// and "IFField" names the deciding field.
bool valueColourStorable(const QString &value)
{
    // Stored as "A=B=255", the value "A=B" would be read back as the value "A" with the colour
    // "B=255".
    return !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('='))
           && value.compare(kValueColourField, Qt::CaseInsensitive) != 0;
}

} // namespace

Frm_SelValueColor::Frm_SelValueColor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SelValueColor"));
    setWindowTitle(QStringLiteral("颜色显示"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    Label1 = placed(new QLabel(QStringLiteral("颜色依据栏目"), this), "Label1", 120, 150, 1200, 255);
    ImgBox_Fields = placed(new QComboBox(this), "ImgBox_Fields", 1380, 100, 2700, 315);
    fpSpd_D = placed(new spread::SheetView(this), "fpSpd_D", 120, 540, 3960, 3600);
    QvCh_OK = placed(new QvCheck(this), "QvCh_OK", 120, 4300, 1300, 255);
    QvCh_OK->setCaption(QStringLiteral("是否启用"));
    QvBut_Ok = placed(new QvButton(this), "QvBut_Ok", 1560, 4240, 1215, 375);
    QvBut_Ok->setCaption(QStringLiteral("应  用"));
    QvBut_Colse = placed(new QvButton(this), "QvBut_Colse", 2865, 4240, 1215, 375);
    QvBut_Colse->setCaption(QStringLiteral("取  消"));
    setFixedSize(tw(4220), tw(4800));

    spread::SheetModel &sheet = *fpSpd_D->sheet();
    sheet.setMaxCols(2);
    sheet.setMaxRows(0);
    sheet.setRowHeadersShown(false);

    // The activated signal comes only from a choice by the user. LoadRule selects the field in
    // code and therefore calls ShowFieldValues itself.
    connect(ImgBox_Fields, &QComboBox::activated, this, [this] { tolerant([this] { ShowFieldValues(); }); });
    connect(fpSpd_D, &spread::SheetView::cellClicked, this, [this](int col, int row) {
        // Clicks on the header row or on the value column open no colour dialog.
        if (col == 2 && row >= 1)
            ChooseColour(row);
    });
    connect(QvBut_Ok, &QvButton::clicked, this, &Frm_SelValueColor::QvBut_Ok_Click);
    connect(QvBut_Colse, &QvButton::clicked, this, &QDialog::reject);
}

Frm_SelValueColor::~Frm_SelValueColor() = default;

void Frm_SelValueColor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimized window also sends a show event, which must not move the dialog.
    if (!event->spontaneous())
        centreOnScreen(this);
}

void Frm_SelValueColor::SetTable(std::shared_ptr<TTable_Cls> Ptable, const QString &PKEy)
{
    ImgBox_Fields->clear();
    m_table = std::move(Ptable);
    m_key = PKEy;
    if (m_table) {
        for (const std::shared_ptr<TField> &field : m_table->Fields_()) {
            // Fields without a FatherTable are not offered. Without a table the list stays empty.
            if (field && !field->FatherTable.isEmpty())
                DialogCombos::addKeyed(*ImgBox_Fields, field->Name_Str(), field->cViewName_str());
        }
    }
    // Nothing is preselected, so when no rule is stored the user has to choose the field first.
    ImgBox_Fields->setCurrentIndex(-1);
    LoadRule();
}

// Restores the stored rule in a fixed order: the field first, then its values, then the colours,
// because ShowFieldValues resets every row to UnchosenColour. When nothing is stored the dialog is
// left as it is.
void Frm_SelValueColor::LoadRule()
{
    DefuleValue_Cls rule;
    tolerant([&] { rule.ReadByKey(m_key, QString(), QString()); });
    if (rule.DefuleStr.isEmpty())
        return;
    QvCh_OK->setValue(rule.ElseStr == QStringLiteral("是") ? QvFormControl::State::Checked
                                                          : QvFormControl::State::Unchecked);
    tolerant([&] {
        DialogCombos::selectKey(*ImgBox_Fields, rule.GetEresByKey(kValueColourField));
        ShowFieldValues();
    });
    if (!m_values)
        return;
    spread::SheetModel &sheet = *fpSpd_D->sheet();
    for (int row = 1; row <= sheet.maxRows(); ++row) {
        // Each row is guarded separately, so a value without a stored colour does not keep the
        // following rows from getting theirs.
        tolerant([&] {
            const QString colour = rule.ValuesEt->Item(sheet.text(1, row))->EResource();
            bool numeric = false;
            const qint64 number = colour.trimmed().toLongLong(&numeric);
            if (numeric)
                sheet.setForeColor(2, row, vb::colorFromVb(number));
        });
    }
}

// Lists the distinct values of the selected field from row 1 on. The sheet is emptied first, so
// colours picked for another field are dropped.
void Frm_SelValueColor::ShowFieldValues()
{
    const QString key = DialogCombos::selectedKey(*ImgBox_Fields);
    if (key.isEmpty() || !m_table)
        return;
    const std::shared_ptr<TField> field = m_table->Fields_().Item(key);
    m_values = field->ReadDistinctList();
    spread::SheetModel &sheet = *fpSpd_D->sheet();
    sheet.setMaxRows(0);
    sheet.setMaxCols(2);
    int rows = 0;
    if (m_values) {
        for (; !m_values->Eof(); m_values->MoveNext()) {
            ++rows;
            // The number of values is not known in advance, so the sheet grows by one row before
            // each value is written.
            sheet.setMaxRows(rows);
            sheet.setText(1, rows, m_values->Field(0).Value().toString());
        }
    }
    sheet.setColWidth(2, 10);
    for (int row = 1; row <= rows; ++row) {
        sheet.setText(2, row, QStringLiteral("颜色"));
        // This colour marks a row as not chosen, and BuildRuleText leaves out the rows that still
        // have it.
        sheet.setForeColor(2, row, vb::colorFromVb(UnchosenColour));
        sheet.setLocked(1, row, true);
        sheet.setLocked(2, row, true);
    }
    sheet.setText(1, 0, field->cViewName_str());
    sheet.setText(2, 0, QStringLiteral("颜色"));
}

void Frm_SelValueColor::ChooseColour(int row)
{
    spread::SheetModel &sheet = *fpSpd_D->sheet();
    if (row < 1 || row > sheet.maxRows())
        return;
    tolerant([&] {
        // Black is a colour like any other; only a cancelled dialog changes nothing.
        if (const std::optional<QColor> chosen = CommonDialogs::chooseColor(this, sheet.foreColor(2, row)))
            sheet.setForeColor(2, row, *chosen);
    });
}

// Turns the rows into "value=colour" items joined by ";". With "A" at 255, "B" untouched and "a"
// at 65280 the result is "A=255": "B" has no choice, and "a" repeats "A" apart from case.
QString Frm_SelValueColor::BuildRuleText() const
{
    if (!m_values)
        return QString();
    const spread::SheetModel &sheet = *fpSpd_D->sheet();
    QStringList items;
    QSet<QString> listed;
    for (int row = 1; row <= sheet.maxRows(); ++row) {
        const qint64 colour = vb::vbFromColor(sheet.foreColor(2, row));
        const QString value = sheet.text(1, row);
        // Values that would break the reading of the rule are left out, so the others still read;
        // so is a second value that differs from a listed one only in letter case.
        if (colour == UnchosenColour || !valueColourStorable(value) || listed.contains(value.toLower()))
            continue;
        listed.insert(value.toLower());
        items << value + QLatin1Char('=') + QString::number(colour);
    }
    return items.join(QLatin1Char(';'));
}

void Frm_SelValueColor::QvBut_Ok_Click()
{
    const QString items = BuildRuleText();
    // Without any usable colour nothing is stored, and the dialog stays open.
    if (items.isEmpty())
        return;
    // The deciding field is the first item, so a complete rule reads like
    // "IFField=F;A=255;C=65280".
    const QString value =
        kValueColourField + QLatin1Char('=') + DialogCombos::selectedKey(*ImgBox_Fields) + QLatin1Char(';') + items;
    // The enabled state is stored apart from the rule text, using the same word that LoadRule
    // compares with.
    const QString elseText = QvCh_OK->Value() == QvFormControl::State::Checked ? QStringLiteral("是") : QString();
    // Stays false if the writing throws, so an exception and a refused save both end in the
    // message with the dialog still open.
    bool saved = false;
    tolerant([&] { saved = DefuleValue_Cls().WriteSetting(m_key, value, elseText); });
    if (!saved) {
        DialogText::ShowBalloon(QStringLiteral("保存出错"), 2);
        return;
    }
    // Open record windows of the view draw their rows in the stored colours at once.
    SaveNotices::settingSaved(m_key);
    accept();
}
