// Naming and storing a form from the designer, and closing the designer with and without changes.

#include "GridDesTest.h"

#include "records/grid/InputBoxAnswer.h"

namespace {

// Drives the designer window through saves and closes, and checks what reaches the user, the
// database and the shared form list gUIGrids. The first case calls SaveGridModel directly and
// compares row and list counts before and after. The other two close the window, by reject() or by
// key and close box, with answers queued in MessageBoxService beforehand, because the question is
// answered from that queue while the close runs. There the window's recorded calls show whether
// the close went on to the save command. The form list outlives a single window, so names changed
// through one window are still there for the next.
class GridDesClosingTest : public GridDesTest
{
protected:
    qint32 storedForms() { return scalar("SELECT COUNT(*) FROM TSysUIMode").toInt(); }
};

} // namespace

TEST_P(GridDesClosingTest, ANewFormIsStoredWithTheNameAskedAndJoinsTheListOnce)
{
    QString guid;
    GridDesStandIn *d = openNew(&guid);
    const qint32 listed = gUIGrids->Count();
    const qint32 stored = storedForms();

    // The name question cancelled: stored without a name; the next save asks again.
    InputBoxShown shown;
    // A null string stands for the cancelled question; an empty name does not make the save fail.
    answerInputBox(QString(), &shown);
    ASSERT_TRUE(d->SaveGridModel());
    EXPECT_TRUE(shown.up);
    EXPECT_EQ(shown.prompt, "请输入 单据名称");
    EXPECT_EQ(shown.title, "设计表单");
    EXPECT_EQ(shown.preset, "");
    EXPECT_EQ(d->EditGrid->Name_(), "");
    // State_ stays 1 after the nameless save although the row exists, and drops to 0 only once the
    // named save is through.
    EXPECT_EQ(d->EditGrid->State_, 1);
    EXPECT_EQ(storedForms(), stored + 1);
    EXPECT_EQ(gUIGrids->Count(), listed + 1);
    EXPECT_EQ(gUIGrids->Item(d->EditGrid->ID_str()), d->EditGrid);
    EXPECT_EQ(d->windowTitle(), "--表单格式设计");

    answerInputBox(QStringLiteral("出库单"), &shown);
    ASSERT_TRUE(d->SaveGridModel());
    EXPECT_EQ(d->EditGrid->Name_(), "出库单");
    EXPECT_EQ(d->windowTitle(), "出库单--表单格式设计");
    EXPECT_EQ(d->EditGrid->State_, 0);
    // Still one row and one list entry more than at the start: the second save updates the row the
    // first one inserted.
    EXPECT_EQ(storedForms(), stored + 1);
    EXPECT_EQ(gUIGrids->Count(), listed + 1);
    EXPECT_EQ(scalar("SELECT UIM_Name FROM TSysUIMode WHERE UIM_Tag = '" + guid + "'").toString(), "出库单");
    EXPECT_EQ(d->EditGrid->GridObje(), nullptr); // the sheet is let go by the successful save

    // A named form saves without a question.
    ASSERT_TRUE(d->SaveGridModel());
}

TEST_P(GridDesClosingTest, ClosingAsksWhileChangedAndReloadsTheListedFormOnNo)
{
    const struct
    {
        const char *what;
        bool changed;
        // Message box result codes: 6 is Yes, 7 is No, 2 is Cancel; 0 marks the case where no
        // question is expected.
        int answer;
        bool saves;
        bool onlyFormat;
        bool newForm;
        bool staysOpen;
        const char *listedName; // the name the listed form has afterwards
    } cases[] = {
        {"unchanged", false, 0, false, false, false, false, "改名"},
        {"Yes, saved", true, 6, true, false, false, false, "改名"},
        {"Yes, not saved", true, 6, false, false, false, true, "改名"},
        {"Cancel: back to the design", true, 2, false, false, false, true, "改名"},
        {"No", true, 7, false, false, false, false, "入库单"},
        {"No in only-format mode", true, 7, false, true, false, false, "改名"},
        {"No for a new form never saved", true, 7, false, false, true, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxService::clear();
        // An earlier case may have left 改名 on the listed form, so the name is put back before each
        // opening.
        gUIGrids->Item(formKey)->setName_(QStringLiteral("入库单"));
        GridDesStandIn *d = c.newForm ? openNew() : openStored(6, c.onlyFormat);
        const qint32 listed = gUIGrids->Count();
        d->show();
        // EditGrid is the listed form itself for a stored form, so the rename shows in gUIGrids at
        // once. Only a reload, as on No outside only-format mode, brings 入库单 back.
        d->EditGrid->setName_(QStringLiteral("改名"));
        d->saveAnswer = c.saves;
        // Dropped after the opening, so that the calls compared below come from reject() alone.
        d->calls.clear();
        if (c.changed) {
            d->setDesignChanged(6);
            MessageBoxService::queueAnswer(c.answer);
        }
        d->reject();
        if (c.changed) {
            ASSERT_EQ(MessageBoxService::requests().size(), 1);
            EXPECT_EQ(MessageBoxService::requests()[0].prompt, "表格被修改是否保存？");
            // 3 gives the Yes, No and Cancel buttons, 64 the information icon.
            EXPECT_EQ(MessageBoxService::requests()[0].style, 3 + 64);
        } else {
            EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        }
        EXPECT_EQ(d->calls, c.answer == 6 ? QStringList({"ActionFunRun:7103:"}) : QStringList());
        EXPECT_EQ(d->isVisible(), c.staysOpen);
        EXPECT_EQ(d->EditGrid != nullptr, c.staysOpen);
        if (c.staysOpen) {
            EXPECT_EQ(d->DesignChanged(), 6);
        } else {
            EXPECT_EQ(d->DesignChanged(), 0);
            EXPECT_FALSE(d->OnlyFormat());
            EXPECT_FALSE(d->OrderMoved());
            EXPECT_EQ(d->DataSets(), nullptr);
        }
        if (c.listedName) {
            EXPECT_EQ(gUIGrids->Item(formKey)->Name_(), c.listedName);
        }
        EXPECT_EQ(gUIGrids->Count(), listed);
        if (c.staysOpen) {
            // With the mark at 0 the window closes without a question, so it does not stay open
            // into the next case.
            d->setDesignChanged(0);
            d->reject();
        }
    }
    EXPECT_TRUE(messages->errors.isEmpty());
}

// A caption typed into a cell changes the design: Escape and the title bar's close box ask the
// designer's question (是, 否, 取消) before it would be dropped. 取消, and 是 with a save that does not
// complete, keep the window; 否 closes. Unchanged, the window closes unasked.
TEST_P(GridDesClosingTest, ATypedCaptionIsAskedAboutOnEscapeAndTheCloseBox)
{
    for (const bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "close box" : "Escape");
        const auto closeWindow = [titleBar](GridDesStandIn *d) {
            if (titleBar)
                closeFromTitleBar(d);
            else
                pressKey(d->fpSprCell, Qt::Key_Escape);
        };
        MessageBoxService::clear();
        GridDesStandIn *d = openStored(6, false);
        d->show();
        // The typing helper counts cells from 0 and the sheet model from 1, so cell 2, 2 here is
        // read back as 3, 3.
        ASSERT_TRUE(typeIntoCell(d->fpSprCell, 2, 2, QStringLiteral("数量")));
        EXPECT_EQ(d->fpSprCell->sheet()->text(3, 3), "数量");

        d->calls.clear();
        // Answers are used in the order queued: Cancel for the first close, Yes for the second.
        MessageBoxService::queueAnswer(2);
        MessageBoxService::queueAnswer(6);
        closeWindow(d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->calls.isEmpty());
        closeWindow(d);
        ASSERT_EQ(MessageBoxService::requests().size(), 2);
        EXPECT_EQ(MessageBoxService::requests()[0].prompt, "表格被修改是否保存？");
        EXPECT_EQ(MessageBoxService::requests()[0].style, 3 + 64);
        EXPECT_EQ(d->calls, QStringList({"ActionFunRun:7103:"}));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->fpSprCell->sheet()->text(3, 3), "数量");

        MessageBoxService::queueAnswer(7);
        closeWindow(d);
        // Requests add up since the clear at the top of the round: two from the closes before, one
        // from this No.
        EXPECT_EQ(MessageBoxService::requests().size(), 3);
        EXPECT_FALSE(d->isVisible());
    }

    MessageBoxService::clear();
    GridDesStandIn *d = openStored(6, false);
    d->show();
    pressKey(d->fpSprCell, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDesClosingTest);
