/*
 * Lays out the formula editor and keeps its text in the caption form, converting to column names
 * when the stored form is asked for. Open supplies the ledger that the field list and both
 * conversions depend on. Operator buttons and the field list insert through the same caret method,
 * and each change of the text runs the end check again and updates the state picture.
 */
#include "records/inputs/InputFormulaPanel.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "records/FormulaPalette.h"
#include "records/inputs/InputFormula.h"
#include "widgets/SharedPictures.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Keys under which the constructor files the pictures in ImgList; FillFields and CheckFormula
// fetch them by the same numbers.
constexpr int formulaPanelFieldPicture = 5;
constexpr int formulaPanelErrorPicture = 6;
constexpr int formulaPanelOkPicture = 7;

template <typename W>
W *formulaPanelPlaced(W *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

} // namespace

InputFormulaPanel::InputFormulaPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Fr2"));
    ImgList.SetIcon(formulaPanelFieldPicture, QIcon(gPicFormula()));
    ImgList.SetIcon(formulaPanelErrorPicture, QIcon(gPicError()));
    ImgList.SetIcon(formulaPanelOkPicture, QIcon(gPicInfo()));

    auto *title = formulaPanelPlaced(new QLabel(QStringLiteral("计算公式"), this), "Fr2_Caption", 120, 0, 2000, 250);
    title->setVisible(true);
    auto *opsLabel = formulaPanelPlaced(new QLabel(QStringLiteral("运算符号："), this), "Lbl_Buttom", 120, 300, 900, 300);
    opsLabel->setVisible(true);
    PicButtom = formulaPanelPlaced(new QFrame(this), "PicButtom", 1020, 300, 3555, 300);
    auto *model = formulaPanelPlaced(new QvButton(PicButtom), "QvBut_Option", 0, 0, 300, 300);
    model->setCaption(QStringLiteral("+"));
    model->hide();
    // The hidden model goes in first, so the palette's buttons are appended from element 1 on.
    QvBut_Option << model;
    QvBut_Option << FormulaPalette::BuildOperatorPalette(PicButtom, model,
                                                         [this](const QString &text) { InsertAtCaret(text); });

    auto *fieldsLabel = formulaPanelPlaced(new QLabel(QStringLiteral("计算元素:"), this), "Lbl_Fields", 120, 720, 900, 300);
    fieldsLabel->setVisible(true);
    ImgComb_Fields = formulaPanelPlaced(new QComboBox(this), "ImgComb_Fields", 1020, 700, 2535, 315);
    // activated fires when the user picks an entry, not when code changes the index, so filling
    // the list inserts nothing; picking the same field twice inserts it twice.
    connect(ImgComb_Fields, &QComboBox::activated, this, &InputFormulaPanel::ImgComb_Fields_Click);

    Txt_account = formulaPanelPlaced(new QPlainTextEdit(this), "Txt_account", 120, 1100, 4455, 915);
    // Also fires for the setPlainText in Open, so a loaded formula is checked at once. Until the
    // first change the state label stays blank.
    connect(Txt_account, &QPlainTextEdit::textChanged, this, &InputFormulaPanel::CheckFormula);

    auto *stateLabel = formulaPanelPlaced(new QLabel(QStringLiteral("验证: "), this), "Lbl_State", 120, 2100, 900, 300);
    stateLabel->setVisible(true);
    Img_State = formulaPanelPlaced(new QLabel(this), "Img_State", 1020, 2100, 300, 300);
}

void InputFormulaPanel::Open(const std::shared_ptr<TTable_Cls> &ledger, const QString &storedFormula)
{
    m_ledger = ledger;
    // An empty list can also mean that an earlier call came without a ledger; a later call with
    // one then fills it.
    if (ImgComb_Fields->count() == 0)
        FillFields();
    if (!Txt_account->toPlainText().isEmpty() || storedFormula.isEmpty() || !m_ledger)
        return;
    Txt_account->setPlainText(InputFormula::ShownFormula(storedFormula, *m_ledger));
}

QString InputFormulaPanel::FormulaText() const
{
    return Txt_account->toPlainText();
}

QString InputFormulaPanel::StoredFormula() const
{
    // Without a ledger there are no names to translate, so the text is returned as typed.
    const QString text = FormulaText();
    return m_ledger ? InputFormula::StoredFormula(text, *m_ledger) : text;
}

void InputFormulaPanel::InsertAtCaret(const QString &text)
{
    FormulaPalette::InsertAtCaret(Txt_account, text, 0);
}

void InputFormulaPanel::CheckFormula()
{
    // The result is for display: an error does not block typing, and StoredFormula returns the
    // text whatever the state.
    const InputFormula::FormulaCheck check = InputFormula::CheckFormula(Txt_account->toPlainText());
    const bool ok = check.state == InputFormula::FormulaState::Ok;
    Img_State->setPixmap(ImgList.Icon(ok ? formulaPanelOkPicture : formulaPanelErrorPicture).pixmap(tw(300)));
    Img_State->setProperty("formulaState", ok ? QStringLiteral("OK") : QStringLiteral("ERROR"));
    Img_State->setToolTip(check.message);
}

void InputFormulaPanel::FillFields()
{
    ImgComb_Fields->clear();
    if (!m_ledger)
        return;
    const QIcon icon = ImgList.Icon(formulaPanelFieldPicture);
    const TFields &fields = m_ledger->Fields_();
    for (qint32 i = 1; i <= fields.Count(); ++i) {
        const std::shared_ptr<TField> field = fields.Item(i);
        if (!field || field->Type_int() == -4)
            continue;
        // The caption is the visible text and the column name the item data. The insert uses the
        // caption, because the box holds the shown form.
        ImgComb_Fields->addItem(icon, field->cViewName_str(), field->Name_Str());
    }
    // A combo box selects its first entry when it is filled from empty; -1 undoes that, so no
    // field looks chosen.
    ImgComb_Fields->setCurrentIndex(-1);
}

void InputFormulaPanel::ImgComb_Fields_Click(int index)
{
    if (index < 0)
        return;
    InsertAtCaret(QLatin1Char('[') + ImgComb_Fields->itemText(index) + QLatin1Char(']'));
}
