// Keys typed into the embedded editor's cells of a record entry window made by name: Alt+A, the update
// button's access key, only moves the focus to that button; on both engines.

#include "RecordEntryTest.h"

#include "controls/QvButton.h"
#include "records/editor/CellEditorKeys.h"
#include "records/entry/Frm_EditRecord.h"
#include "widgets/WindowRegistry.h"

#include <QSignalSpy>
#include <QTest>

class EntryKeysTest : public RecordEntryTest
{
};

TEST_P(EntryKeysTest, AltAInACellFocusesTheUpdateButtonWithoutPressingIt)
{
    insertRecords();
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    const struct
    {
        const char *name;
        qint32 state;
        bool hidden;
        bool focused; // else the focus stays in the cell, and nothing is told or logged
    } cases[] = {
        {"change", 6, false, true},
        {"view: the button disabled", 0, false, false},
        {"the button hidden", 6, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysErrlog");
        std::unique_ptr<QWidget> made(WindowRegistry::Create("Frm_EditRecord"));
        auto *window = qobject_cast<Frm_EditRecord *>(made.get());
        ASSERT_TRUE(window);
        window->SetTable(ledgerConfig(), c.state);
        window->QvBut_Update->setVisible(!c.hidden);
        QSignalSpy pressed(window->QvBut_Update, &QvButton::Click);
        cell_keys::activate(window);
        SheetRecordEditor *editor = window->editor();
        const auto [col, row] = cellOf(editor, "MC");
        const QPointer<QWidget> cell = cell_keys::enterCell(editor->fpSpd_Edit, col, row);
        ASSERT_TRUE(cell);
        QTest::keyClicks(cell, "x");
        editor->ShowEditIng = true;

        // Alt held: A pressed and released.
        QTest::keyPress(cell, Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(pressed.count(), 0) << "the update button was pressed";
        ASSERT_TRUE(cell);
        QTest::simulateEvent(cell, false, Qt::Key_A, Qt::AltModifier, QStringLiteral("a"), false);
        EXPECT_FALSE(editor->ShowEditIng) << "the key-up ran through";
        QTest::simulateEvent(cell, false, Qt::Key_Alt, Qt::NoModifier, QString(), false);

        EXPECT_EQ(pressed.count(), 0);
        EXPECT_TRUE(window->isVisible()) << "nothing was saved and closed";
        EXPECT_EQ(QApplication::focusWidget() == window->QvBut_Update, c.focused);
        const QString typed = cell && cell->property("text").isValid() ? cell->property("text").toString()
                                                                        : editor->readCellText(row, col);
        EXPECT_FALSE(typed.endsWith('a')) << "Alt+A types nothing";
        // A button he may not press is no error: no "Err Number" box, no entry in the error log.
        EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = 'in [Frm_EditGrid:fpSpd_Edit_KeyUp]'")
                      .toInt(),
                  0);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(EntryKeysTest);
