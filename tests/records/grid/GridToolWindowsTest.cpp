// The find dialog and the column chooser are each record window's own, on both engines: two windows
// open side by side each search with their own dialog, and one closing leaves the other's dialog at
// work; the chooser of a sub-view, shown and dropped, leaves the window's column chooser as it was.

#include "RecordWindowClicks.h"
#include "RelatedLedgersTest.h"

#include "records/RecordsWindows.h"
#include "records/dialogs/Frm_FindRecord.h"
#include "records/dialogs/Frm_ShowHidtField.h"
#include "support/ModalAnswer.h"

#include <QComboBox>
#include <QPointer>
#include <QTreeWidget>

namespace {

class GridToolWindowsTest : public RelatedLedgersTest
{
protected:
    void SetUp() override
    {
        RelatedLedgersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        records::RegisterWindows();
        m_main.resize(1200, 800);
        m_main.show();
    }

    void TearDown() override
    {
        for (const QPointer<Frm_Grid> &window : std::as_const(m_open))
            delete window.data();
        m_open.clear();
        RelatedLedgersTest::TearDown();
    }

    // A ledger window opened by the main window as its dispatcher opens one; it goes when closed.
    Frm_Grid *openInMain()
    {
        auto *window = new Frm_Grid;
        m_open << window;
        window->fMain = &m_main;
        window->LetsfKey(QStringLiteral("台帐,USE1"));
        window->IniConfigByTable("USE1", false);
        activate(window);
        window->waitForCount();
        RecordWindowClicks::showWithBars(window);
        return window;
    }

    // The shown dialog of that class whose opener is the window.
    template <typename Dialog>
    static Dialog *dialogOf(Frm_Grid *window, const char *opener)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<Dialog *>(top);
            if (dialog && dialog->isVisible() && dialog->property(opener).template value<QObject *>() == window)
                return dialog;
        }
        return nullptr;
    }

    static int namedRows(Frm_Grid *window)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const int name = colOf(window, "MC");
        int rows = 0;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            rows += sheet->text(name, row).isEmpty() ? 0 : 1;
        return rows;
    }

    static QStringList chosenKeys(const QTreeWidget *tree)
    {
        QStringList keys;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            keys << ColumnChooserBase::EntryKey(tree->topLevelItem(i));
        return keys;
    }

    QWidget m_main;
    QList<QPointer<Frm_Grid>> m_open;
};

TEST_P(GridToolWindowsTest, EachWindowSearchesWithItsOwnFindDialog)
{
    insertRows(12);
    Frm_Grid *first = openInMain();
    Frm_Grid *second = openInMain();
    ASSERT_TRUE(RecordWindowClicks::runCommand(first, 55));
    QPointer<Frm_FindRecord> firstDialog = dialogOf<Frm_FindRecord>(first, "FarthForm");
    ASSERT_TRUE(firstDialog);
    ASSERT_TRUE(RecordWindowClicks::runCommand(second, 55));
    QPointer<Frm_FindRecord> secondDialog = dialogOf<Frm_FindRecord>(second, "FarthForm");
    ASSERT_TRUE(secondDialog);
    EXPECT_NE(firstDialog, secondDialog);
    EXPECT_TRUE(firstDialog->isVisible()) << "the first window's dialog stays up";

    // Each filters its own window.
    typeInto(firstDialog->CombSelTxt, "名称1");
    pressKey(firstDialog->CombSelTxt, Qt::Key_Return);
    EXPECT_EQ(namedRows(first), 4); // 名称1, 名称10, 名称11, 名称12
    EXPECT_EQ(namedRows(second), 12);

    // The first window closes: its dialog goes with it, the second one's stays at work.
    QPointer<Frm_Grid> closing = first;
    first->close();
    // The window goes, then what went with it.
    for (int pass = 0; pass < 2; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_TRUE(firstDialog.isNull());
    ASSERT_FALSE(secondDialog.isNull());
    ASSERT_TRUE(secondDialog->isVisible());
    typeInto(secondDialog->CombSelTxt, "名称2");
    pressKey(secondDialog->CombSelTxt, Qt::Key_Return);
    EXPECT_EQ(namedRows(second), 1);
    clickWidget(secondDialog->QvButClose);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(secondDialog.isNull() || !secondDialog->isVisible());
}

TEST_P(GridToolWindowsTest, ASubViewsChooserLeavesTheWindowsColumnChooserAsItWas)
{
    insertRows(2);
    relate("USE1", "ID_XH", "USE2", "P_ID");
    Frm_Grid *window = openInMain();
    RecordWindowClicks::runCommand(window, 134);
    ASSERT_GE(window->TabControl->count(), 1);

    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 54));
    QPointer<Frm_ShowHidtField> columns = dialogOf<Frm_ShowHidtField>(window, "FatherForm");
    ASSERT_TRUE(columns);
    const QStringList windowColumns = chosenKeys(columns->TrView);
    ASSERT_TRUE(windowColumns.contains("MC")) << windowColumns.join(",").toStdString();

    // The sub-view's chooser starts with the sub-view's ledger alone and goes when closed.
    QStringList subViewColumns;
    QPointer<Frm_ShowHidtField> subViewChooser;
    answerModalWhenShown<Frm_ShowHidtField>([&](Frm_ShowHidtField *chooser) {
        subViewChooser = chooser;
        for (QTreeWidgetItemIterator it(chooser->TrResource); *it; ++it)
            subViewColumns << ColumnChooserBase::EntryTag(*it) + ":" + ColumnChooserBase::EntryKey(*it);
        clickWidget(chooser->QvButClose);
    });
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 135));
    EXPECT_NE(subViewChooser, columns);
    for (const QString &entry : std::as_const(subViewColumns))
        EXPECT_FALSE(entry.startsWith("USE1")) << entry.toStdString();

    // Another opener's chooser (the form designer makes its own by name) starts empty.
    {
        std::unique_ptr<QWidget> other(WindowRegistry::Create("Frm_ShowHidtField", &m_main));
        auto *otherChooser = qobject_cast<Frm_ShowHidtField *>(other.get());
        ASSERT_TRUE(otherChooser);
        EXPECT_NE(otherChooser, columns.data());
        EXPECT_EQ(otherChooser->TrView->topLevelItemCount(), 0);
        EXPECT_EQ(otherChooser->FartherForm(), nullptr);
    }

    ASSERT_FALSE(columns.isNull()) << "the window's column chooser is still there";
    EXPECT_TRUE(columns->isVisible());
    EXPECT_EQ(chosenKeys(columns->TrView), windowColumns);
    EXPECT_EQ(columns->FartherForm(), window);
    clickWidget(columns->QvButClose);
}

KORVANE_INSTANTIATE_ON_ENGINES(GridToolWindowsTest);

} // namespace
