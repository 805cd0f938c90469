#include "platform/runtime/ProgramStyle.h"
#include "support/WidgetEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A closed list box opened with the mouse: its list lies below the box, never over it, whether
// something is chosen or not; Escape leaves the box as it was.
TEST(ProgramStyle, AListOpensBelowItsBoxAndTheBoxKeepsItsChoice)
{
    ASSERT_TRUE(dynamic_cast<platform::ProgramStyle *>(QApplication::style()));
    for (const int chosen : {-1, 2}) {
        SCOPED_TRACE(chosen);
        QWidget window;
        window.resize(300, 400);
        auto *box = new QComboBox(&window);
        box->addItems({QStringLiteral("销售"), QStringLiteral("客户"), QStringLiteral("库存")});
        box->setCurrentIndex(chosen);
        box->setGeometry(20, 150, 200, 24);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        ASSERT_TRUE(openComboList(box));
        const QWidget *list = box->view()->window();
        const int boxBottom = box->mapToGlobal(box->rect().bottomLeft()).y();
        EXPECT_GE(list->geometry().top(), boxBottom);
        pressKey(box->view(), Qt::Key_Escape);
        EXPECT_EQ(box->currentIndex(), chosen);
        EXPECT_TRUE(list->isHidden());
    }
}

} // namespace
