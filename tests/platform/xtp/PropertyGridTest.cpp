// The property list on its own: item kinds and values, a choice's data value, read-only items,
// buttons, and signals for the user's edits only.

#include "platform/xtp/PropertyGrid.h"
#include "support/WidgetEvents.h"

#include <QCoreApplication>
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Opens the item's value editor with a double click on its value, gives it the person's input and
// ends the edit with Enter; false when no editor opened.
template <typename Editor, typename Set>
bool propertyGridEdit(xtp::PropertyGrid &grid, xtp::PropertyGridItem *item, Set input)
{
    QTreeWidget *tree = grid.tree();
    // The editor belongs to the value column, so the item's own index supplies only the row and
    // the parent. The cell double-clicked is column 1 of that row.
    const QModelIndex index = tree->model()->index(tree->indexFromItem(item->row()).row(), 1,
                                                   tree->indexFromItem(item->row()).parent());
    if (!doubleClickItem(tree, index))
        return false;
    // The view makes its editor a child of the viewport, so a search by type finds it there.
    // Asking for QSpinBox or QComboBox also checks the item's kind, since an editor of another
    // class counts as none opened. A hidden one is refused too.
    auto *editor = tree->viewport()->findChild<Editor *>();
    if (!editor || !editor->isVisible())
        return false;
    input(editor);
    pressKey(editor, Qt::Key_Return);
    // The view takes the edit when the event loop comes round.
    QCoreApplication::processEvents();
    return true;
}

} // namespace

// Takes three items through the program's writes and then through the user's edits, with one list
// of signals telling the two apart. The list must stay empty after the first round and hold one
// entry for each edit after the second.
TEST(PropertyGridTest, ItemsOfEachKindShowAndTakeTheUsersEdits)
{
    xtp::PropertyGrid grid;
    grid.resize(300, 300);
    grid.show();
    std::vector<xtp::PropertyGridItem *> changed;
    QObject::connect(&grid, &xtp::PropertyGrid::valueChanged, [&](xtp::PropertyGridItem *i) { changed.push_back(i); });
    xtp::PropertyGridCategory *category = grid.AddCategory(QStringLiteral("数据集"));
    EXPECT_TRUE(category->Expanded());
    xtp::PropertyGridItem *text = category->AddItem(xtp::PropertyGridItem::Text, QStringLiteral("名称"), "甲", 1);
    xtp::PropertyGridItem *number = category->AddItem(xtp::PropertyGridItem::Number, QStringLiteral("顺序"), 2, 2);
    // The value 1 is set before the choice has any entries. The shown text is checked only after
    // AddChoice, so it has to be worked out from the entries as they are then.
    xtp::PropertyGridItem *choice = category->AddItem(xtp::PropertyGridItem::Choice, QStringLiteral("主表"), 1, 3);
    choice->AddChoice(QStringLiteral("是"), 1);
    choice->AddChoice(QStringLiteral("否"), 0);
    EXPECT_EQ(category->ItemCount(), 3);
    EXPECT_EQ(grid.FindItem(3), choice);
    EXPECT_EQ(grid.FindItem(9), nullptr);
    EXPECT_EQ(choice->ValueText(), "是");
    EXPECT_EQ(choice->row()->text(1), "是");
    EXPECT_EQ(number->Value(), QVariant(2));

    // The program's writes raise no signal.
    text->SetValue("乙");
    // A number item converts what it is given: the string "7" must read back as the integer 7,
    // because the check below compares variants.
    number->SetValue("7");
    // A choice is set by data value, not by position: 0 belongs to the second entry, so the row
    // must show 否.
    choice->SetValue(0);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(number->Value(), QVariant(7));
    EXPECT_EQ(choice->row()->text(1), "否");

    // These are assertions because the count below means nothing unless all three editors opened.
    ASSERT_TRUE(propertyGridEdit<QLineEdit>(grid, text, [](QLineEdit *e) { typeInto(e, QStringLiteral("丙")); }));
    ASSERT_TRUE(propertyGridEdit<QSpinBox>(grid, number, [](QSpinBox *e) { typeInto(e, QStringLiteral("12")); }));
    // Position and data value differ on purpose. Position 0 is the first entry, 是, whose data is
    // 1, so an item that kept the position would end with 0 and fail the check below.
    ASSERT_TRUE(propertyGridEdit<QComboBox>(grid, choice, [](QComboBox *e) { chooseComboIndex(e, 0); }));
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed[0], text);
    EXPECT_EQ(text->Value(), QVariant("丙"));
    EXPECT_EQ(number->Value(), QVariant(12));
    EXPECT_EQ(choice->Value(), QVariant(1)); // the data value, not the shown text
    EXPECT_EQ(choice->ValueText(), "是");

    // The item pointers held above are not used after this call. What remains is asked of the grid
    // and its tree only.
    grid.ResetContent();
    EXPECT_EQ(grid.CategoryCount(), 0);
    EXPECT_EQ(grid.tree()->topLevelItemCount(), 0);
    EXPECT_EQ(grid.FindItem(1), nullptr);
}

// A refusal is checked from both sides, through the view, where no editor may open, and through
// UserEdit called directly. The button part then needs one item with a button and one without.
TEST(PropertyGridTest, ReadOnlyItemsRefuseEditsAndButtonsReportTheirItem)
{
    xtp::PropertyGrid grid;
    grid.resize(300, 300);
    grid.show();
    std::vector<xtp::PropertyGridItem *> changed;
    QObject::connect(&grid, &xtp::PropertyGrid::valueChanged, [&](xtp::PropertyGridItem *i) { changed.push_back(i); });
    std::vector<xtp::PropertyGridItem *> pressed;
    QObject::connect(&grid, &xtp::PropertyGrid::buttonClicked, [&](xtp::PropertyGridItem *i) { pressed.push_back(i); });
    xtp::PropertyGridCategory *category = grid.AddCategory(QStringLiteral("查询"));
    xtp::PropertyGridItem *fixed = category->AddItem(xtp::PropertyGridItem::Text, QStringLiteral("编号"), "R1", 10);
    fixed->SetReadOnly(true);
    EXPECT_FALSE(propertyGridEdit<QLineEdit>(grid, fixed, [](QLineEdit *e) { typeInto(e, QStringLiteral("x")); }));
    // The item itself refuses as well, so the rule does not rest on the view keeping the editor
    // shut.
    EXPECT_FALSE(fixed->UserEdit("x"));
    EXPECT_EQ(fixed->Value(), QVariant("R1"));
    EXPECT_EQ(changed.size(), 0);

    xtp::PropertyGridItem *sql = category->AddItem(xtp::PropertyGridItem::Text, QStringLiteral("条件"), "", 11);
    sql->SetHasButton(true);
    // The button carries the item's id in its object name, 11 for this item, which lets the test
    // find it without knowing where the row puts it.
    auto *button = grid.tree()->findChild<QToolButton *>(QStringLiteral("PropertyGridButton11"));
    ASSERT_NE(button, nullptr);
    clickWidget(button);
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed[0], sql);
    grid.PressButton(fixed); // no button: nothing
    EXPECT_EQ(pressed.size(), 1);
}

// Each setting is checked by its effect on the widgets, such as visibility, row height and
// colours, rather than by reading the setting back.
TEST(PropertyGridTest, AppearanceSettings)
{
    xtp::PropertyGrid grid;
    grid.show();
    // The grid is shown first because isVisible() is false for any child of a hidden window.
    // Without that, the two checks after switching the panes on could not hold.
    EXPECT_FALSE(grid.helpPane()->isVisible());
    EXPECT_FALSE(grid.toolBar()->isVisible());
    grid.SetHelpVisible(true);
    grid.SetToolBarVisible(true);
    EXPECT_TRUE(grid.helpPane()->isVisible());
    EXPECT_TRUE(grid.toolBar()->isVisible());
    xtp::PropertyGridCategory *category = grid.AddCategory(QStringLiteral("外观"));
    xtp::PropertyGridItem *item = category->AddItem(xtp::PropertyGridItem::Text, QStringLiteral("名称"), "甲", 1);
    // The height before the change is measured, not assumed, since it depends on style and font.
    // Only the difference of 3 pixels is fixed.
    const int plain = grid.tree()->visualItemRect(item->row()).height();
    grid.SetRowExtraHeight(3);
    EXPECT_EQ(grid.tree()->visualItemRect(item->row()).height(), plain + 3);
    // The second colour is expected behind the category row and the third as the base colour of
    // the tree.
    grid.SetColors(QColor(200, 200, 200), QColor(189, 210, 182), QColor(233, 243, 247));
    EXPECT_EQ(category->row()->background(0).color(), QColor(189, 210, 182));
    EXPECT_EQ(grid.tree()->palette().color(QPalette::Base), QColor(233, 243, 247));
}
