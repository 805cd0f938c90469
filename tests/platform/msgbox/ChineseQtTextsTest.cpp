#include "platform/runtime/ProcessSetup.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Qt's standard dialogs (files, fonts, colours, printers) take their button texts from Qt itself;
// the program installs Qt's Chinese texts so that they read "确定" and "取消" like its own boxes.
TEST(ChineseQtTextsTest, TheStandardButtonsReadChinese)
{
    if (!platform::installChineseQtTexts())
        GTEST_SKIP() << "Qt's translations are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}
