// The stored sheet-file viewer on both engines: opened through the path opener, its size kept per
// user, the edit and header switches, and saving the sheet back under its key.

#include "query/QueryTablesTest.h"
#include "support/WidgetEvents.h"
#include "support/ModalAnswer.h"
#include "support/Screenshots.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/BlobStore.h"
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "services/Frm_GridAView.h"
#include "services/RecordFormWindows.h"
#include "widgets/WindowRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

// Drives the sheet viewer through its buttons against a real file in a temporary folder and a
// stored copy under the key K1. SetUp writes the file and seeds that copy with the bytes "old", so
// a test can tell a save that happened from one that did not. A test then opens the window with
// view(), clicks through press(), and checks the sheet model, the file, the stored bytes or the
// caught notices. One window is held at a time, and a new view() replaces the one before.
class GridAViewTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        messages.emplace();
        path = folder.filePath(QStringLiteral("form.Vyr"));
        spread::SheetModel sheet;
        sheet.setMaxCols(4);
        sheet.setMaxRows(3);
        sheet.setText(1, 1, QStringLiteral("检定证书"));
        sheet.setText(2, 2, QStringLiteral("合格"));
        // All twelve cells are unlocked, then one is locked again, so that a switch inverting the
        // locks differs visibly from one that sets them all alike.
        sheet.setLocked(spread::SheetRange(1, 1, 4, 3), false);
        sheet.setLocked(3, 3, true);
        ASSERT_TRUE(spread::SheetFile::save(sheet, path));
        ASSERT_TRUE(PublicFunction_Bas::SaveFileObject(QStringLiteral("K1"), "old", true));
    }

    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the window goes while the message handler and the
        // base fixture still exist.
        window.reset();
        messages.reset();
        QueryTablesTest::TearDown();
    }

    // The reference is valid until the next view() or window.reset(). A replaced window is
    // destroyed only after its successor has been constructed.
    Frm_GridAView &view(const QString &key = QStringLiteral("K1"))
    {
        window = std::make_unique<Frm_GridAView>();
        window->INitLoad(path);
        window->FileKeyView = key;
        window->show();
        return *window;
    }

    // Finds the button by its tooltip and clicks the first match. A missing caption fails the test
    // but does not stop it.
    void press(const char *caption)
    {
        for (QvButton *button : window->QvBut_Out)
            if (button->toolTip() == QString::fromUtf8(caption)) {
                clickWidget(button);
                return;
            }
        ADD_FAILURE() << "no button " << caption;
    }

    // Joins kind and text, so "2:保存成功" checks both in one comparison.
    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const auto &notice : messages->notices)
            texts << QString::number(notice.kind) + QLatin1Char(':') + notice.text;
        return texts;
    }

    QTemporaryDir folder;
    QString path;
    std::optional<TestMessageHandler> messages;
    std::unique_ptr<Frm_GridAView> window;
};

TEST_P(GridAViewTest, TheButtonRowHoldsTheFiveCommandsInOrder)
{
    Frm_GridAView &viewer = view();
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("查看表单文件"));
    EXPECT_FALSE(viewer.windowFlags() & Qt::WindowMinimizeButtonHint);
    ASSERT_EQ(viewer.QvBut_Out.size(), 5);
    QStringList row;
    int left = tw(1);
    for (QvButton *button : viewer.QvBut_Out) {
        row << button->toolTip() + QLatin1Char('/') + button->property("Tag").toString();
        EXPECT_EQ(button->geometry(), QRect(left, tw(1), tw(345), tw(345)));
        // The next position continues from the button's actual edge, because converting each piece
        // by itself need not give the same integer as converting the sum.
        left = button->x() + button->width() + tw(1);
    }
    EXPECT_EQ(row, QStringList({"导出到文件/58", "打印/59", "保存/75", "行号和列号/143", "编辑数据/160"}));
    EXPECT_EQ(viewer.fpSpread1->sheet()->text(1, 1), QStringLiteral("检定证书"));
    EXPECT_EQ(viewer.fpSpread1->geometry(),
              QRect(tw(10), tw(1) + tw(345), viewer.width() - tw(10) - tw(100), viewer.height() - tw(346) - tw(500)));
}

TEST_P(GridAViewTest, SavingWritesTheSheetAndItsExtensionUnderTheKey)
{
    view();
    // typeIntoCell counts cells from 0 and the sheet model from 1, so this edits the cell read
    // back below as text(2, 2).
    typeIntoCell(window->fpSpread1, 2 - 1, 2 - 1, QStringLiteral("不合格"));
    press("保存");
    EXPECT_EQ(noticeTexts(), QStringList({"2:保存成功"}));
    spread::SheetModel reread;
    ASSERT_TRUE(spread::SheetFile::load(path, &reread));
    EXPECT_EQ(reread.text(2, 2), QStringLiteral("不合格"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The stored form is the file's bytes, one zero byte, then the extension padded with zeros to
    // ten bytes: "Vyr" and seven zeros, eleven bytes after the content.
    const QByteArray expected = file.readAll() + QByteArray(1, '\0') + QByteArray("Vyr").leftJustified(10, '\0');
    EXPECT_EQ(PublicFunction_Bas::GetFileObject(QStringLiteral("K1"), true), expected);
    // One row means the save replaced "old" instead of adding a second entry.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysFiles").toInt(), 1);

    typeIntoCell(window->fpSpread1, 1 - 1, 1 - 1, QStringLiteral("检定证书（副本）"));
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("Frm_GridAView")));
}

TEST_P(GridAViewTest, AFileWithoutKeyIsViewedButNotSaved)
{
    view(QString());
    press("保存");
    EXPECT_EQ(noticeTexts(), QStringList({"2:保存失败"}));
    EXPECT_EQ(PublicFunction_Bas::GetFileObject(QStringLiteral("K1"), true), QByteArray("old"));
}

TEST_P(GridAViewTest, EditAndHeaderSwitchesGiveEverythingBackOnTheSecondPress)
{
    view();
    spread::SheetModel &sheet = *window->fpSpread1->sheet();
    // Protection starts off, so finding it on after the press shows that the edit command set it.
    sheet.setProtect(false);
    // Writes the locks row by row as one string. With only column 3, row 3 locked, the L is at
    // index 2 * 4 + 2 = 10: "----------L-".
    const auto locks = [&] {
        QString marks;
        for (int row = 1; row <= sheet.maxRows(); ++row)
            for (int col = 1; col <= sheet.maxCols(); ++col)
                marks += sheet.isLocked(col, row) ? QLatin1Char('L') : QLatin1Char('-');
        return marks;
    };
    const QString before = locks();
    ASSERT_EQ(before.count(QLatin1Char('L')), 1);
    press("编辑数据");
    QString inverted = before;
    for (QChar &mark : inverted)
        mark = mark == QLatin1Char('L') ? QLatin1Char('-') : QLatin1Char('L');
    EXPECT_EQ(locks(), inverted);
    EXPECT_TRUE(sheet.settings().protect);
    // Under protection the inverted locks decide: the formerly open cell refuses input and the
    // formerly locked one takes it.
    EXPECT_FALSE(sheet.isUserEditable(1, 1));
    EXPECT_TRUE(sheet.isUserEditable(3, 3));
    press("编辑数据");
    EXPECT_EQ(locks(), before);

    press("行号和列号");
    EXPECT_FALSE(sheet.settings().rowHeadersShown);
    EXPECT_FALSE(sheet.settings().colHeadersShown);
    press("行号和列号");
    EXPECT_TRUE(sheet.settings().rowHeadersShown);
    EXPECT_TRUE(sheet.settings().colHeadersShown);
}

TEST_P(GridAViewTest, TheSizeIsKeptForTheSameUserOnly)
{
    EXPECT_EQ(view().size(), QSize(tw(10620), tw(8880)));
    window->resize(tw(9000), tw(6000));
    window->reject();
    // The size has to reach the database, since the users below are new objects that share nothing
    // in memory with this one.
    ASSERT_TRUE(user.SaveUIConfigs());

    CUser_cls other;
    other.uName = QStringLiteral("other");
    gCurrUser = &other;
    EXPECT_EQ(view().size(), QSize(tw(10620), tw(8880)));
    window.reset();

    CUser_cls same;
    same.uName = user.uName;
    gCurrUser = &same;
    EXPECT_EQ(view().size(), QSize(tw(9000), tw(6000)));
    // A width that is not a number falls back to the default 10620, while the stored height of
    // 6000 still applies.
    same.SetPameStr(QStringLiteral("VyrByK"), QStringLiteral("WIDTH"), QStringLiteral("宽"));
    EXPECT_EQ(view().size(), QSize(tw(10620), tw(6000)));
    // The window is closed and gCurrUser restored before the local users go out of scope, so
    // neither is left pointing at a destroyed user.
    window.reset();
    gCurrUser = &user;
}

TEST_P(GridAViewTest, AnOldBinaryFileShowsAnEmptySheetAndIsLogged)
{
    // view() loads whatever the path member names, so it is redirected before the call.
    path = folder.filePath(QStringLiteral("old.Vyr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01'));
    file.close();
    view();
    EXPECT_TRUE(window->fpSpread1->sheet()->text(1, 1).isEmpty());
    const ado::RecordsetPtr log = open("SELECT ErrExp, ErrPos FROM TSysErrlog", ado::adLockReadOnly);
    ASSERT_FALSE(log->Eof());
    EXPECT_TRUE(log->Field(0).Value().toString().contains(QStringLiteral("old.Vyr")));
    EXPECT_EQ(log->Field(1).Value().toString(), QStringLiteral("in [Frm_GridAView:INitLoad]"));
    // The failed load leaves exactly one log row, which names both the file and the place.
    log->MoveNext();
    EXPECT_TRUE(log->Eof());
}

TEST_P(GridAViewTest, TheOpenerShowsAStoredSheetFileModally)
{
    recordforms::RegisterWindows();
    QString seen;
    // The answer is set up before the opener is called, because the modal window blocks there
    // until reject() ends it. What it showed is copied out for the check afterwards.
    answerModal<Frm_GridAView>([&](Frm_GridAView *viewer) {
        seen = viewer->LoadedPath() + QLatin1Char('|') + viewer->FileKeyView + QLatin1Char('|') +
               viewer->fpSpread1->sheet()->text(1, 1);
        viewer->reject();
    });
    PublicFunction_Bas::OpenPathOrUrl(path, QStringLiteral("K1"));
    EXPECT_EQ(seen, path + QStringLiteral("|K1|检定证书"));
    // The opener outlives this test unless cleared, and would then affect later ones in the same
    // process.
    PublicFunction_Bas::SetSheetViewerOpener(nullptr);

    // The record window makes the customer forms by name.
    for (const char *name : {"mFrm_JHXD", "mFrm_GLFY", "mFrm_JHXDdetails", "Frm_GridAView"}) {
        std::unique_ptr<QWidget> made(WindowRegistry::Create(QString::fromLatin1(name)));
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->objectName(), QString::fromLatin1(name));
    }
}

} // namespace

// Parameterised tests run only once instantiated; this supplies the engines as the parameter.
KORVANE_INSTANTIATE_ON_ENGINES(GridAViewTest);
