/*
 * Checks that the dialog for a file not found passes its answer on through two static flags and
 * deletes itself. Its buttons and check box are driven as a user would, and the flags are read
 * after the dialog is gone.
 */
#include "widgets/frm_ErrDialog.h"

#include "support/QtPrinters.h"
#include "support/WidgetEvents.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(FrmErrDialogTest, EachButtonSetsTheDocumentStoreFlagsAndUnloadsTheDialog)
{
    struct Case
    {
        bool deleteButton;
        bool ticked;
    };
    const Case cases[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.deleteButton) + std::to_string(c.ticked));
        // Both flags start opposite to the expected result, so a button that leaves one alone
        // fails.
        FileManageFlags::DeleteRecordWhenErr = !c.deleteButton;
        FileManageFlags::NoMoreTip = !c.ticked;
        QPointer<frm_ErrDialog> dialog = new frm_ErrDialog;
        dialog->show();
        tickCheckBox(dialog->chk_NoMoreTip, c.ticked);
        clickWidget(c.deleteButton ? dialog->cmd_Delete : dialog->cmd_NotDelete);
        // Runs the deletion the dialog has queued for itself; without it the guarded pointer would
        // not be null yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(FileManageFlags::DeleteRecordWhenErr, c.deleteButton);
        EXPECT_EQ(FileManageFlags::NoMoreTip, c.ticked);
        EXPECT_TRUE(dialog.isNull());
    }
    // The flags are static and would otherwise carry over into later tests.
    FileManageFlags::DeleteRecordWhenErr = false;
    FileManageFlags::NoMoreTip = false;
}

TEST(FrmErrDialogTest, AsksWithDeleteAsTheDefaultAndNoCloseBox)
{
    frm_ErrDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文件没找到"));
    EXPECT_TRUE(dialog.cmd_Delete->isDefault());
    EXPECT_EQ(dialog.cmd_Delete->text(), QStringLiteral("删除"));
    EXPECT_EQ(dialog.cmd_NotDelete->text(), QStringLiteral("不删除"));
    EXPECT_EQ(dialog.chk_NoMoreTip->text(), QStringLiteral("不再提示，使用相同操作。"));
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
}

} // namespace
