#pragma once

// The record window's tool dialogs as a person finds them: the dialog the window opened beside itself,
// and the cells of the record editor that a double click brings up.

#include "records/editor/Frm_EditGrid.h"
#include "records/entry/Frm_EditRecord.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "shell/MDIMain.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

namespace recordtools {

// The shown dialog of that class the record window opened beside itself.
template <typename Dialog>
Dialog *openDialog(MDIMain *main)
{
    QCoreApplication::processEvents();
    for (Dialog *dialog : main->findChildren<Dialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    ADD_FAILURE() << "no dialog " << Dialog::staticMetaObject.className() << " came up";
    return nullptr;
}

// The record editor's sheet.
inline const spread::SheetModel *editorSheet(Frm_EditRecord *editor)
{
    return editor->editor()->fpSpd_Edit->sheet();
}

// The column and row of the field's cell in the record editor's sheet; (0, 0) when it has none.
inline std::pair<int, int> editorCell(Frm_EditRecord *editor, const QString &field)
{
    const spread::SheetModel *sheet = editorSheet(editor);
    for (int row = 1; row <= sheet->maxRows(); ++row) {
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            if (sheet->tag(col, row) == field)
                return {col, row};
        }
    }
    return {0, 0};
}

// The text of the field's cell in the record editor's sheet.
inline QString editorValue(Frm_EditRecord *editor, const QString &field)
{
    const auto [col, row] = editorCell(editor, field);
    return col > 0 ? editorSheet(editor)->text(col, row) : QStringLiteral("<no cell for %1>").arg(field);
}

// Every text of the record editor's sheet, hidden rows and columns too.
inline QStringList editorTexts(Frm_EditRecord *editor)
{
    QStringList texts;
    const spread::SheetModel *sheet = editorSheet(editor);
    for (int row = 0; row <= sheet->maxRows(); ++row) {
        for (int col = 0; col <= sheet->maxCols(); ++col)
            texts << sheet->text(col, row);
    }
    return texts;
}

} // namespace recordtools
