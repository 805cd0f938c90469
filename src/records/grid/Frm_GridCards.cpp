// The grouped cards of the record window and its row colours.

#include "records/grid/Frm_Grid.h"

#include "controls/QvPressBar.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "widgets/SharedPictures.h"

#include <QColor>

#include <cmath>

namespace {

// The card sheet: 14 columns in the sheet's character units; three cards to a card row, each three
// columns wide (label, value, a narrow one) from columns 2, 6 and 10.
constexpr double kCardColumnWidths[] = {3, 8, 17, 5, 3, 8, 17, 5, 3, 8, 17, 5, 3, 10};
constexpr int kCardColumns = 14;
constexpr int kSheetDefaultRows = 500;
constexpr int kFirstCardRow = 2;
constexpr int kFirstCardCol = 2;
constexpr int kCardStep = 4;
constexpr int kLastCardCol = 13;
// The cards take 80 of the progress bar's 100 between the read and the end of the display.
constexpr double kCardsProgress = 80.0;
constexpr qint16 kTextFieldType = -2;

const QColor kSheetGrey(128, 128, 128);
const QColor kCardHeaderBack(65, 117, 137);
const QColor kLabelBack(224, 224, 224);
const QColor kLabelText(90, 90, 88);
const QColor kCardOutline(192, 192, 192);

// The group's condition for one field: its value as a literal of the field's type, or an empty
// text matching both empty texts and Nulls.
QString groupCondition(TField &field, const QString &value)
{
    if (!value.isEmpty())
        return QStringLiteral(" And ") + field.GetWhereSQL(true, value);
    const QString name = field.Name_Str();
    // A number or date group without a value is the group of Nulls: an empty literal of the type
    // would find nothing, or fail on a server that checks types.
    if (field.Type_int() != kTextFieldType)
        return QStringLiteral(" And ") + field.FatherTable + QLatin1Char('.') + name + QStringLiteral(" is null");
    return QStringLiteral(" And (") + name + QStringLiteral("='' OR ") + name + QStringLiteral("  is null) ");
}

} // namespace

void Frm_Grid::ShowCartList(const ado::RecordsetPtr &pData)
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    // The cards are plain cells: edits on them must never reach the records of an earlier binding.
    fpSpd_Grid->setDataSource(nullptr);
    if (!m_display.SettingsBeforeCards)
        m_display.SettingsBeforeCards = sheet->settings();
    sheet->reset(kCardColumns, kSheetDefaultRows);
    for (int col = 1; col <= kCardColumns; ++col)
        sheet->setColWidth(col, kCardColumnWidths[col - 1]);
    sheet->setColHeadersShown(false);
    sheet->setRowHeadersShown(false);
    sheet->setGridShown(false);
    sheet->setOverflow(true);
    const qint32 startValue = QvPBar->Value();
    sheet->setBackColor(spread::SheetRange(-1, -1), kSheetGrey);

    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (!pData || !config->SelTable)
        throw TrappedError::objectNotSet();
    const int height = config->SelTable->Fields_().Count() + 1;
    int row = kFirstCardRow;
    int col = kFirstCardCol;
    double progress = 0;
    while (!pData->Eof()) {
        InsertCart(row, col, pData);
        col += kCardStep;
        if (col > kLastCardCol) {
            row += height + 1;
            if (sheet->maxRows() < row + height)
                sheet->setMaxRows(row + height);
            col = kFirstCardCol;
        }
        progress += kCardsProgress / pData->RecordCount();
        if (!QvPBar->isHidden())
            QvPBar->setValue(qint32(std::lround(startValue + progress)));
        pData->MoveNext();
    }
}

void Frm_Grid::InsertCart(int pRow, int pCol, const ado::RecordsetPtr &pData)
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (!pData || !config->SelTable)
        throw TrappedError::objectNotSet();
    const spread::SheetRange header(pCol, pRow, pCol + 2, pRow);
    sheet->setBackColor(header, kCardHeaderBack);
    sheet->setForeColor(header, Qt::white);
    sheet->setBold(header, true);

    TFields &fields = config->SelTable->Fields_();
    const int count = fields.Count();
    QString where;
    for (int k = 0; k < count; ++k) {
        const std::shared_ptr<TField> field = fields.Item(k + 1);
        const QString value = vb::CStr(pData->Fields().Item(field->Name_Str()).Value());
        const QString caption = field->cViewName_str();
        sheet->setText(pCol, pRow + k, caption.isEmpty() ? field->Name_Str() : caption);
        sheet->setText(pCol + 1, pRow + k, value);
        if (!caption.isEmpty())
            where += groupCondition(*field, value);
    }

    const int last = pRow + count;
    sheet->setOutline(spread::SheetRange(pCol, pRow, pCol + 2, last), spread::BorderStyle::Solid, kCardOutline);
    sheet->setBackColor(spread::SheetRange(pCol, pRow + 1, pCol + 2, last), Qt::white);
    const spread::SheetRange labels(pCol, pRow + 1, pCol, last);
    sheet->setBackColor(labels, kLabelBack);
    sheet->setHAlign(labels, spread::HAlign::Right);
    sheet->setForeColor(labels, kLabelText);
    sheet->setCellType(pCol + 1, last, spread::CellType::Picture);
    sheet->setPicture(spread::SheetRange(pCol + 1, last), gPicView());
    // The leading " And" goes: the condition is added to others by the drill-down.
    sheet->setTag(pCol + 1, last, where.mid(4));
}

QString Frm_Grid::GetGroupWhere()
{
    return QString();
}
