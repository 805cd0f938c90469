// The record window's columns: the check-box column of the select view, the captions handed to
// the find window, and the lasting rename of a column's caption, on both engines.

#include "FrmGridTestAccess.h"
#include "InputBoxAnswer.h"
#include "RecordWindowClicks.h"
#include "RecordWindowMessagesTest.h"
#include "RecordingUser.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace {

// The find/replace window: records what the record window hands it.
class ReplaceWordStandIn : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Q_INVOKABLE puts the method into the meta-object, so it can be called by name on a window
    // known only as a QWidget. The name and both QVariant parameters are part of that contract.
    Q_INVOKABLE void SetShowMode(const QVariant &mode, const QVariant &captions)
    {
        shownMode = mode.toInt();
        shownCaptions = captions.toStringList();
    }
    // Static, because the window registry creates the instance and the test holds no pointer to
    // it. The values last until the next call overwrites them.
    static inline int shownMode = 0;
    static inline QStringList shownCaptions;
};

class GridColumnsTest : public RecordWindowMessagesTest
{
protected:
    // The header texts and bound fields of the grid's columns.
    static QStringList columns(Frm_Grid *window)
    {
        // Sheet columns count from 1 and row 0 holds the captions. Each entry reads
        // "caption|field", so a column bound to no field ends in a bare "|".
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        QStringList list;
        for (int col = 1; col <= sheet->maxCols(); ++col)
            list << sheet->text(col, 0) + "|" + sheet->colDataField(col);
        return list;
    }

    // Reads the caption from the database table itself, where catalogueCaption reads the copy in
    // memory. A rename has to reach both, so the tests compare them separately.
    QString storedCaption(const QString &field)
    {
        return scalar("SELECT SysFiledViewName FROM TSysFields WHERE Tablename = 'USE1' AND SysFiledName = '" + field
                      + "'")
            .toString();
    }

    // Looks only at the loaded catalogue: an UPDATE sent straight to TSysFields does not show here
    // until reloadCatalogues runs.
    static QString catalogueCaption(const QString &field)
    {
        return gDBBase->UserTable->Item("USE1")->Fields_().Item(field)->cViewName_str();
    }

    void TearDown() override
    {
        // rename() leaves gCurrUser pointing at m_supervisor, a member of this fixture. It is set
        // back here so that the global does not outlive the object it points to.
        gCurrUser = &user;
        RecordWindowMessagesTest::TearDown();
    }

    // Renames the caption of the column as the supervisor does: a click on the column's first cell,
    // a right click there and "修改栏目名称" in the menu, the prompt answered with `answer`
    // (cancelled when null).
    InputBoxShown rename(Frm_Grid *window, int col, const QString &answer)
    {
        gCurrUser = &m_supervisor;
        RecordWindowClicks::showWithBars(window);
        InputBoxShown shown;
        clickCell(window->fpSpd_Grid, col, 1);
        clickCell(window->fpSpd_Grid, col, 1, Qt::RightButton);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // ADD_FAILURE with a return stands in for ASSERT here, because GoogleTest's fatal
        // assertions need a function that returns void.
        if (!menu) {
            ADD_FAILURE() << "no menu came up on the right click";
            return shown;
        }
        // The answer is arranged before the menu item is chosen, because the prompt comes up
        // during that choice. `shown` is filled through the pointer by the time chooseMenuItem
        // returns.
        answerInputBox(answer, &shown);
        chooseMenuItem(menu, "修改栏目名称");
        return shown;
    }

private:
    RecordingUser m_supervisor{true, 9};
};

TEST_P(GridColumnsTest, TheSelectColumnComesAndGoesAgain)
{
    // The run with no rows shows that the column is added and removed on an empty grid too; the
    // check-box loop below then has nothing to visit.
    for (int rows : {3, 0}) {
        SCOPED_TRACE(rows);
        exec("DELETE FROM USE1");
        insertRows(rows);
        Frm_Grid *window = openLedger();
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const QStringList before = columns(window);
        ASSERT_FALSE(before.isEmpty());

        window->SpreadAddSelCol();
        EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeSelect);
        // Dropping the first entry must give the old list back: the select column goes in front
        // and the others move right by one, with caption, field and order kept.
        EXPECT_EQ(columns(window).mid(1), before);
        EXPECT_EQ(sheet->colDataField(1), "");
        EXPECT_EQ(sheet->colWidth(1), 2);
        for (int row = 1; row <= rows; ++row)
            EXPECT_EQ(sheet->cellType(1, row), spread::CellType::CheckBox) << row;

        // The same call works as a switch: made in select mode, it takes the column out again and
        // returns to browsing.
        window->SpreadAddSelCol();
        EXPECT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeBrowse);
        EXPECT_EQ(columns(window), before);
    }
}

TEST_P(GridColumnsTest, TheFindWindowGetsTheShownColumnsCaptions)
{
    WindowRegistry::Register("Frm_ReplaceWord", [](QWidget *parent) { return new ReplaceWordStandIn(parent); });
    insertRows(2);
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        Frm_Grid *window = openLedger("USE1", readOnly);
        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        // One column is hidden before the expected list is built, so a window that handed over all
        // its columns would fail the comparison.
        sheet->setColHidden(colOf(window, "SL"), true);
        QStringList shown;
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            if (!sheet->isColHidden(col))
                shown << sheet->text(col, 0);
        }

        RecordWindowClicks::runCommand(window, 56);

        EXPECT_EQ(ReplaceWordStandIn::shownMode, readOnly ? 3 : 1);
        EXPECT_EQ(ReplaceWordStandIn::shownCaptions, shown);
        // The expected list comes from the same sheet as the result, so these two fixed captions
        // make sure that the hiding took effect and that the list is not empty.
        EXPECT_FALSE(shown.contains("数量"));
        EXPECT_TRUE(shown.contains("名称"));

        sheet->setMaxCols(0);
        EXPECT_EQ(FrmGridTestAccess::visibleColumnCaptions(window), QStringList());
    }
}

TEST_P(GridColumnsTest, ARenameIsStoredAndShownOnlyWhenGivenForABoundColumn)
{
    insertRows(2);
    const struct
    {
        const char *name;
        QString answer; // null: cancelled
        bool bound;
        bool renamed;
    } cases[] = {
        {"new caption", "品名", true, true},
        {"the same caption", "名称", true, true},
        {"cancelled", QString(), true, false},
        {"unbound column", "品名", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases leave their own caption behind, so each one starts afresh. The reload has
        // to stand between the two updates: the catalogue then holds 名称 while the table holds 旧,
        // and a write to either can be told apart.
        exec("UPDATE TSysFields SET SysFiledViewName = '名称' WHERE Tablename = 'USE1' AND SysFiledName = 'MC'");
        reloadCatalogues();
        // A stored caption that differs from the catalogue's shows that the same caption is
        // written again.
        exec("UPDATE TSysFields SET SysFiledViewName = '旧' WHERE Tablename = 'USE1' AND SysFiledName = 'MC'");
        messages->notices.clear();
        Frm_Grid *window = openLedger();
        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        int col = colOf(window, "MC");
        if (!c.bound) {
            // A column appended past the last one has a caption but no bound field, so the rename
            // finds nothing to store it under, even though the prompt is answered.
            sheet->setMaxCols(sheet->maxCols() + 1);
            col = sheet->maxCols();
            sheet->setText(col, 0, "合计");
        }
        const QString header = sheet->text(col, 0);

        const InputBoxShown shown = rename(window, col, c.answer);

        ASSERT_TRUE(shown.up);
        EXPECT_EQ(shown.prompt, "请输入新的栏目名称：");
        EXPECT_EQ(shown.title, "修改栏目名称");
        EXPECT_EQ(shown.preset, header);
        if (c.renamed) {
            EXPECT_EQ(sheet->text(col, 0), c.answer);
            EXPECT_EQ(storedCaption("MC"), c.answer);
            EXPECT_EQ(catalogueCaption("MC"), c.answer);
            EXPECT_EQ(messages->noticeLines(), QStringList{"2|栏目名称【" + c.answer + "】，已经保存！"});
        } else {
            EXPECT_EQ(sheet->text(col, 0), header);
            // Without a rename the two places keep their different values, which shows that
            // neither was written from the other.
            EXPECT_EQ(storedCaption("MC"), "旧");
            EXPECT_EQ(catalogueCaption("MC"), "名称");
            EXPECT_EQ(messages->noticeLines(), QStringList());
        }
    }
}

TEST_P(GridColumnsTest, ARefusedWriteLeavesTheHeaderAndTheCatalogue)
{
    insertRows(2);
    Frm_Grid *window = openLedger();
    const int col = colOf(window, "MC");
    // The table goes only after the window is open and the column found, so the store is the step
    // that fails.
    exec("DROP TABLE TSysFields");

    rename(window, col, "品名");

    EXPECT_EQ(window->fpSpd_Grid->sheet()->text(col, 0), "名称");
    EXPECT_EQ(catalogueCaption("MC"), "名称");
    // Other notices may come up because of the failed write; only the one that reports the caption
    // as saved must be missing.
    for (const auto &notice : messages->notices)
        EXPECT_FALSE(notice.text.startsWith("栏目名称【")) << notice.text.toStdString();
    // The window's own field keeps what it was given.
    const std::shared_ptr<TField> field = window->FormConfig()->SelTable->Fields_().Item("MC");
    EXPECT_EQ(field->cViewName_str(), "品名");
    EXPECT_EQ(field->Field_State(), 12);
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(GridColumnsTest);

#include "GridColumnsTest.moc"
