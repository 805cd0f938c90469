// The statistic window: its strip, popup and filter bar as loaded; the lists filled on their first
// drop-down; the condition text of the filter panels; count and sum ending with totals; the popup
// only over data; export, print, mail, help and font; on both engines.

#include "SumViewTest.h"

#include "common/UIFont_Cls.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "support/MessageBoxLines.h"
#include "support/OpenedFiles.h"
#include "support/globals/TestSignedInUser.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/GridPrintSettings.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

namespace {

using CommonDialogs::FileChoice;
using CommonDialogs::SaveFileRequest;

// Returns an empty array for a missing or unreadable file as well as for an empty one, so a
// contains() check on the result simply fails in each case.
QByteArray sumFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The grid's last column header and its corner cell, as "header=corner".
QString sumTotalsCorner(const Frm_SumView &view)
{
    // Row 0 is the header row, and the cells count from 1. The totals sit in the last column and
    // the last row, so after counting eight sales this reads "总计=8".
    const spread::SheetModel &sheet = *view.fpSpd_grid->sheet();
    return sheet.text(sheet.maxCols(), 0) + "=" + sheet.text(sheet.maxCols(), sheet.maxRows());
}

// A shared settings store that records what it is asked.
class SumViewSharedSettings : public PublicFunction_Bas::AllUserConfigStore
{
public:
    // Any tag but "Header" gets the footer text. Neither answer is empty, so the print test can
    // tell a text read from here apart from one the grid already held.
    QString GetAllUserConfig(const QString &key, const QString &tag) override
    {
        reads << key + "|" + tag;
        return tag == "Header" ? QStringLiteral("共享页眉") : QStringLiteral("共享页脚");
    }
    bool SetAllUserConfig(const QString &key, const QString &tag, const QString &) override
    {
        // Keeps the key and tag but drops the value; true tells the caller that the store worked.
        writes << key + "|" + tag;
        return true;
    }
    QStringList reads;
    QStringList writes;
};

TEST_P(SumViewTest, LoadingBuildsTheStripThePopupAndTheFilterBar)
{
    // Opened by name, as the main window's dispatcher does.
    std::unique_ptr<QWidget> made(WindowRegistry::Create("Frm_SumView"));
    // The registry hands out a plain QWidget, so the cast gives null if another class is
    // registered under the name. The unique_ptr keeps ownership; view only borrows it.
    auto *view = qobject_cast<Frm_SumView *>(made.get());
    ASSERT_NE(view, nullptr);
    CallByName(view, "LetsfKey", {QStringLiteral("F,Sum销售统计")});
    // A null statistic is refused with false and leaves the window usable: the same window takes a
    // real statistic on the next line.
    EXPECT_FALSE(CallByName(view, "SetConfig", {QVariant::fromValue(std::shared_ptr<AnalyzeData_Cls>())}).toBool());
    ASSERT_TRUE(CallByName(view, "SetConfig", {QVariant::fromValue(monthStatistic())}).toBool());
    EXPECT_EQ(view->windowTitle(), "[统计]销售统计");
    // Entries have the form "<type>|<text>", as the log writer of SetUp builds them. Exactly one
    // may match, so the refused null statistic above must not log an opening.
    EXPECT_EQ(logged.filter("打开统计"), QStringList{"4|打开统计 【销售统计】  "});

    QStringList strip;
    for (QvButton *button : view->QvBut_Option)
        strip << button->Caption() + "=" + button->property("Tag").toString();
    // The position in this list is the index by which the other tests click: 0 counts, 1 sums, 2
    // exports, 3 sets the font, 4 prints, 5 mails and 7 opens help. Moving a button means changing
    // those tests too.
    EXPECT_EQ(strip, QStringList({"统计数量=75", "统计总和=112", "导出到文件=58", "字体设定=111", "打印=59",
                                  "发送Mail=60", "统计示图=117", "使用帮助=200"}));
    EXPECT_EQ(view->QvBut_Option[0]->x(), tw(100));
    for (int i = 1; i < view->QvBut_Option.size(); ++i) {
        // Buttons touch without a gap: each one starts where its left neighbour ends. Button 0 has
        // no neighbour and is checked against a fixed 100 twips above.
        EXPECT_EQ(view->QvBut_Option[i]->x(), view->QvBut_Option[i - 1]->x() + view->QvBut_Option[i - 1]->width());
        EXPECT_EQ(view->QvBut_Option[i]->objectName(), QStringLiteral("QvBut_Option_%1").arg(i));
    }
    QStringList popup;
    for (const xtp::CommandControl *control : view->popupBar()->Controls())
        popup << QString::number(control->Id()) + ":" + control->Caption() + ":" + QString::number(control->IconId());
    // Each entry reads "<id>:<caption>:<icon id>", in menu order. chooseGridCommand finds items by
    // these captions, so a changed caption also breaks the tests that pick 平均数.
    EXPECT_EQ(popup, QStringList({"118:显示明细:213", "113:合计:210", "114:平均数:211", "115:分布率:209"}));

    ASSERT_EQ(view->dateCount(), 1);
    ASSERT_EQ(view->valueCount(), 1);
    const Frm_SumView::DatePanel &date = view->datePanels().at(0);
    const Frm_SumView::ValuePanel &value = view->valuePanels().at(0);
    EXPECT_FALSE(date.Pic_Date->isHidden());
    EXPECT_EQ(date.Lab_Date->text(), "日期");
    EXPECT_EQ(date.Cmb_Year->property("Tag").toString(), "RQ");
    EXPECT_EQ(date.Cmb_Year->count(), 0) << "filled on the first drop-down";
    EXPECT_FALSE(value.Pic_Field->isHidden());
    EXPECT_EQ(value.Lab_Caption->text(), "名称");
    // Unlike the year list, which is empty until opened, the value list already shows "[无]" here.
    EXPECT_EQ(value.CMBList->currentText(), "[无]");
    EXPECT_EQ(value.CMBList->objectName(), "CMBList_0");
    EXPECT_EQ(view->FunKey(), "F,Sum销售统计");

    // The frame, the strip and the grid follow the window's size.
    view->resize(tw(12000), tw(9000));
    view->relayout(); // a hidden window gets its resize event when shown
    // Read back from the widget, because tw() turned the requested 9000 twips into whole pixels
    // and the real height may differ slightly.
    const int height = twipsOf(view->height());
    // Allows one pixel, since adding lengths that were each rounded to pixels can differ from
    // rounding their sum. The tops add up in twips: 50 + 1130 + 50 = 1230 for the strip, then 1230
    // + 495 + 50 = 1775 for the grid.
    const auto near = [](int pixels, int twips) { return std::abs(pixels - tw(twips)) <= 1; };
    EXPECT_EQ(view->Fr1->geometry(), QRect(tw(50), tw(50), tw(11800), tw(1130)));
    EXPECT_TRUE(near(view->Pic_oPTION->y(), 1230));
    EXPECT_EQ(view->Pic_oPTION->size(), QSize(tw(11800), tw(495)));
    EXPECT_TRUE(near(view->fpSpd_grid->y(), 1775));
    EXPECT_EQ(view->fpSpd_grid->width(), tw(11800));
    EXPECT_TRUE(near(view->fpSpd_grid->height(), height - 1130 - 495 - 550)) << view->fpSpd_grid->height();
    EXPECT_EQ(value.Pic_Field->pos(), QPoint(tw(50), tw(630)));

    // The load steps run once: binding again builds no second set of panels.
    ASSERT_TRUE(view->SetConfig(monthStatistic()));
    // A repeated load would show here as two date panels or sixteen buttons.
    EXPECT_EQ(view->dateCount(), 1);
    EXPECT_EQ(view->QvBut_Option.size(), 8);
}

TEST_P(SumViewTest, TheSumButtonAndTheFilterPanelsFollowTheStatistic)
{
    // Only the measure and the input fields vary; category and column stay LB and MC. The measure
    // decides whether the sum button is enabled, and the input fields decide how many panels of
    // each kind appear.
    const struct
    {
        const char *sumCol;
        const char *inputWhere;
        bool sumEnabled;
        int dates, values;
    } cases[] = {
        {"USE1.SL", "", true, 0, 0},                      // no input fields: an empty frame
        {"USE1.KH", "USE1.ZZ,USE1.MC", true, 0, 1},       // an item that resolves to nothing gets no panel
        {"USE1.MC", "USE1.RQ", false, 1, 0},              // a text measure cannot be summed
        {"USE1.RQ", "USE1.MC,USE1.LB,USE1.RQ", false, 1, 2}, // nor a date
        {"USE1.ZZ", "USE2.MC", true, 0, 1},               // an unresolved measure reads as type 0
    };
    for (const auto &c : cases) {
        auto statistic = salesStatistic("USE1.LB", "USE1.MC", c.sumCol);
        statistic->InputWhere = c.inputWhere;
        // A new window for each case, because the load steps run once per window and the panels of
        // an earlier case would otherwise remain.
        Frm_SumView view;
        ASSERT_TRUE(view.SetConfig(statistic));
        EXPECT_EQ(view.QvBut_Option[1]->isEnabled(), c.sumEnabled) << c.sumCol;
        EXPECT_EQ(view.dateCount(), c.dates) << c.inputWhere;
        EXPECT_EQ(view.valueCount(), c.values) << c.inputWhere;
        // The first date panel exists even when the statistic has no date field; it is then hidden
        // and not counted. That is why at(0) is valid here while dateCount() is 0.
        EXPECT_EQ(view.datePanels().at(0).Pic_Date->isHidden(), c.dates == 0) << c.inputWhere;
        // Panels of a kind follow each other left to right, 100 twips apart.
        if (c.values == 2) {
            EXPECT_EQ(view.valuePanels().at(1).Pic_Field->x(),
                      view.valuePanels().at(0).Pic_Field->x() + view.valuePanels().at(0).Pic_Field->width() + tw(100));
        }
        // Counting stays possible for each measure in the table, including the text, the date and
        // the unresolved one.
        EXPECT_TRUE(view.QvBut_Option[0]->isEnabled());
    }
}

TEST_P(SumViewTest, ListsFillOnTheirFirstDropDown)
{
    addSales();
    // A sale without a name, so that the value list has a Null to show.
    addSale("c", QVariant(), day(2021, 1, 1), 1);
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(monthStatistic()));
    view.show();
    const Frm_SumView::DatePanel &date = view.datePanels().at(0);
    const QDate today = QDate::currentDate();

    dropDownList(date.Cmb_Year);
    QStringList years{"[无]"};
    // Five years either side of the current one make eleven entries, twelve with "[无]"; in 2024
    // the list would run from 2019 to 2029.
    for (int y = today.year() - 5; y <= today.year() + 5; ++y)
        years << QString::number(y);
    QStringList shown;
    for (int i = 0; i < date.Cmb_Year->count(); ++i)
        shown << date.Cmb_Year->itemText(i);
    EXPECT_EQ(shown, years);
    EXPECT_EQ(date.Cmb_Year->currentText(), QString::number(today.year()));
    // Moves the choice off the current year before opening the list again. A second fill would
    // show either as more than 12 entries or as the current year selected once more.
    chooseComboIndex(date.Cmb_Year, 0);
    dropDownList(date.Cmb_Year);
    EXPECT_EQ(date.Cmb_Year->count(), 12) << "filled once";
    EXPECT_EQ(date.Cmb_Year->currentText(), "[无]");

    dropDownList(date.Cmb_Match);
    // "[无]" and the twelve months; like the year list, it opens on today's value.
    EXPECT_EQ(date.Cmb_Match->count(), 13);
    EXPECT_EQ(date.Cmb_Match->itemText(0), "[无]");
    EXPECT_EQ(date.Cmb_Match->currentText(), QString::number(today.month()));

    DropDownCombo *values = view.valuePanels().at(0).CMBList;
    dropDownList(values);
    shown.clear();
    for (int i = 0; i < values->count(); ++i)
        shown << values->itemText(i);
    // Each name appears once, although x has four sales. In descending order the lowercase names
    // come before O'Brien, and Null comes last.
    EXPECT_EQ(shown, QStringList({"[无]", "y", "x", "O'Brien", ""})) << "highest first, Null as an empty entry";
    EXPECT_EQ(values->currentText(), "[无]");

    // A list whose field the scratch table lacks holds "[无]" alone; the error is logged.
    view.close();
    Frm_SumView other;
    ASSERT_TRUE(other.SetConfig(monthStatistic()));
    // The Tag names the field whose values fill the list. It has to be changed before the first
    // drop-down, because the list is filled only then.
    other.valuePanels().at(0).CMBList->setProperty("Tag", "ZZ");
    other.show();
    dropDownList(other.valuePanels().at(0).CMBList);
    EXPECT_EQ(other.valuePanels().at(0).CMBList->count(), 1);
    EXPECT_EQ(errorLog(), QStringList{"1|[in GetField ListValue With SumView]"});
}

TEST_P(SumViewTest, TheFilterTextFollowsThePanels)
{
    // Balloons compare as "<kind>|<text>". The same text is expected for a malformed year and for
    // an emptied value.
    const QString wrong = "2|条件设置存在错误，请检测条件设置。";
    const QString now = QString::number(QDate::currentDate().year());
    const QString month = QString::number(QDate::currentDate().month());
    // Three states per list: null leaves it unopened and adds no condition, an empty string only
    // opens it, and any other text is chosen. Opening alone already filters, because the date
    // lists then select today's year and month, as the second case shows. For the value list, null
    // types nothing, while an empty string is typed and refused.
    const struct
    {
        const char *year, *month, *value; // null: the list as loaded, never opened
        QString where;
        bool balloon;
    } cases[] = {
        {nullptr, nullptr, nullptr, "", false},
        {"", "", nullptr, " Year( USE1.RQ) = " + now + " and  Month( USE1.RQ) = " + month + " ", false},
        {"[无]", "5", "[无]", " Month( USE1.RQ) = 5 ", false},
        {"2021", "[无]", nullptr, " Year( USE1.RQ) = 2021 ", false},
        {"2021", "3", "x", " Year( USE1.RQ) = 2021 and  Month( USE1.RQ) = 3 and   ( USE1.MC='x')  ", false},
        {"20x1", "[无]", "x", "  ( USE1.MC='x')  ", true},
        {"[无]", "[无]", "", "", true},
        {"[无]", "[无]", " O'Brien ", "  ( USE1.MC='O''Brien')  ", false},
    };
    for (const auto &c : cases) {
        Frm_SumView view;
        ASSERT_TRUE(view.SetConfig(monthStatistic()));
        view.show();
        const Frm_SumView::DatePanel &date = view.datePanels().at(0);
        // The list is opened before anything is chosen, since the drop-down fills it; before that,
        // findText() would miss even valid years.
        const auto choose = [](QComboBox *list, const char *text) {
            if (!text)
                return;
            dropDownList(list);
            if (*text == '\0')
                return; // opened only
            // "20x1" takes this path. The filter then leaves out the year condition, keeps the one
            // for the name and shows the balloon.
            if (list->findText(text) < 0)
                list->addItem(text); // an entry the list does not offer, to see it refused
            chooseComboText(list, text);
        };
        choose(date.Cmb_Year, c.year);
        choose(date.Cmb_Match, c.month);
        if (c.value)
            typeInto(view.valuePanels().at(0).CMBList, c.value);
        // Cleared right before the call, so that only balloons raised by GetFilterWhere() itself
        // are counted.
        messages->tips.clear();
        // The text is compared to the last space. With 2021, 3 and x the year, month and name
        // conditions are joined by "and"; a typed " O'Brien " loses its outer spaces and has its
        // quote doubled for SQL.
        EXPECT_EQ(view.GetFilterWhere(), c.where) << c.year << "/" << c.month << "/" << c.value;
        EXPECT_EQ(balloons(), c.balloon ? QStringList{wrong} : QStringList()) << c.year << "/" << c.value;
    }
}

TEST_P(SumViewTest, CountAndSumEndWithTotalsAndThePopupNeedsData)
{
    addSales();
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(monthStatistic()));
    view.show();
    QMenu *menu = gridMenu(view);
    ASSERT_NE(menu, nullptr);
    // On the first cell, or near the corner of a grid without cells.
    const auto clickGrid = [&view](Qt::MouseButton button) {
        // Before the first refresh the model may have no cell to click, and the index is then
        // invalid. The click goes to the viewport instead, so the same helper serves an empty and
        // a filled grid.
        const QModelIndex first = cellItem(view, 1, 1);
        if (first.isValid())
            clickItem(view.fpSpd_grid, first, button);
        else
            clickAt(view.fpSpd_grid->viewport(), QPoint(5, 5), button);
    };
    const auto rightClick = [&clickGrid, menu] {
        clickGrid(Qt::RightButton);
        const bool shown = menu->isVisible();
        // The menu is closed again after its state is noted, so that an open popup does not catch
        // the next click or pass for a newly opened one.
        if (shown)
            pressKey(menu, Qt::Key_Escape);
        return shown;
    };
    EXPECT_FALSE(rightClick()) << "no menu before the first refresh";

    // The sales are powers of two, so each subset has its own sum. All eight give 255.00; losing
    // the undated one (8) would give 247.00.
    const struct
    {
        int button;
        const char *corner;
    } refreshes[] = {{0, "总计=8"}, {1, "总计=255.00"}};
    for (const auto &r : refreshes) {
        // Averages chosen before, where the grid shows data to choose them on.
        if (view.fpSpd_grid->dataSource())
            chooseGridCommand(view, "平均数");
        clickWidget(view.QvBut_Option[r.button]);
        EXPECT_EQ(sumTotalsCorner(view), r.corner) << r.button;
        // The null category, a and b, and the total row.
        EXPECT_EQ(view.fpSpd_grid->sheet()->maxRows(), 4) << r.button;
    }
    EXPECT_TRUE(rightClick());
    // A left click on the same filled cell must leave the menu closed; only the right button opens
    // it.
    clickGrid(Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());

    // The popup's totals: averages rewrite the total row and column.
    chooseGridCommand(view, "平均数");
    EXPECT_TRUE(sumTotalsCorner(view).startsWith("平均数=")) << sumTotalsCorner(view).toStdString();

    // The filter of the panels is the statistic's user condition of the refresh.
    typeInto(view.valuePanels().at(0).CMBList, "x");
    // The typed name takes effect with this refresh. Four of the eight sales have the name x,
    // hence the count of 4.
    clickWidget(view.QvBut_Option[0]);
    EXPECT_EQ(view.Statistic()->UserWhere, "  ( USE1.MC='x')  ");
    EXPECT_EQ(sumTotalsCorner(view), "总计=4");
    saveScreenshot(&view, "Frm_SumView");

    // No record for the conditions: the engine's balloon, an empty grid and no menu.
    typeInto(view.valuePanels().at(0).CMBList, "nobody");
    messages->tips.clear();
    // The grid still shows the earlier result at this point, so the checks below prove that an
    // empty result clears it and blocks the menu again. Finding nothing is reported by balloon
    // only and leaves the error log empty.
    clickWidget(view.QvBut_Option[0]);
    EXPECT_EQ(balloons(), QStringList{"2|数据资源 为零,请设置其他条件"});
    EXPECT_EQ(view.fpSpd_grid->dataSource(), nullptr);
    EXPECT_EQ(view.fpSpd_grid->sheet()->lastDataRow(), 0);
    EXPECT_FALSE(rightClick());
    EXPECT_EQ(errorLog(), QStringList());
    view.close();
}

class SumViewExportTest : public SumViewTest
{
protected:
    void SetUp() override
    {
        SumViewTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that call, so it has to be
        // checked here before sales are added through the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        addSales();
        // Stands in for the save dialog. It returns the member answer as it is at the time of the
        // click, so a test sets answer first and clicks afterwards.
        m_previous = CommonDialogs::setSaveFileChooser([this](const SaveFileRequest &request) {
            requests << request;
            return answer;
        });
        MessageBoxService::clear();
    }
    void TearDown() override
    {
        // The chooser installed in SetUp captures this fixture and must be gone before the fixture
        // is destroyed.
        CommonDialogs::setSaveFileChooser(m_previous);
        MessageBoxService::clear();
        SumViewTest::TearDown();
    }
    static QStringList boxes() { return messageBoxLines(); }

    // Receives the exported files; QTemporaryDir deletes the folder with its contents when the
    // fixture is destroyed.
    QTemporaryDir folder;
    QList<SaveFileRequest> requests;
    FileChoice answer;

private:
    CommonDialogs::SaveFileChooser m_previous;
};

TEST_P(SumViewExportTest, EachKindIsWrittenAndOfferedForViewing)
{
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(monthStatistic()));
    view.show();
    // Counts first, so that there is a filled grid to export; the workbook check below expects
    // these counts.
    clickWidget(view.QvBut_Option[0]);
    OpenedFiles opened;
    QvButton *exportButton = view.QvBut_Option[2];

    // A default FileChoice stands for a cancelled dialog: the request is recorded, but no message
    // box follows.
    answer = FileChoice{};
    clickWidget(exportButton);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].filters,
              (QStringList{"Excel (*.xlsx)", "HTML (*.htm *.html)", "Text (*.txt)", "XML (*.xml)"}));
    // Filters are numbered from 1, in step with the kind column of the table below: 1 Excel, 2
    // HTML, 3 text, 4 XML.
    EXPECT_EQ(requests[0].filterIndex, 1);
    EXPECT_TRUE(requests[0].fileName.isEmpty());
    EXPECT_TRUE(requests[0].confirmOverwrite);
    EXPECT_EQ(boxes(), QStringList()) << "a cancelled save ends silently";

    const struct
    {
        const char *name;
        int kind;
        std::function<void(const QString &path)> check;
    } kinds[] = {
        {"out.xlsx", 1,
         [](const QString &path) {
             excel::WorkbookReader reader;
             excel::SheetData sheet;
             // A failed ASSERT inside a check leaves only the lambda; the loop goes on to the
             // message box checks and the next kind.
             ASSERT_TRUE(reader.open(path)) << reader.errorString().toStdString();
             ASSERT_TRUE(reader.readSheet(0, &sheet));
             // The heading row: the category's caption, the months, the sales without a date and 总计.
             QStringList months;
             for (int m = 1; m <= 12; ++m)
                 months << QString::number(m) + "月";
             QStringList headings;
             for (int c = 0; c < sheet.columnCount(); ++c)
                 headings << sheet.value(0, c).toString();
             // Fifteen columns: 0 is the category, 1 to 12 are the months, 13 holds sales without
             // a date and 14 the total. The column numbers used below follow from this.
             const QStringList expected = QStringList{"类别"} + months + QStringList{"[无]", "总计"};
             EXPECT_EQ(headings, expected);
             // Then the cross table's rows: no category, a, b and the total row, the counts as numbers.
             ASSERT_EQ(sheet.rowCount(), 5);
             // Worked out from addSales(). Months of different years share a column, so a has
             // three March sales, two from 2021 and one from 2022. The total of b is 3 because its
             // two May sales count as well, though May is not compared.
             const struct
             {
                 const char *category;
                 int march, december, undated, total;
             } rows[] = {{"[无]", 0, 0, 0, 1}, {"a", 3, 0, 1, 4}, {"b", 0, 1, 0, 3}, {" 合计 :", 3, 1, 1, 8}};
             for (int r = 0; r < 4; ++r) {
                 const auto &row = rows[r];
                 EXPECT_EQ(sheet.value(r + 1, 0), QVariant(row.category)) << r;
                 for (const auto &[col, count] : {std::pair{3, row.march}, std::pair{12, row.december},
                                                  std::pair{13, row.undated}, std::pair{14, row.total}}) {
                     const QVariant cell = sheet.value(r + 1, col);
                     // A category without sales in a month has an empty cell, not a zero, as a has
                     // in December.
                     if (count == 0 && r < 3) {
                         EXPECT_TRUE(cell.isNull()) << r << "/" << col;
                         continue;
                     }
                     EXPECT_EQ(cell.typeId(), QMetaType::Double) << r << "/" << col;
                     EXPECT_EQ(cell.toDouble(), count) << r << "/" << col;
                 }
             }
         }},
        {"out.htm", 2, [](const QString &path) { EXPECT_TRUE(sumFileBytes(path).contains("<table")); }},
        {"out.txt", 3,
         [this](const QString &path) {
             // Looks for a row that starts right after a carriage return with category a, followed
             // by a comma as the separator.
             EXPECT_TRUE(sumFileBytes(path).contains("\ra,"));
             EXPECT_TRUE(QFile::exists(folder.filePath("out.log"))) << "the log lies beside the file";
         }},
        {"out.xml", 4, [](const QString &path) { EXPECT_TRUE(sumFileBytes(path).contains("<Sheet")); }},
    };
    for (const auto &k : kinds) {
        // Boxes and opened files are cleared for each kind, as both are compared as whole lists
        // below.
        MessageBoxService::clear();
        opened.files.clear();
        const QString path = folder.filePath(k.name);
        answer = FileChoice{path, k.kind};
        // The answer has to be queued before the click, which brings up the question. With 6 the
        // file is opened, with 7 it is not; only the HTML round answers 6.
        MessageBoxService::queueAnswer(k.kind == 2 ? 6 : 7);
        clickWidget(exportButton);
        ASSERT_TRUE(QFile::exists(path)) << k.name;
        k.check(path);
        EXPECT_EQ(boxes(), QStringList{"36|数据导出|文件已经导出到[" + path + "].\r\n是否查看？"}) << k.name;
        EXPECT_EQ(opened.files, k.kind == 2 ? QStringList{path} : QStringList()) << k.name;
    }

    MessageBoxService::clear();
    // The folder "missing" was never created, so the file cannot be written. The error box then
    // appears in place of the offer to view.
    answer = FileChoice{folder.filePath("missing/out.htm"), 2};
    MessageBoxService::queueAnswer(1);
    clickWidget(exportButton);
    EXPECT_EQ(boxes(), QStringList{"48|Save File Error|导出文件出错."});
    view.close();
}

TEST_P(SumViewTest, PrintReadsTheSharedHeaderOnlyWhileTheGridsIsEmpty)
{
    SumViewSharedSettings shared;
    PublicFunction_Bas::AllUserConfigStore *previous = PublicFunction_Bas::GetAllUserConfigStore();
    // The store is passed as a raw pointer to a local object, so the previous one is put back at
    // the end of the test, before shared goes out of scope.
    PublicFunction_Bas::SetAllUserConfigStore(&shared);
    Frm_SumView view;
    ASSERT_TRUE(view.SetConfig(monthStatistic()));
    view.show();
    const auto print = [&view] {
        bool previewed = false;
        // Registered before the click, because the preview is modal and the click returns only
        // once it is closed. The close button is found by its Tag, and previewed proves that the
        // window really came up.
        answerModal<Frm_GridPrint>([&previewed](Frm_GridPrint *preview) {
            previewed = true;
            // "关闭"
            for (QvButton *button : preview->QvBut_Option) {
                if (button->property("Tag").toString() == "107")
                    clickWidget(button);
            }
        });
        clickWidget(view.QvBut_Option[4]);
        EXPECT_TRUE(previewed);
    };
    print();
    // The statistic's title is the key, and the header is asked for before the footer. The texts
    // read are then kept in the grid's print options, as the next check shows.
    EXPECT_EQ(shared.reads, QStringList({"销售统计|Header", "销售统计|Footer"}));
    EXPECT_EQ(PublicFunction_Bas::GridPrintOptions(*view.fpSpd_grid).header, "共享页眉");

    // Changes a copy of the current options and sets it back, so that only header and footer
    // differ from the first print.
    spread::SheetPrintSettings own = PublicFunction_Bas::GridPrintOptions(*view.fpSpd_grid);
    own.header = "本页眉";
    own.footer = "本页脚";
    PublicFunction_Bas::SetGridPrintOptions(*view.fpSpd_grid, own);
    shared.reads.clear();
    print();
    EXPECT_EQ(shared.reads, QStringList()) << "the grid's own header and footer are kept";
    EXPECT_EQ(PublicFunction_Bas::GridPrintOptions(*view.fpSpd_grid).header, "本页眉");
    // Covers both prints, since writes is not cleared in between.
    EXPECT_EQ(shared.writes, QStringList()) << "printing stores nothing";
    PublicFunction_Bas::SetAllUserConfigStore(previous);
    view.close();
}

TEST_P(SumViewTest, MailAndHelpReceiveTheGridAndTheKey)
{
    Frm_SumView view;
    view.LetsfKey("F,Sum销售统计");
    ASSERT_TRUE(view.SetConfig(monthStatistic()));
    view.show();
    clickWidget(view.QvBut_Option[5]);
    // The mail window gets the very grid of the view, not a copy: the pointers are compared.
    EXPECT_EQ(SumViewMailStandIn::given, view.fpSpd_grid);

    clickWidget(view.QvBut_Option[7]);
    EXPECT_EQ(SumViewHelpStandIn::given, "F,Sum销售统计");
    QList<QWidget *> helps;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<SumViewHelpStandIn *>(window) && window->isVisible())
            helps << window;
    }
    ASSERT_EQ(helps.size(), 1);
    EXPECT_FALSE(helps.first()->isModal()) << "help does not block";
    helps.first()->close();

    // A mail window that cannot take the grid: shown and logged as an error of the commands.
    WindowRegistry::Register("Frm_SendMail", [](QWidget *parent) { return new QDialog(parent); });
    clickWidget(view.QvBut_Option[5]);
    EXPECT_EQ(errorLog(), QStringList{"1|[in Sum Action ]"});
    view.close();
}

TEST_P(SumViewTest, AChosenOrCancelledFontIsAppliedAndStoredOnClosing)
{
    TestSignedInUser user;
    UIFont_Cls saved;
    saved.setFName("宋体");
    saved.setfSize(13);
    // The font is kept as text in the user's settings, under "PRSumFont" followed by the
    // statistic's title.
    user.texts.insert("PRSumFont销售统计", saved.TOStr());
    std::optional<QFont> answer;
    // The lambda holds answer by reference, so each case can set it after the chooser is
    // installed. An empty optional means that the dialog was cancelled.
    const CommonDialogs::FontChooser previous =
        CommonDialogs::setFontChooser([&answer](QWidget *, const QFont &) { return answer; });

    const struct
    {
        bool cancel;
        int size; // as chosen, or as the grid showed it (the saved font) when cancelled
        bool bold;
    } cases[] = {{false, 15, true}, {true, 13, false}};
    for (const auto &c : cases) {
        // Written again for each case, because closing the first window stores size 15, which the
        // second would otherwise load.
        user.texts.insert("PRSumFont销售统计", saved.TOStr());
        auto view = std::make_unique<Frm_SumView>();
        ASSERT_TRUE(view->SetConfig(monthStatistic()));
        EXPECT_EQ(view->fpSpd_grid->sheet()->font(2, 2).pointSize(), 13) << "the saved font is applied at load";
        EXPECT_EQ(view->fontState(), 0);
        QFont chosen("宋体");
        chosen.setPointSize(15);
        chosen.setBold(true);
        answer = c.cancel ? std::nullopt : std::optional<QFont>(chosen);
        view->show();
        clickWidget(view->QvBut_Option[3]);
        // Cancelling ends in the same state as choosing, and the stored font is checked after
        // closing in both cases. Cancelled, it remains at size 13 and not bold.
        EXPECT_EQ(view->fontState(), 6) << c.cancel;
        EXPECT_EQ(view->fpSpd_grid->sheet()->font(3, 3).pointSize(), c.size) << c.cancel;
        EXPECT_EQ(view->fpSpd_grid->sheet()->font(3, 3).bold(), c.bold) << c.cancel;
        // The settings are read only after this call, because the font is stored when the window
        // closes.
        view->close();
        UIFont_Cls stored;
        stored.InitByStr(user.texts.value("PRSumFont销售统计"));
        EXPECT_EQ(stored.fSize(), c.size) << c.cancel;
        EXPECT_EQ(stored.fBold(), c.bold) << c.cancel;
    }
    // Puts the earlier chooser back while answer, which the lambda refers to, still exists.
    CommonDialogs::setFontChooser(previous);
}

KORVANE_INSTANTIATE_ON_ENGINES(SumViewTest);
// The derived fixture is a test suite of its own; without this line its export test would not run
// on any engine.
KORVANE_INSTANTIATE_ON_ENGINES(SumViewExportTest);

} // namespace
