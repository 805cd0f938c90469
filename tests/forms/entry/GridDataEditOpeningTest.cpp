// The form entry window's opening, first activation, layout and closing on both engines: the
// right level, the prepared sheet and its unlocked cells, the record-scroll strip and counter, the
// kept window size, the filter frame, and changes dropped at close.

#include "forms/entry/FormEntryTest.h"

#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "desktop/DrawGragh.h"
#include "platform/spread/SheetUserInput.h"
#include "script/WorkUnit_Cls.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class GridDataEditOpeningTest : public FormEntryTest
{
};

} // namespace

TEST_P(GridDataEditOpeningTest, OpeningPreparesTheSheetWithoutReadingTheData)
{
    storeForm();
    mainRecords(2);
    // The records exist before the opening, so an early read would have something to put into the
    // sheet and would show at the empty cell checked below.
    GridDataEditStandIn *w = openForm(QStringLiteral("USE1.MC='p2'"), 3);
    EXPECT_EQ(w->windowTitle(), "表单编辑");
    EXPECT_EQ(w->Lab_Tit->text(), "入库单");
    EXPECT_EQ(w->Form(), gUIGrids->Item(formKey));
    EXPECT_EQ(w->OpenWhere(), "USE1.MC='p2'");
    EXPECT_EQ(w->OpenCount(), 0);
    // The whole list is compared: a scroll strip or certificate call made before the first
    // activation would fail here.
    EXPECT_EQ(w->calls, QStringList({"BuildButtonStrips"}));
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), QString()); // nothing read before the first activation
    // Column 2, row 4 holds fixed text of the form itself, which is there without any record.
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(2, 4), "合计");

    const spread::SheetSettings s = w->fpSpdGrid->sheet()->settings();
    EXPECT_TRUE(s.protect);
    EXPECT_FALSE(s.gridShown);
    EXPECT_FALSE(s.rowHeadersShown);
    EXPECT_FALSE(s.colHeadersShown);
    EXPECT_FALSE(s.overflow);
    EXPECT_TRUE(s.editModePermanent);
    EXPECT_FALSE(s.arrowsExitEditMode);
    EXPECT_TRUE(s.tabMovesCells);
    EXPECT_EQ(s.enterAction, spread::EnterAction::Next);
    EXPECT_EQ(w->fpSpdGrid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // No filter configuration: the frame stays hidden and the sheet starts at 350 twips.
    EXPECT_FALSE(w->Fr1->isVisibleTo(w));
    EXPECT_EQ(w->Fr1->title(), "----筛选-----");
    EXPECT_EQ(w->fpSpdGrid->y(), tw(350));
}

TEST_P(GridDataEditOpeningTest, TheSupervisorAlwaysGetsLevel15AndTheWiderInputPanel)
{
    storeForm();
    const struct
    {
        const char *user;
        qint16 given;
        qint16 level;
        bool label;
        // In twips. The level handed in counts for the clerk only: 7 stays 7, while admin gets 15
        // from 0 as well as from 3.
        int panelWidth;
    } cases[] = {{"admin", 0, 15, true, 400}, {"admin", 3, 15, true, 400}, {"clerk", 0, 0, false, 255},
                 {"clerk", 7, 7, false, 255}};
    for (const auto &c : cases) {
        // The name has to be set before openForm, because the level and the panel are checked
        // straight after it, without an activation.
        user.uName = c.user;
        GridDataEditStandIn *w = openForm(QString(), c.given);
        EXPECT_EQ(w->RightLevel(), c.level) << c.user << c.given;
        EXPECT_EQ(w->Lab_InpuExp->isVisibleTo(w->ImgInfo), c.label) << c.user;
        EXPECT_EQ(w->ImgInfo->width(), tw(c.panelWidth)) << c.user;
        EXPECT_EQ(w->Lab_InpuExp->text(), ">");
    }
}

TEST_P(GridDataEditOpeningTest, AnUnknownKeyReachesTheOpener)
{
    storeForm();
    GridDataEditStandIn *w = newWindow();
    // The key has the usual trailing U but belongs to no stored form. Which error is trapped is
    // not compared here, only that the window is left without a form.
    trappedErrorOf([&] { w->PubInitGrid(QStringLiteral("999U"), QString(), 0, 0); });
    EXPECT_EQ(w->Form(), nullptr);
}

TEST_P(GridDataEditOpeningTest, OnlyTheUnlockedRangesAndSelectionCellsTakeTyping)
{
    storeForm();
    GridDataEditStandIn *w = openFilled();
    const spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    const struct
    {
        int col;
        int row;
        bool editable;
    } cells[] = {{2, 1, true}, {3, 1, true}, {4, 1, false}, {6, 2, false},
                 {2, 3, true}, {3, 12, true}, {4, 12, false}, {1, 3, false}};
    for (const auto &c : cells)
        EXPECT_EQ(sheet.isUserEditable(c.col, c.row), c.editable) << c.col << "," << c.row;

    // The window is shown, active and focused so that the key events below reach the sheet's
    // editor.
    w->resize(900, 700);
    w->show();
    w->activateWindow();
    w->fpSpdGrid->setFocus();
    w->fpSpdGrid->setActiveCell(4, 1);
    sheet_input::type(*w->fpSpdGrid, "x");
    sheet_input::key(*w->fpSpdGrid, Qt::Key_Return);
    EXPECT_EQ(sheet.text(4, 1), QString());
    // The same keys at an unlocked cell do store their text, which shows that the empty cell above
    // comes from the lock and not from lost key events.
    w->fpSpdGrid->setActiveCell(2, 1);
    sheet_input::type(*w->fpSpdGrid, "y");
    sheet_input::key(*w->fpSpdGrid, Qt::Key_Return);
    EXPECT_EQ(sheet.text(2, 1), "y");
}

TEST_P(GridDataEditOpeningTest, TheScrollStripFollowsTheMainRecordCount)
{
    const struct
    {
        int records;
        bool strip;
        const char *counter;
    } cases[] = {{0, false, ""}, {1, false, ""}, {25, true, "1/25"}};
    storeForm();
    for (const auto &c : cases) {
        // The counts are totals: without the delete the last round would hold 26 records and the
        // counter would read "1/26".
        exec("DELETE FROM USE1");
        mainRecords(c.records);
        GridDataEditStandIn *w = openFilled();
        EXPECT_EQ(w->OpenCount(), 1);
        EXPECT_FALSE(w->WritingCells());
        EXPECT_EQ(w->PicScroll->isVisibleTo(w), c.strip) << c.records;
        EXPECT_EQ(w->Txt_EXp->text(), c.counter) << c.records;
        ASSERT_EQ(w->QvBut_Out.size(), 3);
        // Element 0 is left out, since only these two follow the record count.
        for (int i : {1, 2})
            EXPECT_EQ(w->QvBut_Out.at(i)->isEnabled(), c.strip) << c.records;
        EXPECT_EQ(w->calls.count("BuildScrollStrip"), 1) << c.records; // built once, element 0 kept
        // The last call only because this form has no filter configuration; with one, the two
        // filter panel calls come after it.
        EXPECT_EQ(w->calls.constLast(), "FillCertificateNumber:");
        EXPECT_FALSE(w->fpSpdGrid->sheet()->settings().autoCalc);
        ASSERT_NE(w->FormWork(), nullptr);
        EXPECT_EQ(w->FormWork()->FatherKey, "GE1");
        EXPECT_EQ(w->FormWork()->NodeKey, "GE1");
        EXPECT_EQ(w->FormWork()->WorkType, 14);
        closeWindow(w);
    }
}

TEST_P(GridDataEditOpeningTest, ALaterActivationKeepsChangesAndClosingDropsThem)
{
    storeForm();
    mainRecords(1);
    GridDataEditStandIn *w = openFilled();
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    ASSERT_EQ(sheet.text(1, 1), "p1");
    sheet.setText(1, 1, QStringLiteral("改过"));
    // The text and the work unit are set separately: the text shows whether the sheet is filled
    // again, the unit whether pending changes survive.
    w->FormWork()->AddWorkZorValue(QStringLiteral("R1"), keys[0] + ".MC", QStringLiteral("改过"), 6, 0, "p1", QString());
    // Kept to compare identity: a fresh unit with the same content would still fail below. It must
    // not be used after the close, when the window has let go of its work unit.
    WorkUnit_Cls *work = w->FormWork();

    w->Form_Activate();
    EXPECT_EQ(w->OpenCount(), 1);
    EXPECT_EQ(sheet.text(1, 1), "改过");
    EXPECT_EQ(w->FormWork(), work);
    EXPECT_TRUE(work->HastChange());

    // Closing asks about the change; 否 drops it.
    EXPECT_TRUE(closeWindow(w, true));
    EXPECT_TRUE(messages->questions.isEmpty());
    EXPECT_EQ(w->FormWork(), nullptr);
    EXPECT_EQ(w->OpenWhere(), QString());
    // The changed text was never written, so a new window reads p1 from the table again.
    EXPECT_EQ(scalar("SELECT MC FROM USE1").toString(), "p1");

    GridDataEditStandIn *again = openFilled();
    EXPECT_EQ(again->fpSpdGrid->sheet()->text(1, 1), "p1");
}

TEST_P(GridDataEditOpeningTest, TheSizeIsKeptPerUserAndForm)
{
    storeForm();
    const QString tag = "SHEET" + formKey;
    // Spells out how the tag is made, so that a change of the key's form is noticed here and not
    // as a lost setting.
    ASSERT_EQ(tag, "SHEET" + formId + "U");
    GridDataEditStandIn *first = openFilled();
    first->resize(tw(9000), tw(6000));
    // The size is stored at the close, so the settings are read only afterwards. They are kept in
    // twips: the pixel size has to convert back to exactly 9000 and 6000.
    closeWindow(first);
    EXPECT_EQ(user.GetPameStr(tag, "WIDTH"), "9000");
    EXPECT_EQ(user.GetPameStr(tag, "HEIGHT"), "6000");

    // No activation is needed: the kept size is already applied when openForm returns.
    GridDataEditStandIn *second = openForm();
    EXPECT_EQ(second->width(), tw(9000));
    EXPECT_EQ(second->height(), tw(6000));

    // A setting that is empty or not a number leaves the designed size.
    const QSize designed = newWindow()->size();
    for (const char *stored : {"", "abc"}) {
        user.SetPameStr(tag, "WIDTH", stored);
        user.SetPameStr(tag, "HEIGHT", stored);
        GridDataEditStandIn *w = openForm();
        EXPECT_EQ(w->size(), designed) << stored;
        w->Form_Unload();
    }
}

TEST_P(GridDataEditOpeningTest, AFilterConfigurationShowsTheFrameAndIsWrittenOnceChanged)
{
    storeForm(QStringLiteral("USE1.MC"));
    GridDataEditStandIn *w = openForm();
    EXPECT_TRUE(w->Fr1->isVisibleTo(w));
    // Called directly, because the window is not shown and the position has to be worked out
    // before it is read.
    w->Form_Resize();
    EXPECT_EQ(w->fpSpdGrid->y(), tw(350) + w->Fr1->height());
    // Drops the calls made while opening, so the list below holds the activation's calls alone, in
    // their order.
    w->calls.clear();
    w->Form_Activate();
    EXPECT_EQ(w->calls, QStringList({"BuildScrollStrip", "FillCertificateNumber:", "BuildFilterPanel", "ArrangeFilterPanel"}));

    // Unchanged: nothing written at close; changed: the new configuration is stored.
    exec("UPDATE TSysUIMode SET UIm_INputConfig = 'kept'");
    closeWindow(w);
    EXPECT_EQ(scalar("SELECT UIm_INputConfig FROM TSysUIMode").toString(), "kept");
    GridDataEditStandIn *changed = openFilled();
    // Stands for the user's new choice of filter fields; it marks the configuration as changed,
    // and that mark decides whether the close writes.
    changed->BackInputWhere(QStringLiteral("USE1.MC,USE2.MC"));
    EXPECT_TRUE(changed->InputConfigChanged());
    closeWindow(changed);
    EXPECT_EQ(scalar("SELECT UIm_INputConfig FROM TSysUIMode").toString(), "USE1.MC,USE2.MC");
}

TEST_P(GridDataEditOpeningTest, LayoutPlacesTheStripsAroundTheSheet)
{
    storeForm();
    GridDataEditStandIn *w = openForm();
    w->resize(tw(12000), tw(9000));
    w->Form_Resize();
    EXPECT_EQ(w->DrawG_Exp->geometry(), QRect(0, 0, tw(12000), tw(9000)));
    EXPECT_EQ(w->fpSpdGrid->width(), tw(11800));
    EXPECT_EQ(w->PicButtom->y(), w->fpSpdGrid->y() + w->fpSpdGrid->height() + tw(20));
    // Worked in twips with a bottom strip of height b: the sheet starts at 350 and ends at 8500 -
    // b, the strip starts 20 lower at 8520 - b and ends at 8520, which leaves 480 below it.
    EXPECT_EQ(w->fpSpdGrid->height(), tw(9000) - tw(350) - w->PicButtom->height() - tw(500));
    EXPECT_EQ(w->QvBut_Out.at(0)->x(), tw(12000 - 500));
    // The buttons run from right to left, one width apart. With a width of 300 twips element 2
    // would stand at 12000 - 600 - 500 = 10900. The width is turned back into twips so that the
    // sum is rounded to pixels once.
    EXPECT_EQ(w->QvBut_Out.at(2)->x(), tw(12000 - twipsOf(w->QvBut_Out.at(2)->width()) * 2 - 500));
    EXPECT_EQ(w->PicScroll->x(), w->QvBut_Out.at(2)->x() - w->PicScroll->width());

    // Both are shown by hand first, otherwise the hidden state after the lost focus would prove
    // nothing.
    w->DrawG_Exp->show();
    w->PicButSet->show();
    w->fpSpdGrid_LostFocus();
    EXPECT_FALSE(w->DrawG_Exp->isVisibleTo(w));
    EXPECT_FALSE(w->PicButSet->isVisibleTo(w));
}

TEST_P(GridDataEditOpeningTest, ShowingTheWindowActivatesItOnce)
{
    storeForm();
    mainRecords(1);
    GridDataEditStandIn *w = openForm();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    // Lets the queued window events arrive, as here the activation comes from Qt and not from a
    // direct Form_Activate call.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->OpenCount(), 1);
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), "p1");
    // Hiding and showing brings a second activation, which must not open the form again.
    w->hide();
    w->show();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->OpenCount(), 1);
}

TEST_P(GridDataEditOpeningTest, TheRegistryMakesTheWindowWithItsNamedControls)
{
    storeForm();
    mainRecords(1);
    // Emptied first so that the window can only come from RegisterWindows, and again at the end so
    // that no registration stays for later tests.
    WindowRegistry::Clear();
    formentry::RegisterWindows();
    // Owned by this test and not by the fixture, so it is destroyed when the test ends.
    std::unique_ptr<QWidget> w(WindowRegistry::Create(QStringLiteral("Frm_GridDataEdit")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(CallByName(w.get(), "PubInitGrid", {formKey, QString(), 0, 4}).toBool());
    // findChild goes by object name, so each control must carry its name as such and not just as a
    // C++ member.
    for (const char *name : {"fpSpdGrid", "Lab_Tit", "Fr1", "PicButtom", "QvBut_Out", "PicScroll", "QvBut_Scroll",
                             "Txt_EXp", "DrawG_Exp", "PicButSet", "PushButName", "PushButCommand", "ImgInfo",
                             "Lab_InpuExp", "UIGridListImg", "Pic_SubBut", "Pic_Option", "Command1", "InputList"})
        EXPECT_NE(w->findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(w->findChild<QPushButton *>("Command1")->text(), "new");
    EXPECT_EQ(CallByName(w.get(), "CheckDBWork", {}).toBool(), true);
    EXPECT_EQ(CallByName(w.get(), "CurrDBStateResolution", {5}).toInt(), 0);
    // Row first here, unlike the sheet's own calls.
    EXPECT_EQ(Frm_GridDataEdit::CellRefText(3, 12), "R3C12");
    WindowRegistry::Clear();
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditOpeningTest);
