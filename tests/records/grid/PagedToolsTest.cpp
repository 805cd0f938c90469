// The record window's tools on a ledger of more rows than one page: the header sort, find and
// replace, the export and the print act on every row the caption counts, or say first that they
// cover the page shown; and the rows keep their order when one of them is saved. On both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RecordWindowMessagesTest.h"

#include "controls/QvButton.h"
#include "ledger/TFields.h"
#include "rights/CUser_cls.h"
#include "ledger/TTable_Cls.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/msgbox/MessageBoxService.h"
#include "records/dialogs/Frm_ReplaceWord.h"
#include "support/ModalAnswer.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

using CommonDialogs::FileChoice;
using CommonDialogs::SaveFileRequest;

constexpr int kPage = 10;
constexpr int kRows = 25; // pages of keys 25..16, 15..6 and 5..1

class PagedToolsTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        user.AddSelfRightByControlKey("USE1", 2);
        WindowRegistry::Register("Frm_ReplaceWord", [](QWidget *parent) { return new Frm_ReplaceWord(parent); });
        // Quantities that do not follow the keys: row n holds (7n mod 25) + 1, so the largest, 25,
        // is row 7 on the second page and the smallest, 1, row 25 on the first.
        insertRows(kRows);
        exec("UPDATE USE1 SET SL = ((ID_XH * 7) % 25) + 1");
        m_previousChooser = CommonDialogs::setSaveFileChooser([this](const SaveFileRequest &) { return fileAnswer; });
    }
    void TearDown() override
    {
        CommonDialogs::setSaveFileChooser(m_previousChooser);
        RecordWindowMessagesTest::TearDown();
    }

    // The ledger's window, shown, paged at ten rows, with its count arrived.
    Frm_Grid *openPaged()
    {
        Frm_Grid *window = newLedgerWindow();
        FrmGridTestAccess::pageSize(window) = kPage;
        RecordWindowClicks::showGrid(window);
        activate(window);
        window->waitForCount();
        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet->maxCols(); ++col)
            sheet->setColHidden(col, false);
        return window;
    }

    static QList<int> column(Frm_Grid *window, const QString &field)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const int col = colOf(window, field);
        QList<int> values;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            values << int(sheet->text(col, row).toDouble());
        return values;
    }

    // The quantities the ledger holds, ordered as given, rows from..from + count - 1 of that order.
    QList<int> storedQuantities(const QString &order, int from, int count)
    {
        QList<int> values;
        ado::RecordsetPtr rs = open("SELECT SL FROM USE1 ORDER BY " + order, ado::adLockReadOnly);
        for (int n = 1; !rs->Eof() && n < from + count; ++n, rs->MoveNext()) {
            if (n >= from)
                values << int(rs->Field(0).Value().toDouble());
        }
        return values;
    }

    static void rightClickHeader(Frm_Grid *window, const QString &field)
    {
        ASSERT_TRUE(RecordWindowClicks::clickGridCell(window, colOf(window, field), 0, Qt::RightButton));
    }

    static void clickPage(Frm_Grid *window, int page)
    {
        ASSERT_LT(page, window->Lab_PageNumber.size());
        ASSERT_TRUE(clickWidget(window->Lab_PageNumber.at(page)));
        window->waitForCount();
    }

    static Frm_ReplaceWord *replaceDialog(Frm_Grid *window)
    {
        if (!RecordWindowClicks::runCommand(window, 56))
            return nullptr;
        if (auto *d = window->findChild<Frm_ReplaceWord *>())
            return d;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<Frm_ReplaceWord *>(top))
                return found;
        return nullptr;
    }

    QString storedName(int key)
    {
        return scalar(QStringLiteral("SELECT MC FROM USE1 WHERE ID_XH = %1").arg(key)).toString();
    }

    FileChoice fileAnswer;

private:
    CommonDialogs::SaveFileChooser m_previousChooser;
};

// A right click on a header reads the ledger again in that order from its first page; the page
// labels and the other pages follow the order, and the next click turns the direction.
TEST_P(PagedToolsTest, AHeaderSortOrdersEveryPage)
{
    Frm_Grid *window = openPaged();
    clickPage(window, 2);
    const struct
    {
        const char *step;
        std::function<void()> act;
        QString order;
        int firstRow;
        int page;
    } steps[] = {
        {"ascending", [&] { rightClickHeader(window, "SL"); }, "SL ASC", 1, 1},
        {"descending", [&] { rightClickHeader(window, "SL"); }, "SL DESC", 1, 1},
        {"its last page", [&] { clickPage(window, 3); }, "SL DESC", 21, 3},
        {"its middle page", [&] { clickPage(window, 2); }, "SL DESC", 11, 2},
        {"another header", [&] { rightClickHeader(window, "MC"); }, "MC ASC, ID_XH DESC", 1, 1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        window->waitForCount();
        EXPECT_EQ(column(window, "SL"), storedQuantities(s.order, s.firstRow, kPage));
        EXPECT_EQ(window->CurrentPage(), s.page);
        EXPECT_EQ(window->QvCopt->text(), QStringLiteral("物品[25] 第%1页 ").arg(s.page));
        EXPECT_EQ(window->Lab_PageNumber.size(), 4);
    }
    EXPECT_EQ(column(window, "SL").size(), kPage);
}

// Find and replace go on past the page shown to the page holding the next match and back round,
// and write the replacement to the ledger there.
TEST_P(PagedToolsTest, FindAndReplaceReachEveryPage)
{
    exec("UPDATE USE1 SET MC = '远处71819' WHERE ID_XH = 2");  // page 3, row 4
    exec("UPDATE USE1 SET MC = '开头71819' WHERE ID_XH = 22"); // page 1, row 4
    Frm_Grid *window = openPaged();
    Frm_ReplaceWord *d = replaceDialog(window);
    ASSERT_TRUE(d);
    const int mc = colOf(window, "MC");
    window->fpSpd_Grid->setActiveCell(mc, 5); // past the match of page 1
    typeInto(d->CombText, "71819");

    const struct
    {
        const char *step;
        int page;
        int row;
    } finds[] = {
        {"on to the last page", 3, 4},
        {"round to the first page", 1, 4},
        {"on again", 3, 4},
    };
    for (const auto &f : finds) {
        SCOPED_TRACE(f.step);
        ASSERT_TRUE(clickWidget(d->QvButFind));
        EXPECT_EQ(window->CurrentPage(), f.page);
        EXPECT_EQ(window->fpSpd_Grid->activeRow(), f.row);
        EXPECT_EQ(window->fpSpd_Grid->activeCol(), mc);
    }
    EXPECT_TRUE(messages->tips.isEmpty());

    tickCheckBox(d->QvChkReplace);
    typeInto(d->CombValue, "换了");
    ASSERT_TRUE(clickWidget(d->QvButReplace));
    EXPECT_EQ(storedName(2), "远处换了");
    EXPECT_EQ(storedName(22), "开头71819");

    // Every other match, wherever its page: "名称1" is in rows 1 and 10..19 of pages 1, 2 and 3.
    typeInto(d->CombText, "名称1");
    typeInto(d->CombValue, "N1");
    ASSERT_TRUE(clickWidget(d->QvButAllReplace));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USE1 WHERE MC LIKE 'N1%'").toInt(), 11);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USE1 WHERE MC LIKE '%名称1%'").toInt(), 0);

    // Nothing anywhere: the page shown stays, and the dialog says so.
    const int page = window->CurrentPage();
    typeInto(d->CombText, "没有的字");
    ASSERT_TRUE(clickWidget(d->QvButFind));
    EXPECT_EQ(window->CurrentPage(), page);
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.first().text, "没有找到匹配的文字．");
    clickWidget(d->QvButClose);
}

// Find reaches the rows the person may see on every page, and no others.
TEST_P(PagedToolsTest, FindStaysWithinThePersonsRows)
{
    exec("UPDATE USE1 SET MC = '看得见' WHERE ID_XH = 1"); // quantity 8: seen, on the last page
    exec("UPDATE USE1 SET MC = '看不见' WHERE ID_XH = 7"); // quantity 25: not his
    grantThroughPost("", "SL <= 20");
    CUser_cls restricted;
    restricted.uName = "tester";
    gCurrUser = &restricted;
    const auto back = qScopeGuard([this] { gCurrUser = &user; });
    Frm_Grid *window = openPaged();
    ASSERT_EQ(window->QvCopt->text(), "物品[20] 第1页 ");
    Frm_ReplaceWord *d = replaceDialog(window);
    ASSERT_TRUE(d);
    const struct
    {
        const char *word;
        int page;
        bool found;
    } finds[] = {
        {"看不见", 1, false},
        {"看得见", 2, true},
    };
    for (const auto &f : finds) {
        SCOPED_TRACE(f.word);
        messages->tips.clear();
        typeInto(d->CombText, QString::fromUtf8(f.word));
        ASSERT_TRUE(clickWidget(d->QvButFind));
        EXPECT_EQ(window->CurrentPage(), f.page);
        EXPECT_EQ(messages->tips.isEmpty(), f.found);
        spread::SheetView *grid = window->fpSpd_Grid;
        if (f.found)
            EXPECT_EQ(grid->sheet()->text(grid->activeCol(), grid->activeRow()), QString::fromUtf8(f.word));
    }
    clickWidget(d->QvButClose);
}

// The Excel export writes every row the caption counts; the grid's own kinds and the print, which
// work on the page shown, say so first and stop when the person cancels.
TEST_P(PagedToolsTest, ExportHoldsEveryRowOrTellsThePersonFirst)
{
    Frm_Grid *window = openPaged();
    QTemporaryDir folder;
    // The text export's log goes to the current folder.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    const QString pageNote = "只导出当前页的10条记录，共25条";

    const QString workbook = folder.filePath("all.xlsx");
    fileAnswer = FileChoice{workbook, 1};
    MessageBoxService::queueAnswer(MessageBoxService::IdNo); // not opening the file
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 58));
    excel::WorkbookReader reader;
    excel::SheetData sheet;
    ASSERT_TRUE(reader.open(workbook)) << reader.errorString().toStdString();
    ASSERT_TRUE(reader.readSheet(0, &sheet));
    ASSERT_EQ(sheet.rowCount(), kRows + 1);
    const int count = int(sheet.rows.at(0).indexOf(QVariant("数量")));
    ASSERT_GE(count, 0);
    QList<int> written;
    for (int row = 1; row <= kRows; ++row)
        written << int(sheet.value(row, count).toDouble());
    EXPECT_EQ(written, storedQuantities("ID_XH DESC", 1, kRows));
    EXPECT_EQ(prompts().size(), 1) << "only the offer to open the file";
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), kPage) << "the grid keeps its page";

    const struct
    {
        const char *name;
        int filter;
        int answer;
        bool written;
    } kinds[] = {
        {"page.htm", 2, MessageBoxService::IdCancel, false},
        {"page.txt", 3, MessageBoxService::IdOk, true},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.name);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(k.answer);
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        fileAnswer = FileChoice{folder.filePath(k.name), k.filter};
        ASSERT_TRUE(RecordWindowClicks::runCommand(window, 58));
        ASSERT_FALSE(prompts().isEmpty());
        EXPECT_EQ(prompts().first(), pageNote);
        EXPECT_EQ(QFile::exists(folder.filePath(k.name)), k.written);
    }

    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 59));
    EXPECT_EQ(prompts(), QStringList{"只打印当前页的10条记录，共25条"});
    EXPECT_EQ(FrmGridTestAccess::printCount(window), 0) << "no preview after the cancel";

    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    int previews = 0;
    answerModal<Frm_GridPrint>([&](Frm_GridPrint *p) {
        ++previews;
        for (QvButton *button : p->QvBut_Option) {
            if (button->property("Tag").toString() == "107") // 关闭
                clickWidget(button);
        }
    });
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 59));
    EXPECT_EQ(previews, 1);
}

// A ledger whose key is named as the designer names keys: its window orders by the first column
// after the key. With that column alike in every row, the rows keep their order when one of them is
// saved and the rows are read again, although a server returns the changed row last unless the
// read orders it.
TEST_P(PagedToolsTest, ASavedRowKeepsItsPlace)
{
    auto ledger = std::make_shared<TTable_Cls>();
    ledger->TableName_str = "USE2";
    ledger->setTableCaption("往来");
    ledger->TableType_int = 2;
    ledger->TableState_ = 5;
    ledger->Fields_().Add("XH1", "序号", -6, 0, true, QString(), false, false, false, false, QString(), 5, QString(),
                          "USE2");
    for (const char *field : {"MC", "BZ"})
        ledger->Fields_().Add(field, field, -2, 0, false, QString(), false, true, false, false, QString(), 5,
                              QString(), "USE2");
    ASSERT_TRUE(ledger->SaveFieldsToDB());
    reloadCatalogues();
    user.AddSelfRightByControlKey("USE2", 2);
    exec("INSERT INTO USE2 (MC, BZ) VALUES ('同名', 'a1'), ('同名', 'a2'), ('同名', 'a3'), ('同名', 'a4')");

    Frm_Grid *window = newLedgerWindow("USE2", false, "台帐,USE2");
    RecordWindowClicks::showGrid(window);
    activate(window);
    window->waitForCount();
    const auto notes = [window] {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        QStringList shown;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            shown << sheet->text(colOf(window, "BZ"), row);
        return shown;
    };
    ASSERT_EQ(notes(), QStringList({"a1", "a2", "a3", "a4"}));

    Frm_ReplaceWord *d = replaceDialog(window);
    ASSERT_TRUE(d);
    tickCheckBox(d->QvChkReplace);
    const struct
    {
        const char *word;
        const char *replacement;
        QStringList shown;
    } saves[] = {
        {"a2", "b2", {"a1", "b2", "a3", "a4"}},
        {"a1", "b1", {"b1", "b2", "a3", "a4"}},
    };
    for (const auto &save : saves) {
        SCOPED_TRACE(save.word);
        window->fpSpd_Grid->setActiveCell(1, 1);
        typeInto(d->CombText, save.word);
        typeInto(d->CombValue, save.replacement);
        ASSERT_TRUE(clickWidget(d->QvButReplace));
        ASSERT_TRUE(RecordWindowClicks::runCommand(window, 53)); // 刷新
        window->waitForCount();
        EXPECT_EQ(notes(), save.shown);
    }
    clickWidget(d->QvButClose);
}

KORVANE_INSTANTIATE_ON_ENGINES(PagedToolsTest);

} // namespace
