#include "ledger/windows/Frm_unitTable.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/Const_Cls.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"

namespace {

// The structure starts at this cell: captions in this row, type names in the next.
constexpr int kFirstCol = 2;
constexpr int kCaptionRow = 3;

// The display name of a type code; empty for a code the program does not know, which a damaged
// catalogue row can hold.
QString typeName(qint16 code)
{
    try {
        return gConst ? gConst->GetDBtype_View(code) : QString();
    } catch (const TrappedError &) {
        return QString();
    }
}

} // namespace

Frm_unitTable::Frm_unitTable(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Frm_unitTable"));
    setWindowTitle(QStringLiteral("组合台帐"));
    setFixedSize(tw(9555), tw(5625));

    const auto button = [this](QvButton *&target, const char *name, const QString &caption, int left) {
        target = new QvButton(this);
        target->setObjectName(QLatin1String(name));
        target->setCaption(caption);
        target->setGeometry(tw(left), tw(120), tw(1215), tw(375));
    };
    button(QvBut_New, "QvBut_New", QStringLiteral("新建组合"), 120);
    button(QvBut_Edit, "QvBut_Edit", QStringLiteral("编辑组合"), 1455);
    button(QvBut_Del, "QvBut_Del", QStringLiteral("删除组合"), 2790);
    button(QvBut_Save, "QvBut_Save", QStringLiteral("保存组合"), 4125);
    connect(QvBut_New, &QvButton::Click, this, &Frm_unitTable::showFirstLedger);

    fpSpre_View = new spread::SheetView(this);
    fpSpre_View->setObjectName(QStringLiteral("fpSpre_View"));
    fpSpre_View->setGeometry(tw(120), tw(615), tw(9555 - 240), tw(5625 - 615 - 120));
}

Frm_unitTable::~Frm_unitTable() = default;

void Frm_unitTable::showFirstLedger()
{
    const std::shared_ptr<TTables_cls> catalogue = gDBBase ? gDBBase->UserTable : nullptr;
    if (!catalogue || catalogue->Count() == 0)
        return; // no ledger: nothing to show
    m_table = catalogue->Item(catalogue->Item(1)->TableName_str);
    if (!m_table)
        return;

    spread::SheetModel &sheet = *fpSpre_View->sheet();
    const int lastCol = kFirstCol + int(m_table->Fields_().Count()) - 1;
    if (lastCol > sheet.maxCols())
        sheet.setMaxCols(lastCol); // a wide ledger widens the grid rather than losing columns
    int col = kFirstCol;
    for (const std::shared_ptr<TField> &field : m_table->Fields_()) {
        sheet.setText(col, kCaptionRow, field->cViewName_str());
        sheet.setTag(col, kCaptionRow, field->Name_Str());
        sheet.setText(col, kCaptionRow + 1, typeName(field->Type_int()));
        ++col;
    }
}
