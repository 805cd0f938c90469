#pragma once

// The steps of a person's road with a designed input form through the whole program: the form
// designer opened from the menu, a data set chosen in its query editor, captions typed into the
// sheet, fields bound to cells from the design tree, a section marked with the sheet's menu, the
// form saved under a name; the form chooser that opens it again; the record window's button whose
// command opens the form for entry. Every step is input on the visible control.

#include "SalesLedger.h"
#include "support/FileDialogAnswers.h"

#include "forms/UIGrids_Cls.h"
#include "forms/designer/Frm_GridDes.h"
#include "forms/entry/Frm_GridDataEdit.h"
#include "forms/entry/frm_GridOpen.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/PropertyGrid.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SqlSetup.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/KeyedTree.h"

#include "controls/QvButton.h"

#include <QFileDialog>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

namespace formroad {

// A caption typed into a cell of the designer's sheet, or a field (by its caption) bound to one.
struct Cell
{
    int row;
    int col;
    QString text;
};

// What the designer is given: the ledger of the data set, the captions, the bound fields, the
// section's block (x: columns, y: rows; none when null) and the form's name.
struct Design
{
    QString ledger;
    QList<Cell> captions;
    QList<Cell> fields;
    QRect section;
    QString name;
};

inline QTreeWidgetItem *itemWithText(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

inline QTreeWidgetItem *itemWithKey(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (KeyedTree::Key(*it) == key)
            return *it;
    }
    return nullptr;
}

// The texts of the children of the node with the key, in order.
inline QStringList childTexts(QTreeWidget *tree, const QString &key)
{
    QStringList texts;
    if (QTreeWidgetItem *node = itemWithKey(tree, key)) {
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
    }
    return texts;
}

} // namespace formroad

class FormRoadSteps : public SalesRoadTest
{
protected:
    using Design = formroad::Design;

    // Each case is a fresh program, as a new process gives: the designed forms an earlier case's
    // program read stay behind when it ends.
    void SetUp() override
    {
        gUIGrids.reset();
        SalesRoadTest::SetUp();
    }

    // The designer command's button on its tool bar.
    static QWidget *commandButton(Frm_GridDes *d, qint32 id)
    {
        xtp::CommandControl *control = d->CommandBars->FindControl(id);
        if (!control)
            return nullptr;
        auto *bar = qobject_cast<QToolBar *>(control->ParentBar()->widget());
        return bar ? bar->widgetForAction(control) : nullptr;
    }

    static bool clickCommand(Frm_GridDes *d, qint32 id)
    {
        QWidget *button = commandButton(d, id);
        if (!button) {
            ADD_FAILURE() << "no tool-bar button " << id;
            return false;
        }
        const bool sent = clickWidget(button);
        QCoreApplication::processEvents();
        return sent;
    }

    static bool clickSheetCell(spread::SheetView *sheet, int row, int col,
                               Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return clickItem(sheet, sheet->model()->index(row - 1, col - 1), button, modifiers);
    }

    // 添加数据集: the ledger chosen in the query editor, all its fields moved over with ">>", then
    // 下一步 and 应用. The fields the editor showed.
    static QStringList addDataSet(Frm_GridDes *d, const QString &ledger)
    {
        QStringList shown;
        answerModalWhenShown<Frm_SqlSetup>([&shown, ledger](Frm_SqlSetup *editor) {
            if (!chooseComboText(editor->ImgComb_Tables, ledger)) {
                clickWidget(editor->QvBut_cancel);
                return;
            }
            clickWidget(editor->QvButAllRight);
            for (int i = 0; i < editor->TrView->topLevelItemCount(); ++i)
                shown << editor->TrView->topLevelItem(i)->text(0);
            clickWidget(editor->QvBut_next);
            clickWidget(editor->QvBut_Find); // 应用
            if (editor->isVisible()) {
                ADD_FAILURE() << "应用 left the query editor open";
                clickWidget(editor->QvBut_cancel);
            }
        });
        clickCommand(d, 7191);
        return shown;
    }

    // The property grid's row of that caption: its value double-clicked and `text` chosen in the
    // list that opens.
    static bool chooseProperty(Frm_GridDes *d, const QString &caption, const QString &text)
    {
        QTreeWidget *grid = d->PrperGd->tree();
        QTreeWidgetItem *row = formroad::itemWithText(grid, caption);
        if (!row) {
            ADD_FAILURE() << "no property " << caption.toStdString();
            return false;
        }
        doubleClickItem(grid, grid->indexFromItem(row, 1));
        auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
        if (!list) {
            ADD_FAILURE() << "no list for " << caption.toStdString();
            return false;
        }
        chooseComboText(list, text);
        pressKey(list, Qt::Key_Return);
        QCoreApplication::processEvents();
        return true;
    }

    // The designer's whole work on a new form, ending with its save under the name; then closed.
    // The fields the query editor showed are kept in `shownFields`.
    static void designForm(MDIMain *main, const Design &design, QStringList *shownFields = nullptr)
    {
        answerModalWhenShown<Frm_GridDes>([&, design](Frm_GridDes *d) {
            spread::SheetView *sheet = d->fpSprCell;
            const QStringList shown = addDataSet(d, design.ledger);
            if (shownFields)
                *shownFields = shown;
            // The data set's node, clicked: its fields come under it.
            QTreeWidgetItem *set = nullptr;
            if (QTreeWidgetItem *root = formroad::itemWithKey(d->TreeV, QStringLiteral("RootDBList")))
                set = root->childCount() > 0 ? root->child(0) : nullptr;
            if (!set) {
                ADD_FAILURE() << "no data set in the design tree";
                pressKey(d, Qt::Key_Escape);
                return;
            }
            clickItem(d->TreeV, d->TreeV->indexFromItem(set));
            // Each caption is taken when the next cell is clicked (Enter would start a new line in
            // the cell's text).
            for (const formroad::Cell &caption : design.captions)
                typeIntoCell(sheet, caption.row - 1, caption.col - 1, caption.text, false);
            for (const formroad::Cell &field : design.fields) {
                QTreeWidgetItem *node = nullptr;
                for (int i = 0; i < set->childCount(); ++i) {
                    if (set->child(i)->text(0) == field.text)
                        node = set->child(i);
                }
                if (!node) {
                    ADD_FAILURE() << "no field node " << field.text.toStdString();
                    continue;
                }
                clickSheetCell(sheet, field.row, field.col);
                doubleClickItem(d->TreeV, d->TreeV->indexFromItem(node));
            }
            // The section: its block chosen with the mouse, 设置章节 from the sheet's menu; its
            // node clicked, and the data set chosen as its 操作数据 in the property grid.
            if (!design.section.isNull()) {
                clickSheetCell(sheet, design.section.top(), design.section.left());
                clickSheetCell(sheet, design.section.bottom(), design.section.right(), Qt::LeftButton,
                               Qt::ShiftModifier);
                chooseInNextMenu(QStringLiteral("设置章节"));
                clickSheetCell(sheet, design.section.bottom(), design.section.right(), Qt::RightButton);
                QCoreApplication::processEvents();
                QTreeWidgetItem *area = nullptr;
                if (QTreeWidgetItem *branch = formroad::itemWithKey(d->TreeV, QStringLiteral("RootSectionPro")))
                    area = branch->childCount() > 0 ? branch->child(0) : nullptr;
                if (!area) {
                    ADD_FAILURE() << "no section in the design tree";
                } else {
                    clickItem(d->TreeV, d->TreeV->indexFromItem(area));
                    chooseProperty(d, QStringLiteral("操作数据"), set->text(0));
                }
            }
            answerModalWhenShown<Frm_INputC>([name = design.name](Frm_INputC *box) {
                typeInto(box->Txt_Input, name);
                clickWidget(box->OKButton);
            });
            clickCommand(d, 7103); // SAVE
            QCoreApplication::processEvents();
            pressKey(d, Qt::Key_Escape);
            QCoreApplication::processEvents();
            if (d->isVisible()) {
                ADD_FAILURE() << "the designer stayed open";
                d->setDesignChanged(0);
                d->close();
            }
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("表单工具"), QStringLiteral("设计表单")});
        QCoreApplication::processEvents();
    }

    // 表单工具 ▸ 修改表单: the form chosen in the chooser and opened in the designer, where `look`
    // sees it; the designer is then closed.
    static void reopenForm(MDIMain *main, const QString &name, const std::function<void(Frm_GridDes *)> &look)
    {
        answerModalWhenShown<frm_GridOpen>([name, look](frm_GridOpen *chooser) {
            if (!chooseComboText(chooser->GridListComb, name)) {
                clickWidget(chooser->QvButClose);
                return;
            }
            answerModalWhenShown<Frm_GridDes>([look](Frm_GridDes *d) {
                look(d);
                pressKey(d, Qt::Key_Escape);
                QCoreApplication::processEvents();
                if (d->isVisible()) {
                    ADD_FAILURE() << "the designer stayed open";
                    d->setDesignChanged(0);
                    d->close();
                }
            });
            clickWidget(chooser->QvButFind);
            QCoreApplication::processEvents();
            if (chooser->isVisible())
                clickWidget(chooser->QvButClose);
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("表单工具"), QStringLiteral("修改表单")});
        QCoreApplication::processEvents();
    }

    // One button made in the command editor: its caption, its action as the editor lists it, and,
    // for 显示表单, the form chosen in the list its line offers.
    struct Button
    {
        QString caption;
        QString action;
        QString form;
    };

    // 管理按钮 clicked by `openManager`, and in the command editor that comes up a button for each of
    // `buttons`, each saved; then the editor closed.
    static void makeCommandButtons(const std::function<void()> &openManager, const QList<Button> &buttons)
    {
        answerModalWhenShown<Frm_OrderEdit>([buttons](Frm_OrderEdit *editor) {
            for (const Button &button : buttons)
                makeCommandButton(editor, button);
            pressKey(editor, Qt::Key_Escape);
        });
        openManager();
        QCoreApplication::processEvents();
    }

    static void makeCommandButton(Frm_OrderEdit *editor, const Button &button)
    {
        answerModalWhenShown<Frm_INputC>([caption = button.caption](Frm_INputC *box) {
            typeInto(box->Txt_Input, caption);
            clickWidget(box->OKButton);
        });
        clickWidget(editor->QvButAdd);
        clickWidget(editor->EditView->Cmd_Act);
        if (editor->EditView->Rows->isEmpty()) {
            ADD_FAILURE() << "no command line";
            return;
        }
        QTreeWidget *list = editor->EditView->TrV;
        const auto choose = [list](const QString &text) {
            QTreeWidgetItem *item = formroad::itemWithText(list, text);
            if (!item || list->isHidden()) {
                ADD_FAILURE() << "the list offers no " << text.toStdString();
                return false;
            }
            return clickItem(list, list->indexFromItem(item));
        };
        clickWidget(editor->EditView->Rows->last()->labAt(2));
        choose(button.action);
        if (!button.form.isEmpty()) {
            const EditRow &row = *editor->EditView->Rows->last();
            EditLabel *place = nullptr;
            QStringList texts;
            for (qint32 i = 1; i <= row.LabListS.Count(); ++i) {
                texts << row.labAt(i)->text();
                if (row.labAt(i)->text().trimmed() == QStringLiteral("XX表单"))
                    place = row.labAt(i);
            }
            if (!place)
                ADD_FAILURE() << "no form label among " << texts.join("|").toStdString();
            else if (clickWidget(place))
                choose(button.form);
        }
        clickWidget(editor->QvButSave);
    }

    // The entry window's user strip button of that caption.
    static QvButton *userButton(Frm_GridDataEdit *form, const QString &caption)
    {
        for (QvButton *button : std::as_const(form->QvBut_Option)) {
            if (button && button->isVisible() && button->Caption() == caption)
                return button;
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }

    // The entry window's output button whose tool tip is `tip`.
    static QvButton *outputButton(Frm_GridDataEdit *form, const QString &tip)
    {
        for (QvButton *button : std::as_const(form->QvBut_Out)) {
            if (button && button->isVisible() && button->toolTip() == tip)
                return button;
        }
        ADD_FAILURE() << "no output button " << tip.toStdString();
        return nullptr;
    }

    static bool clickButton(QvButton *button)
    {
        const bool sent = button && clickWidget(button);
        QCoreApplication::processEvents();
        return sent;
    }

    // The text typed into the form's cell (1-based), taken with Enter.
    static void typeFormCell(Frm_GridDataEdit *form, int row, int col, const QString &text)
    {
        typeIntoCell(form->fpSpdGrid, row - 1, col - 1, text);
        QCoreApplication::processEvents();
    }

    // Escape, as a person closes the window: the first one only leaves the cell being edited
    // when one is, so a second follows when the window neither asked nor closed.
    static void closeWithEscape(Frm_GridDataEdit *form)
    {
        const qsizetype asked = MessageBoxService::requests().size();
        for (int n = 0; n < 2 && form->isVisible() && MessageBoxService::requests().size() == asked; ++n) {
            pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
    }

    // Answers the save dialog that asks for the PDF file a print goes to.
    static void answerPdfFile(const QString &path) { filedialogs::answerFileDialog(path); }

    // The print preview's button of that caption.
    static QvButton *previewButton(Frm_GridPrint *preview, const QString &caption)
    {
        for (QvButton *button : std::as_const(preview->QvBut_Option)) {
            if (button->isVisible() && button->Caption() == caption)
                return button;
        }
        ADD_FAILURE() << "no preview button " << caption.toStdString();
        return nullptr;
    }
};
