// A batch change as a person makes it in the whole program: the sales ledger opened from the start
// page, a button "批量修改" given to its window in the command editor, the batch pane opened with it,
// values typed straight into the pane's value cells, "修改", then "保存修改"; the grid shows the changed
// records after each step and the database holds them after the save, which says it was written.

#include "SalesLedger.h"

#include "platform/xtp/DockingPaneManager.h"
#include "platform/xtp/PopupControl.h"
#include "records/batch/Frm_EditRows.h"
#include "shell/Main_bas.h"

namespace {

// The columns the checks compare, as "产品|数量".
const QStringList kShownColumns = {QStringLiteral("产品"), QStringLiteral("数量")};

class BatchChangeRoadTest : public SalesRoadTest
{
protected:
    // "产品|数量" of each stored row, sorted, read on a connection of the test.
    QStringList storedRows(const QString &table)
    {
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QMap<QString, QString> f = sales::fieldNames(*reader, table);
        QStringList rows;
        for (ado::RecordsetPtr rs = reader->Execute(QStringLiteral("SELECT %1, %2 FROM %3")
                                                        .arg(f.value(QStringLiteral("产品")),
                                                             f.value(QStringLiteral("数量")), table));
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + QLatin1Char('|') + rs->Field(1).Value().toString();
        reader->Close();
        rows.sort();
        return rows;
    }

    // The value cell of the field captioned so, in the batch sheet: (column, row), (0, 0) when none.
    static std::pair<int, int> valueCell(Frm_EditRows *edit, const QString &caption)
    {
        const spread::SheetModel &sheet = *edit->fpSpdView->sheet();
        for (int row = 2; row <= sheet.maxRows(); ++row)
            for (int col = 1; col < sheet.maxCols(); ++col)
                if (sheet.text(col, row) == caption + QLatin1Char('='))
                    return {col + 1, row};
        return {0, 0};
    }

    static void typeValue(Frm_EditRows *edit, const QString &caption, const QString &text)
    {
        const auto [col, row] = valueCell(edit, caption);
        ASSERT_GT(col, 0) << caption.toStdString();
        ASSERT_TRUE(typeIntoCell(edit->fpSpdView, row - 1, col - 1, text));
    }
};

TEST_P(BatchChangeRoadTest, TypedValuesChangeTheRecordsAndTheGridShowsWhatWasSaved)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(QStringLiteral("销售"), 4, &table);
    ASSERT_TRUE(main);
    Frm_Grid *window = openFromStartPage(main, QStringLiteral("销售"));
    ASSERT_TRUE(window);
    const QStringList before = {QStringLiteral("螺丝|1"), QStringLiteral("螺丝|2"), QStringLiteral("螺丝|3"),
                                QStringLiteral("螺母|4")};
    ASSERT_EQ(storedRows(table), before);
    ASSERT_EQ(gridRows(window, kShownColumns), before);

    makeButtons(window, {{QStringLiteral("批量改"), QStringLiteral("批量修改")}});
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, QStringLiteral("批量改")));
    QCoreApplication::processEvents();
    xtp::DockingPane *pane = main->DocPaneMG()->FindPane(MDIMain::BatchChangePane);
    ASSERT_TRUE(pane);
    auto *edit = qobject_cast<Frm_EditRows *>(pane->AttachedWindow());
    ASSERT_TRUE(edit && edit->isVisible());

    typeValue(edit, QStringLiteral("产品"), QStringLiteral("垫圈 M8"));
    typeValue(edit, QStringLiteral("数量"), QStringLiteral("40"));
    clickWidget(edit->QvBut_OK);
    const QStringList changed(4, QStringLiteral("垫圈 M8|40"));
    EXPECT_EQ(gridRows(window, kShownColumns), changed);
    EXPECT_EQ(storedRows(table), before);

    clickWidget(edit->QvBut_DBSave);
    EXPECT_EQ(storedRows(table), changed);
    EXPECT_EQ(gridRows(window, kShownColumns), changed);
    xtp::PopupControl *notice = Main_bas::PopupNotice(0);
    ASSERT_TRUE(notice);
    auto *text = notice->findChild<xtp::PopupItem *>(QStringLiteral("NoticeText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("保存成功！"));
    shot(main, QStringLiteral("BatchChangeRoad-saved"));
    Main_bas::ClosePopupNotice();
}

KORVANE_INSTANTIATE_ON_ENGINES(BatchChangeRoadTest);

} // namespace
