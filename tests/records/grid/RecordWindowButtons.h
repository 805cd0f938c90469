#pragma once

// The record window as a designer leaves it for its users: the four default buttons of its command
// bar ("提取增加", "增加", "修改", "删除 ") with the designer's "保存" and "增加行"; and two ways of a
// person that the general input helpers lack: the close button of a window's title bar, and typing
// into a field of the entry window.

#include "RecordWindowClicks.h"

#include "platform/ado/Connection.h"
#include "platform/spread/SheetView.h"
#include "records/editor/Frm_EditGrid.h"
#include "query/FunForm_cls.h"
#include "records/grid/Frm_Grid.h"
#include "script/Commands_cls.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace RecordWindowButtons {

// Stores the window's buttons in TSysOrder on `conn`, then shows the window with its bars built
// from them.
inline void storeButtons(Frm_Grid *window, const ado::ConnectionPtr &conn)
{
    const QString position = window->FormConfig()->KeyStr + QStringLiteral("G");
    Commands_cls::AddDefBUt(QStringLiteral("DBGrid"), position);
    const struct
    {
        const char *name;
        const char *action;
    } designed[] = {{"保存", "DBSave_"}, {"增加行", "KeyVyrAddRow_"}};
    for (const auto &button : designed) {
        const QString name = QString::fromUtf8(button.name);
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysOrder (OrdPos, OrdKEy, OrdName, OrdBody, OrdVer, OrdEvel, "
                                          "CmdType) VALUES (?1, ?1, ?2, ?3, '0', 0, 14)"),
                           {position, name,
                            QStringLiteral("0#KAct_\\view:执行#KAID_%1\\view:%2-R-")
                                .arg(QString::fromUtf8(button.action), name)});
    }
    // The bars read the buttons of the position anew.
    RecordWindowClicks::showWithStoredButtons(window);
}

// The close button of the window's title bar: the window system asks the shown window to close, as
// at that click. Answers whether the window closed; refuses a window a person could not reach.
inline bool closeFromTitleBar(QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible() || !window->windowHandle()) {
        ADD_FAILURE() << "the window is not on screen";
        return false;
    }
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window) {
        ADD_FAILURE() << "the window is behind a modal window";
        return false;
    }
    return window->windowHandle()->close();
}

// Types the text into the field's cell of the entry window's record sheet: the cell opened with a
// double click, what it holds selected and typed over, then Enter.
inline bool typeIntoField(SheetRecordEditor *editor, const QString &field, const QString &text)
{
    spread::SheetView *sheet = editor->fpSpd_Edit;
    const spread::SheetModel *model = sheet->sheet();
    for (int row = 1; row <= model->maxRows(); ++row) {
        for (int col = 1; col <= model->maxCols(); ++col) {
            if (model->tag(col, row) != field)
                continue;
            if (!doubleClickCell(sheet, col, row))
                return false;
            QWidget *cell = QApplication::focusWidget();
            if (!cell || !sheet->isAncestorOf(cell)) {
                ADD_FAILURE() << "the cell of " << field.toStdString() << " did not open";
                return false;
            }
            return pressKey(cell, Qt::Key_A, Qt::ControlModifier) && typeKeys(cell, text)
                   && pressKey(cell, Qt::Key_Return);
        }
    }
    ADD_FAILURE() << "no cell for " << field.toStdString();
    return false;
}

} // namespace RecordWindowButtons
