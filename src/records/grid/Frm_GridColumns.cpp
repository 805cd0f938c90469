// The record window's column names: the captions of the shown columns, and the lasting rename of a
// column's caption.

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QScopeGuard>

// Works on the grid's header texts, held in row 0 of the sheet: one method lists those of the
// shown columns, which the replace dialog receives, and the other asks for a new caption, stores
// it through the column's field and only then updates the ledger catalogue and the header.
QStringList Frm_Grid::VisibleColumnCaptions()
{
    const spread::SheetModel &sheet = *fpSpd_Grid->sheet();
    QStringList captions;
    // Columns count from 1: with column 2 of 3 hidden, the list holds captions 1 and 3, so a list
    // index is not a column number.
    for (int col = 1; col <= sheet.maxCols(); ++col) {
        if (!sheet.isColHidden(col))
            captions << sheet.text(col, 0);
    }
    return captions;
}

// Returns 0 on every path, so the result does not tell a stored caption from an abandoned rename.
qint16 Frm_Grid::ChangColFieldName(int pCol)
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const QString caption = PublicFunction_Bas::InputText(QStringLiteral("请输入新的栏目名称："),
                                                          QStringLiteral("修改栏目名称"), sheet->text(pCol, 0));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on each early return and on a throw.
    const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QString fieldName = GetColumnFieldName(pCol);
    if (caption.isEmpty() || fieldName.isEmpty())
        return 0;
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (!config->SelTable)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TField> field = config->SelTable->Fields_().Item(fieldName);
    field->setcViewName_str(caption);
    field->setField_State(12);
    // The catalogue and the header follow only a caption that is stored; the write reports its own
    // failure.
    if (!field->WriteToSysTable(field->FatherTable, false))
        return 0;
    // Stays null without a loaded catalogue; the header is still updated.
    const std::shared_ptr<TTable_Cls> ledger =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(field->FatherTable) : nullptr;
    if (ledger && ledger->Fields_().Exists(fieldName))
        ledger->Fields_().Item(fieldName)->setcViewName_str(caption);
    sheet->setText(pCol, 0, caption);
    MessageHandler::current().showNotice(QStringLiteral("栏目名称【") + caption + QStringLiteral("】，已经保存！"), 2,
                                         QString(), false, QString());
    return 0;
}
