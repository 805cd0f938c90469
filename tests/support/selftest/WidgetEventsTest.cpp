/*
 * Checks the input helpers against real Qt controls in both directions: an action that can reach a
 * control must change it, and one that cannot must raise a nonfatal test failure and leave the
 * control as it was. The first two tests each build a fresh Window, whose click counter shows
 * whether a click arrived. The last test makes its own list and menu, because a menu runs an event
 * loop of its own.
 */
#include "support/WidgetEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A window with one of each control the helpers drive, shown as a person sees it.
struct Window
{
    // Declared before the controls, which take its address as their parent; it deletes them when
    // it goes.
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("确定"), &window);
    QLineEdit *edit = new QLineEdit(&window);
    QComboBox *combo = new QComboBox(&window);
    QCheckBox *box = new QCheckBox(QStringLiteral("显示"), &window);
    QTableWidget *table = new QTableWidget(3, 2, &window);
    int clicks = 0;

    Window()
    {
        window.resize(400, 300);
        button->setGeometry(10, 10, 80, 26);
        edit->setGeometry(100, 10, 150, 24);
        combo->setGeometry(10, 50, 150, 24);
        combo->addItems({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")});
        box->setGeometry(180, 50, 200, 24); // wider than its text: the click must land on the box
        table->setGeometry(10, 90, 300, 150);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
    }
};

} // namespace

TEST(PersonInput, ReachesTheControlsAsAPersonWould)
{
    Window w;
    EXPECT_TRUE(clickWidget(w.button));
    EXPECT_EQ(w.clicks, 1);

    // Typing replaces the old text instead of adding to it, and typing an empty text clears the
    // field.
    w.edit->setText(QStringLiteral("旧的"));
    EXPECT_TRUE(typeInto(w.edit, QStringLiteral("金额 > 100")));
    EXPECT_EQ(w.edit->text(), QStringLiteral("金额 > 100"));
    EXPECT_TRUE(typeInto(w.edit, QString()));
    EXPECT_TRUE(w.edit->text().isEmpty());

    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so it tells the
    // two apart.
    int activated = -1;
    QObject::connect(w.combo, &QComboBox::activated, [&](int index) { activated = index; });
    EXPECT_TRUE(chooseComboText(w.combo, QStringLiteral("广州")));
    EXPECT_EQ(w.combo->currentIndex(), 2);
    EXPECT_EQ(activated, 2);
    EXPECT_TRUE(chooseComboIndex(w.combo, 0));
    EXPECT_EQ(activated, 0);

    EXPECT_TRUE(tickCheckBox(w.box, true));
    EXPECT_TRUE(w.box->isChecked());
    EXPECT_TRUE(tickCheckBox(w.box, false));
    EXPECT_FALSE(w.box->isChecked());

    EXPECT_TRUE(typeIntoCell(w.table, 1, 1, QStringLiteral("上海")));
    ASSERT_NE(w.table->item(1, 1), nullptr);
    EXPECT_EQ(w.table->item(1, 1)->text(), QStringLiteral("上海"));
}

TEST(PersonInput, RefusesWhatAPersonCouldNotDo)
{
    Window w;
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        // A part of the failure text clickWidget must give.
        const char *why;
    };
    QWidget *cover = new QWidget(&w.window);
    cover->hide();
    // The window is 400 wide, so a button 80 wide moved to x 390 has its centre at 430, beyond the
    // edge.
    const Case cases[] = {
        {"hidden", [&] { w.button->hide(); }, "not on the screen"},
        {"disabled", [&] { w.button->setEnabled(false); }, "disabled"},
        {"outside its window", [&] { w.button->move(390, 10); }, "outside its window"},
        {"covered",
         [&] {
             // Reaches from 0,0 to 120,40 and so hides the whole button, which lies at 10,10 and
             // is 80 by 26.
             cover->setGeometry(0, 0, 120, 40);
             cover->show();
             cover->raise();
         },
         "covers it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_NONFATAL_FAILURE(clickWidget(w.button), c.why);
        EXPECT_EQ(w.clicks, 0);
        // Undoes all the arrangements, whichever was made, so that the next case has one obstacle
        // only.
        w.button->show();
        w.button->setEnabled(true);
        w.button->move(10, 10);
        cover->hide();
    }

    // Behind a modal window: neither the mouse nor the keys reach it.
    QDialog modal;
    modal.setModal(true);
    // show, unlike exec, returns at once, so the test can go on while the dialog blocks the
    // window.
    modal.show();
    EXPECT_NONFATAL_FAILURE(clickWidget(w.button), "modal window");
    EXPECT_NONFATAL_FAILURE(pressKey(w.edit, Qt::Key_A), "modal window");
    modal.close();
    EXPECT_EQ(w.clicks, 0);

    EXPECT_NONFATAL_FAILURE(chooseComboText(w.combo, QStringLiteral("深圳")), "no item reads");
}

TEST(PersonInput, ItemsAndMenus)
{
    QListWidget list;
    list.addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    list.show();
    int doubled = -1;
    QObject::connect(&list, &QListWidget::itemDoubleClicked, [&](QListWidgetItem *item) { doubled = list.row(item); });
    EXPECT_TRUE(clickItem(&list, list.model()->index(1, 0)));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_TRUE(doubleClickItem(&list, list.model()->index(0, 0)));
    EXPECT_EQ(doubled, 0);

    QMenu menu;
    QString chosen;
    menu.addAction(QStringLiteral("复制(&C)"), [&] { chosen = QStringLiteral("copy"); });
    menu.addAction(QStringLiteral("删除"), [&] { chosen = QStringLiteral("delete"); });
    // Has to come before exec, which returns only once the menu has closed. The item is named as
    // it reads on the screen, without the & of its shortcut.
    chooseInNextMenu(QStringLiteral("复制(C)"));
    menu.exec(QPoint(100, 100));
    EXPECT_EQ(chosen, QStringLiteral("copy"));
    list.close();
}
