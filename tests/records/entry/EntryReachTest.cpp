// What a person reaches in the record entry window opened with a double click on a row of the record
// window: every field of a long ledger, typed into and stored; the keyboard going on from a memo with
// Tab and Shift+Tab as from any cell; and the related sheet hidden and shown again by its button, the
// window following it. On both engines.

#include "RecordEntryTest.h"
#include "records/grid/RecordWindowClicks.h"
#include "records/grid/RecordingUser.h"

#include "controls/QvButton.h"
#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>

#include <functional>

namespace {

using Fields = QList<std::pair<QString, qint16>>; // (caption, type) of F1, F2, ...

class EntryReachTest : public RecordEntryTest
{
protected:
    void SetUp() override
    {
        RecordEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
        // The supervisor, whose rights allow changing records.
        m_userBefore = gCurrUser;
        gCurrUser = &m_supervisor;
    }

    void TearDown() override
    {
        if (m_userBefore)
            gCurrUser = m_userBefore;
        RecordEntryTest::TearDown();
    }

    // A ledger with its name (名称) and the fields F1, F2, ... and the records 甲, 乙, 丙.
    void makeLedger(const QString &table, const Fields &fields)
    {
        auto ledger = newKeyAndNameLedger(table, table + QStringLiteral("帐"));
        int column = 0;
        for (const auto &[caption, type] : fields)
            ledger->Fields_().Add(QStringLiteral("F%1").arg(++column), caption, type, 0, false, QString(), false, true,
                                  false, false, QString(), 5, QString(), table);
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        reloadCatalogues();
        for (const char *name : {"甲", "乙", "丙"})
            exec(QStringLiteral("INSERT INTO %1 (MC) VALUES ('%2')").arg(table, QString::fromUtf8(name)));
    }

    static QRect inWindow(const QWidget *widget, const QRect &rect)
    {
        return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
    }

    // The part of the window the tabs show.
    static QRect shownTabs(Frm_EditRecord *window)
    {
        QWidget *viewport = window->TabArea->viewport();
        return inWindow(viewport, viewport->rect());
    }

    // The tabs scrolled with clicks on the scroll bar's lower end until the cell is shown whole.
    static void scrollToCell(Frm_EditRecord *window, const BoundCell &cell)
    {
        spread::SheetView *sheet = window->editor()->fpSpd_Edit;
        QScrollBar *bar = window->TabArea->verticalScrollBar();
        for (int n = 0; n < 400 && !shownTabs(window).contains(inWindow(sheet, sheet->cellRect(cell.col, cell.row)));
             ++n)
            ASSERT_TRUE(bar->isVisible() && bar->value() < bar->maximum() &&
                        clickAt(bar, QPoint(bar->width() / 2, bar->height() - 3)))
                << "the cell of " << cell.fieldName.toStdString() << " cannot be scrolled into view";
    }

    static const BoundCell *boundCell(Frm_EditRecord *window, const QString &field)
    {
        for (const BoundCell &cell : window->editor()->boundCells())
            if (cell.fieldName == field)
                return &cell;
        ADD_FAILURE() << "no cell for " << field.toStdString();
        return nullptr;
    }

    // The widget the keys go to: a cell's editor, or the record sheet itself.
    static QWidget *typing(Frm_EditRecord *window)
    {
        QWidget *focus = QApplication::focusWidget();
        spread::SheetView *sheet = window->editor()->fpSpd_Edit;
        return focus && (focus == sheet || sheet->isAncestorOf(focus)) ? focus : nullptr;
    }

    // Tab (or Shift+Tab) pressed once: the field's cell is then being typed in, the captions and gaps
    // between two fields passed over (what was typed on a caption was lost).
    static bool tabTo(Frm_EditRecord *window, const QString &field, bool back = false)
    {
        const BoundCell *cell = boundCell(window, field);
        spread::SheetView *sheet = window->editor()->fpSpd_Edit;
        QWidget *keys = typing(window);
        if (!cell || !keys)
            return false;
        if (back)
            pressKey(keys, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            pressKey(keys, Qt::Key_Tab);
        return sheet->activeCol() == cell->col && sheet->activeRow() == cell->row && typing(window) != sheet;
    }

private:
    RecordingUser m_supervisor{true, 9};
    CUser_cls *m_userBefore = nullptr;
};

// A ledger of 80 or 150 fields: every field has its value cell on the record sheet, and a value typed
// into the last one is stored.
TEST_P(EntryReachTest, EveryFieldOfALongLedgerCanBeEnteredAndIsStored)
{
    for (const int count : {80, 150}) {
        SCOPED_TRACE(count);
        const QString table = QStringLiteral("L%1").arg(count);
        Fields fields;
        for (int n = 1; n <= count; ++n)
            fields.append({QStringLiteral("栏目%1").arg(n), qint16(n % 4 == 0 ? -1 : -2)});
        fields.last().second = -2;
        makeLedger(table, fields);
        if (HasFatalFailure())
            return;
        Frm_Grid *grid = recordWindow(table);
        QString shownName;
        openOnRow(grid, 2, [&](Frm_EditRecord *window) {
            QSet<QString> expected{QStringLiteral("MC")};
            for (int n = 1; n <= count; ++n)
                expected.insert(QStringLiteral("F%1").arg(n));
            QSet<QString> bound;
            for (const BoundCell &cell : window->editor()->boundCells())
                bound.insert(cell.fieldName);
            EXPECT_EQ(bound, expected) << bound.size() << " of " << expected.size() << " fields have a cell";
            const BoundCell *last = boundCell(window, QStringLiteral("F%1").arg(count));
            ASSERT_TRUE(last);
            const BoundCell *name = boundCell(window, QStringLiteral("MC"));
            ASSERT_TRUE(name);
            shownName = window->editor()->readCellText(name->row, name->col);

            scrollToCell(window, *last);
            if (HasFatalFailure())
                return;
            spread::SheetView *sheet = window->editor()->fpSpd_Edit;
            ASSERT_TRUE(doubleClickCell(sheet, last->col, last->row));
            QWidget *cell = typing(window);
            ASSERT_TRUE(cell && cell != sheet) << "the last field's cell did not open";
            pressKey(cell, Qt::Key_A, Qt::ControlModifier);
            typeKeys(cell, QStringLiteral("末栏已录"));
            pressKey(cell, Qt::Key_Return);
            ASSERT_TRUE(clickWidget(window->QvBut_Update));
            EXPECT_FALSE(window->isVisible()) << "the update closes the window";
        });
        EXPECT_EQ(shownName, QStringLiteral("乙"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT MC FROM %1 WHERE F%2 = '末栏已录'").arg(table).arg(count)).toString(),
                  shownName);
    }
}

// A record typed from the keyboard alone: one Tab goes on to the next field, from a memo as from any cell,
// one Shift+Tab back to the one before, and a memo keeps the line break typed with Enter.
TEST_P(EntryReachTest, TabAndShiftTabLeaveAMemoAsAnyCell)
{
    makeLedger(QStringLiteral("M"), {{QStringLiteral("备注"), -3},
                                     {QStringLiteral("数量"), -1},
                                     {QStringLiteral("说明"), -3},
                                     {QStringLiteral("电话"), -2}});
    Frm_Grid *grid = recordWindow(QStringLiteral("M"));
    openOnRow(grid, 1, [&](Frm_EditRecord *window) {
        spread::SheetView *sheet = window->editor()->fpSpd_Edit;
        const BoundCell *name = boundCell(window, QStringLiteral("MC"));
        ASSERT_TRUE(name);
        ASSERT_TRUE(doubleClickCell(sheet, name->col, name->row));
        pressKey(typing(window), Qt::Key_A, Qt::ControlModifier);
        typeKeys(typing(window), QStringLiteral("丁"));

        ASSERT_TRUE(tabTo(window, QStringLiteral("F1")));
        typeKeys(typing(window), QStringLiteral("第一行"));
        pressKey(typing(window), Qt::Key_Return);
        typeKeys(typing(window), QStringLiteral("第二行"));
        ASSERT_TRUE(tabTo(window, QStringLiteral("F2"))) << "Tab did not leave the memo";
        typeKeys(typing(window), QStringLiteral("5"));
        ASSERT_TRUE(tabTo(window, QStringLiteral("F3")));
        typeKeys(typing(window), QStringLiteral("说明文字"));
        // Back to the amount and on again, past the memo, to the last field.
        ASSERT_TRUE(tabTo(window, QStringLiteral("F2"), true)) << "Shift+Tab did not leave the memo";
        pressKey(typing(window), Qt::Key_A, Qt::ControlModifier);
        typeKeys(typing(window), QStringLiteral("6"));
        ASSERT_TRUE(tabTo(window, QStringLiteral("F3")));
        ASSERT_TRUE(tabTo(window, QStringLiteral("F4"))) << "Tab did not leave the second memo";
        typeKeys(typing(window), QStringLiteral("5550123"));
        pressKey(typing(window), Qt::Key_Return);
        ASSERT_TRUE(clickWidget(window->QvBut_Update));
        EXPECT_FALSE(window->isVisible()) << "the update closes the window";
    });
    ado::RecordsetPtr stored = open("SELECT F1, F2, F3, F4 FROM M WHERE MC = '丁'", ado::adLockReadOnly);
    ASSERT_FALSE(stored->Eof()) << "the record was not stored";
    EXPECT_EQ(stored->Field(0).Value().toString(), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(stored->Field(1).Value().toDouble(), 6.0);
    EXPECT_EQ(stored->Field(2).Value().toString(), QStringLiteral("说明文字"));
    EXPECT_EQ(stored->Field(3).Value().toString(), QStringLiteral("5550123"));
}

// The related sheet below the record: its button hides it, and the window shrinks by the sheet's height
// less the room the button's row keeps; clicked again it shows the sheet whole, the window as high as
// when it opened. The window asks for a fixed tool frame with no minimise or maximise button.
TEST_P(EntryReachTest, TheRelatedSheetHidesAndShowsWithTheWindowFollowing)
{
    relateEntries();
    insertRecords();
    Frm_Grid *grid = recordWindow(QStringLiteral("JZ"));
    openOnRow(grid, 1, [&](Frm_EditRecord *window) {
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_EQ(window->windowType(), Qt::Tool) << "no task-bar button";
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint)
                    && flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the frame is not fixed";

        Frm_EditGrid *editor = window->editor();
        ASSERT_TRUE(editor->subAreaShown());
        ASSERT_FALSE(editor->fpSprSubEdit->isHidden());
        ASSERT_FALSE(window->TabArea->verticalScrollBar()->isVisible());
        const QWidget *page = editor->parentWidget();
        const int opened = window->height();
        const int sheetHeight = editor->fpSprSubEdit->height();
        // The frame goes from the sheet's top + its height + 100 twips to the sheet's top + 300 twips.
        const int shrink = sheetHeight - qRound(200 / 15.0);

        ASSERT_TRUE(clickWidget(editor->QvButShowHide));
        EXPECT_TRUE(editor->fpSprSubEdit->isHidden());
        EXPECT_TRUE(editor->ComSubTable->isHidden());
        EXPECT_NEAR(opened - window->height(), shrink, 2) << "hiding the related sheet left the window as high";
        EXPECT_LE(editor->height(), page->height()) << "the editor is higher than its tab";
        EXPECT_TRUE(shownTabs(window).contains(inWindow(editor->QvButShowHide, editor->QvButShowHide->rect())));

        ASSERT_TRUE(clickWidget(editor->QvButShowHide));
        EXPECT_FALSE(editor->fpSprSubEdit->isHidden());
        EXPECT_FALSE(editor->ComSubTable->isHidden());
        EXPECT_EQ(window->height(), opened);
        EXPECT_LE(editor->height(), page->height()) << "the editor is higher than its tab: its foot is cut off";
        EXPECT_TRUE(shownTabs(window).contains(inWindow(editor->fpSprSubEdit, editor->fpSprSubEdit->rect())))
            << "the related sheet is not shown whole";
        EXPECT_TRUE(inWindow(page, page->rect()).contains(inWindow(editor->Fr2, editor->Fr2->rect())));
    });
}

// Stored with the entry window kept open: the record window behind it shows the stored value at once,
// on the record the entry window stands on, and so does another record window open on the ledger.
TEST_P(EntryReachTest, WhatTheEntryWindowStoresShowsBehindItAtOnce)
{
    insertRecords();
    Frm_Grid *other = openLedger(QStringLiteral("JZ"));
    Frm_Grid *grid = recordWindow(QStringLiteral("JZ"));
    const int count = colOf(grid, "ZS");
    const int row = 2;
    const QString name = grid->fpSpd_Grid->sheet()->text(colOf(grid, "MC"), row);
    const auto shownCount = [&](Frm_Grid *window) {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int r = 1; r <= sheet->maxRows(); ++r)
            if (sheet->text(colOf(window, "MC"), r) == name)
                return sheet->text(colOf(window, "ZS"), r);
        return QStringLiteral("(no row)");
    };
    openOnRow(grid, row, [&](Frm_EditRecord *window) {
        tickQvCheck(window->QvOpt_NotClose);
        typeField(window->editor(), "ZS", "77");
        ASSERT_TRUE(clickWidget(window->QvBut_Update));
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(scalar("SELECT ZS FROM JZ WHERE MC = '" + name + "'").toInt(), 77);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->fpSpd_Grid->sheet()->text(count, row), "77") << "the grid behind the entry window";
        EXPECT_EQ(grid->fpSpd_Grid->activeRow(), row);
        EXPECT_EQ(shownCount(other), "77") << "another window on the ledger";
        EXPECT_EQ(grid->FormConfig()->DataSet->Field("MC").Value().toString(), name)
            << "the entry window still stands on its record";
    });
    EXPECT_EQ(grid->fpSpd_Grid->sheet()->text(count, row), "77");
}

KORVANE_INSTANTIATE_ON_ENGINES(EntryReachTest);

} // namespace
