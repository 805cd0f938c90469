// A new user's road with the records of a ledger, in one run of the program from its first start and
// then in the next run on the same database: the wizard makes the ledger, its icon on the start page
// opens it, records are added, changed and deleted in the grid and in the entry form, what cannot be
// stored is refused with a word, an unsaved change is asked about; after the restart every value,
// date, column and count is as it was entered. Every step is a person's input on the visible control.

#include "ProgramRoad.h"

#include "records/entry/Frm_EditRecord.h"

namespace {

using road::Column;

const QList<Column> kColumns = {{QStringLiteral("名称"), -2}, {QStringLiteral("电话"), -2},
                                {QStringLiteral("金额"), -1}, {QStringLiteral("日期"), -5}};

class RecordRoadTest : public ProgramRoadTest
{
protected:
    // The rows of the ledger, "名称|电话|金额|日期" each, in key order, read on a connection of the test.
    QStringList storedRows(const QString &table)
    {
        QStringList rows;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute("SELECT MC, DH, JE, RQ FROM " + table + " ORDER BY XH");
             !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < 4; ++i) {
                const QVariant v = rs->Field(i).Value();
                if (v.isNull())
                    values << QStringLiteral("-");
                else if (i == 2)
                    values << QString::number(v.toDouble());
                else if (i == 3)
                    values << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
                else
                    values << v.toString();
            }
            rows << values.join(QLatin1Char('|'));
        }
        reader->Close();
        return rows;
    }
};

TEST_P(RecordRoadTest, ANewLedgerIsWorkedOnInTheRunThatMadeItAndAfterARestart)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    MDIMain *main = startProgram(true);
    ASSERT_TRUE(main);
    const QString table = makeLedger(main, QStringLiteral("客户"), kColumns);
    ASSERT_FALSE(table.isEmpty());
    Frm_Grid *window = openFromStartPage(main, QStringLiteral("客户"));
    ASSERT_TRUE(window);
    const QStringList firstRun = headers(window);
    for (const Column &column : kColumns)
        EXPECT_TRUE(firstRun.contains(column.caption)) << firstRun.join(",").toStdString();

    // The buttons the designer gives the window: 保存 and 增加行.
    makeButtons(window, {{QStringLiteral("保存"), QStringLiteral("保存")}, {QStringLiteral("增加行"), QStringLiteral("增加行")}});
    ASSERT_TRUE(RecordWindowClicks::barButton(window, QStringLiteral("增加行")));

    // Three records typed into the grid, the dates in three ways of writing them.
    const QStringList dates = {QStringLiteral("2026-01-15"), QStringLiteral("2026/2/3 09:30"), QStringLiteral("20260301")};
    for (int n = 0; n < 3; ++n) {
        RecordWindowClicks::clickBarButton(window, QStringLiteral("增加行"));
        const int row = window->fpSpd_Grid->activeRow();
        typeCell(window, row, QStringLiteral("名称"), QStringLiteral("客户%1").arg(n + 1));
        typeCell(window, row, QStringLiteral("电话"), QStringLiteral("555-000%1").arg(n + 1));
        typeCell(window, row, QStringLiteral("金额"), QString::number(100 * (n + 1) + 0.5));
        typeCell(window, row, QStringLiteral("日期"), dates.at(n));
    }
    // Text in 金额 is refused with the column's message, and nothing of it is stored.
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    typeCell(window, window->fpSpd_Grid->activeRow(), QStringLiteral("金额"), QStringLiteral("x1y"));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("栏目[金额]必须输入数字格式:[0-9],如 1234")});
    pressKey(QApplication::focusWidget(), Qt::Key_Escape);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    RecordWindowClicks::clickBarButton(window, QStringLiteral("保存"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("是否确定保存修改?")});
    const QStringList typed = {QStringLiteral("客户1|555-0001|100.5|2026-01-15 00:00"),
                               QStringLiteral("客户2|555-0002|200.5|2026-02-03 09:30"),
                               QStringLiteral("客户3|555-0003|300.5|2026-03-01 00:00")};
    EXPECT_EQ(storedRows(table), typed);
    EXPECT_EQ(window->QvCopt->text(), QStringLiteral("客户[3]"));
    shot(main, QStringLiteral("RecordRoad-saved"));

    // The column chooser and the colour rule list the ledger's columns in the run that made it.
    answerModalWhenShown<QDialog>([](QDialog *colours) {
        auto *fields = colours->findChild<QComboBox *>(QStringLiteral("ImgBox_Fields"));
        EXPECT_TRUE(fields && fields->findText(QStringLiteral("金额")) >= 0)
            << (fields ? fields->count() : -1);
        pressKey(colours, Qt::Key_Escape);
    });
    RecordWindowClicks::runCommand(window, 137);
    RecordWindowClicks::runCommand(window, 54);
    QCoreApplication::processEvents();
    if (auto *chooser = qobject_cast<QDialog *>(QApplication::activeWindow());
        chooser && chooser->objectName() == QStringLiteral("Frm_ShowHidtField")) {
        auto *available = chooser->findChild<QTreeWidget *>(QStringLiteral("TrResource"));
        auto *shown = chooser->findChild<QTreeWidget *>(QStringLiteral("TrView"));
        int listed = 0;
        for (QTreeWidget *tree : {available, shown}) {
            for (QTreeWidgetItemIterator it(tree); tree && *it; ++it)
                listed += (*it)->text(0).contains(QStringLiteral("金额")) ? 1 : 0;
        }
        EXPECT_GE(listed, 1) << "选择栏目 lists no column";
        pressKey(chooser, Qt::Key_Escape);
    } else {
        ADD_FAILURE() << "no column chooser";
    }

    // 修改 on the second record, then 删除 of it: asked, then gone.
    RecordWindowClicks::clickGridCell(window, columnOf(window, QStringLiteral("名称")), 2);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    RecordWindowClicks::clickBarButton(window, QStringLiteral("删除 "));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts().size(), 1) << prompts().join(" / ").toStdString();
    EXPECT_EQ(storedRows(table), QStringList({typed.at(0), typed.at(2)}));
    EXPECT_EQ(window->QvCopt->text(), QStringLiteral("客户[2]"));
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 2);
    shot(main, QStringLiteral("RecordRoad-deleted"));

    // A record through the entry form (增加): stored with what was typed, shown in the window at
    // once; a second one typed and then closed without saving is asked about and, answered 否,
    // leaves nothing.
    answerModalWhenShown<Frm_EditRecord>([](Frm_EditRecord *form) {
        using RecordWindowButtons::typeIntoField;
        typeIntoField(form->editor(), QStringLiteral("MC"), QStringLiteral("客户4"));
        typeIntoField(form->editor(), QStringLiteral("DH"), QStringLiteral("555-0004"));
        typeIntoField(form->editor(), QStringLiteral("JE"), QStringLiteral("400.5"));
        typeIntoField(form->editor(), QStringLiteral("RQ"), QStringLiteral("2026.04.05 08:00"));
        clickWidget(form->QvBut_Update);
        if (form->isVisible())
            clickWidget(form->QvBut_close);
    });
    MessageBoxService::clear();
    RecordWindowClicks::clickBarButton(window, QStringLiteral("增加(&A)"));
    QCoreApplication::processEvents();
    const QString viaForm = QStringLiteral("客户4|555-0004|400.5|2026-04-05 08:00");
    EXPECT_EQ(storedRows(table), QStringList({typed.at(0), typed.at(2), viaForm}));
    EXPECT_EQ(window->QvCopt->text(), QStringLiteral("客户[3]"));
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 3);
    answerModalWhenShown<Frm_EditRecord>([](Frm_EditRecord *form) {
        RecordWindowButtons::typeIntoField(form->editor(), QStringLiteral("MC"), QStringLiteral("客户5"));
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        clickWidget(form->QvBut_close);
    });
    RecordWindowClicks::clickBarButton(window, QStringLiteral("增加(&A)"));
    QCoreApplication::processEvents();
    EXPECT_EQ(storedRows(table).size(), 3);
    EXPECT_EQ(window->TotalCount(), 3);

    // 修改 through the entry form: the row shows the stored value at once.
    int row4 = 0;
    for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row) {
        if (cellText(window, row, QStringLiteral("名称")) == QStringLiteral("客户4"))
            row4 = row;
    }
    ASSERT_GT(row4, 0);
    RecordWindowClicks::clickGridCell(window, columnOf(window, QStringLiteral("名称")), row4);
    answerModalWhenShown<Frm_EditRecord>([](Frm_EditRecord *form) {
        RecordWindowButtons::typeIntoField(form->editor(), QStringLiteral("DH"), QStringLiteral("555-0044"));
        clickWidget(form->QvBut_Update);
        if (form->isVisible())
            clickWidget(form->QvBut_close);
    });
    RecordWindowClicks::clickBarButton(window, QStringLiteral("修改(&S)"));
    QCoreApplication::processEvents();
    const QString changedViaForm = QStringLiteral("客户4|555-0044|400.5|2026-04-05 08:00");
    EXPECT_EQ(storedRows(table), QStringList({typed.at(0), typed.at(2), changedViaForm}));
    EXPECT_EQ(cellText(window, row4, QStringLiteral("电话")), QStringLiteral("555-0044"));
    EXPECT_EQ(window->QvCopt->text(), QStringLiteral("客户[3]"));

    // A changed cell when the window is closed: 取消 keeps the window with the change, 否 drops
    // it; a change left when the program ends is asked about too, and 是 saves it.
    const QString unsaved = QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，返回继续修改请点击【取消】");
    typeCell(window, 1, QStringLiteral("电话"), QStringLiteral("555-7777"));
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    closeTab(main, window);
    EXPECT_EQ(prompts(), QStringList{unsaved});
    ASSERT_EQ(qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild()), window);
    EXPECT_EQ(cellText(window, 1, QStringLiteral("电话")), QStringLiteral("555-7777"));
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    closeTab(main, window);
    EXPECT_EQ(prompts(), QStringList{unsaved});
    EXPECT_NE(qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild()), window);
    EXPECT_EQ(storedRows(table), QStringList({typed.at(0), typed.at(2), changedViaForm}));

    window = openFromStartPage(main, QStringLiteral("客户"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->TotalCount(), 3);
    const int first = cellText(window, 1, QStringLiteral("名称")) == QStringLiteral("客户1") ? 1 : 2;
    clickWidget(window->QvBut_Edit); // 状态：编辑
    typeCell(window, first, QStringLiteral("电话"), QStringLiteral("555-8888"));
    EXPECT_EQ(cellText(window, first, QStringLiteral("电话")), QStringLiteral("555-8888"));
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("退出")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts().contains(unsaved)) << prompts().join(" / ").toStdString();
    const QStringList kept = {QStringLiteral("客户1|555-8888|100.5|2026-01-15 00:00"), typed.at(2), changedViaForm};
    EXPECT_EQ(storedRows(table), kept);
    stopProgram();

    // The next run on the same database: the same columns, every value and date as entered.
    main = startProgram(false);
    ASSERT_TRUE(main);
    window = openFromStartPage(main, QStringLiteral("客户"));
    ASSERT_TRUE(window);
    EXPECT_EQ(headers(window), firstRun);
    EXPECT_EQ(window->QvCopt->text(), QStringLiteral("客户[3]"));
    QStringList shownRows;
    for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row) {
        QStringList values;
        for (const Column &column : kColumns)
            values << cellText(window, row, column.caption);
        shownRows << values.join(QLatin1Char('|'));
    }
    // Dates are shown with their time of day when they have one; the rows come in the order the
    // database gives them.
    shownRows.sort();
    EXPECT_EQ(shownRows, QStringList({QStringLiteral("客户1|555-8888|100.50|2026-01-15"),
                                      QStringLiteral("客户3|555-0003|300.50|2026-03-01"),
                                      QStringLiteral("客户4|555-0044|400.50|2026-04-05 08:00:00")}));
    EXPECT_EQ(storedRows(table), kept);
    shot(main, QStringLiteral("RecordRoad-restarted"));
}

KORVANE_INSTANTIATE_ON_ENGINES(RecordRoadTest);

} // namespace
