// The detail records view: its buttons, the column set-up from the data set's ledger mirror, the
// columns chosen through the column chooser kept for the next showing, each export kind written
// and read back (the text export's log beside the file), a cancelled save, the print preview
// storing nothing and the mail window; on both engines.

#include "ChoosersTest.h"

#include "common/Gbk.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "platform/excel/WorkbookReader.h"
#include "widgets/Frm_GridPrint.h"
#include "query/DB_TableData.h"
#include "records/dialogs/Frm_GridView.h"
#include "records/dialogs/Frm_ShowHidtField.h"
#include "support/MessageBoxLines.h"
#include "support/OpenedFiles.h"
#include "widgets/CommonDialogs.h"
#include "widgets/GridPrintSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using CommonDialogs::FileChoice;
using CommonDialogs::SaveFileRequest;

// Opens the detail view on a data set, presses its command buttons and checks the grid, the
// written files, the settings table and the windows it opens. The fixture replaces the save-file
// chooser: each request is kept in requests and answered from answer, which a test has to set
// before it clicks export. Windows that block are dealt with by handlers registered before the
// click that opens them. Exported files are read back as raw bytes, where a file that cannot be
// opened gives empty bytes and so fails the content check that follows.
QByteArray gridViewBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mail window: records the grid it is given.
class MailStandIn : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Invokable so that it can be called by name; a window without such a method makes the mail
    // command fail, which the printing and mail test uses.
    Q_INVOKABLE void SetData(QObject *grid) { given = grid; }
    // Static because the window is created inside the registered factory, where the test has no
    // pointer to it. It is only compared, never owned, and has to be reset before use.
    static inline QObject *given = nullptr;
};

class GridViewTest : public ChoosersTest
{
protected:
    void SetUp() override
    {
        ChoosersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gDBBase->UserTable->Item("USE1")->Fields_().Item("RQ")->NotView = true;
        // RQ gets a width although it is hidden, so that a test can tell whether hiding a column
        // loses it.
        gDBBase->UserTable->Item("USE1")->Fields_().Item("RQ")->setWidth(23);
        gDBBase->UserTable->Item("USE1")->Fields_().Item("MC")->setWidth(17);
        insertRows(3);
        // The callback captures this fixture, so TearDown has to put the previous chooser back
        // before the fixture is destroyed.
        m_previousChooser = CommonDialogs::setSaveFileChooser([this](const SaveFileRequest &request) {
            requests << request;
            return answer;
        });
    }
    void TearDown() override
    {
        CommonDialogs::setSaveFileChooser(m_previousChooser);
        ChoosersTest::TearDown();
    }

    static std::shared_ptr<DB_TableData> detailData(const QString &table = "USE1")
    {
        // Only the table is named; no rows are read here, since the view loads them itself once it
        // is configured.
        auto data = std::make_shared<DB_TableData>();
        data->setMainTable(table);
        return data;
    }

    // The shown columns' data fields, upper-cased, in order.
    static QStringList shownColumns(Frm_GridView &view)
    {
        const spread::SheetModel *sheet = view.fpSpd_Grid->sheet();
        QStringList shown;
        for (int col = 1; col <= sheet->maxCols(); ++col)
            if (!sheet->isColHidden(col))
                shown << sheet->colDataField(col).toUpper();
        return shown;
    }

    // Columns count from 1, so -1 cannot be mistaken for one. The field name is compared without
    // regard to case.
    static int columnOf(Frm_GridView &view, const QString &field)
    {
        const spread::SheetModel *sheet = view.fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet->maxCols(); ++col)
            if (sheet->colDataField(col).compare(field, Qt::CaseInsensitive) == 0)
                return col;
        return -1;
    }

    static QStringList boxes() { return messageBoxLines(); }

    // Each test has its own folder, removed with the fixture, so the files in it can be counted
    // exactly.
    QTemporaryDir folder;
    QList<SaveFileRequest> requests;
    // Left at its default it stands for a cancelled dialog.
    FileChoice answer;

private:
    CommonDialogs::SaveFileChooser m_previousChooser;
};

TEST_P(GridViewTest, TheViewShowsTheLedgersColumnsWithTheirCaptionsAndWidths)
{
    Frm_GridView view;
    QStringList tips;
    for (QvButton *button : view.QvBut_Option)
        tips << button->toolTip() + "=" + button->property("Tag").toString();
    // The order matters to the other tests, which press buttons by index: 0 exports, 1 prints, 2
    // mails and 4 sets the columns. The number after the equals sign is the command id that an
    // error log entry repeats.
    EXPECT_EQ(tips, QStringList({"导出到文件=58", "打印=59", "发送Mail=60", "字体设定=111", "栏目设定=54"}));
    // From the right edge leftwards: export, print, mail, font, columns.
    for (int i = 1; i < view.QvBut_Option.size(); ++i)
        EXPECT_LT(view.QvBut_Option[i]->x(), view.QvBut_Option[i - 1]->x());

    view.SetConfig(detailData());
    view.show();
    EXPECT_EQ(view.Lab_Exp->text(), "物品 明细信息 ");
    const spread::SheetModel *sheet = view.fpSpd_Grid->sheet();
    EXPECT_EQ(sheet->maxRows(), 3);
    EXPECT_EQ(shownColumns(view), QStringList({"ID_XH", "MC", "SL", "TP"}));
    const int date = columnOf(view, "RQ");
    // A missing column would give -1, and the checks on a hidden column need a real one.
    ASSERT_GT(date, 0);
    EXPECT_TRUE(sheet->isColHidden(date));
    EXPECT_EQ(sheet->colWidth(date), 23) << "a hidden column keeps its width";
    EXPECT_EQ(sheet->colWidth(columnOf(view, "MC")), 17);
    // Row 0 is the header; the data rows start at 1.
    EXPECT_EQ(sheet->text(columnOf(view, "MC"), 0), "名称");
    EXPECT_TRUE(sheet->isLocked(columnOf(view, "MC"), 1));
    // Numbers show their column's decimal places, as the record grid and the statistics show them.
    QStringList amounts;
    // Each amount is paired with its row's key and the pairs are sorted, so the check does not
    // depend on the order in which the engine returns the rows.
    for (int row = 1; row <= 3; ++row)
        amounts << sheet->text(columnOf(view, "SL"), row) + "/" + sheet->text(columnOf(view, "ID_XH"), row);
    amounts.sort();
    EXPECT_EQ(amounts, QStringList({"1.00/1", "2.00/2", "3.00/3"}));
    screenshot(&view, "Frm_GridView");
    clickWidget(view.QvBut_cancel);

    Frm_GridView other;
    other.SetConfig(detailData("TSysUserLog"));
    other.show();
    EXPECT_EQ(other.Lab_Exp->text(), "TSysUserLog 明细信息 ") << "a table that is no ledger is named by its name";
}

TEST_P(GridViewTest, ColumnsChosenInTheChooserStayForTheNextShowing)
{
    Frm_GridView view;
    view.SetConfig(detailData());
    view.show();
    // The handler is set before the click because the chooser opens modally and the click returns
    // only once it is closed.
    answerModal<Frm_ShowHidtField>([](Frm_ShowHidtField *chooser) {
        EXPECT_EQ(treeText(*chooser->TrResource), "USE1:物品[RQ]");
        for (const char *key : {"ID_XH", "TP", "MC"}) {
            select(*chooser->TrView, key);
            clickWidget(chooser->QvButLeft);
        }
        clickWidget(chooser->QvButApply);
        // The apply leaves the chooser open, so without this click the modal call would not
        // return.
        clickWidget(chooser->QvButClose);
    });
    clickWidget(view.QvBut_Option[4]);
    // Of the four shown fields three were sent back, which leaves SL alone.
    EXPECT_EQ(view.ChosenColumns(), "USE1.[SL]");
    EXPECT_EQ(shownColumns(view), QStringList({"SL"}));
    EXPECT_EQ(userLog().filter("保存栏目设置"), QStringList{"保存栏目设置【明细信息】"});
    clickWidget(view.QvBut_cancel);

    // A fresh data set is given to the same view, so the single column can only come from the
    // choice the view kept.
    view.SetConfig(detailData());
    view.show();
    EXPECT_EQ(shownColumns(view), QStringList({"SL"}));
    EXPECT_EQ(view.fpSpd_Grid->sheet()->maxRows(), 3);
    clickWidget(view.QvBut_cancel);
}

TEST_P(GridViewTest, EachExportKindIsWrittenAndReadsBack)
{
    Frm_GridView view;
    view.SetConfig(detailData());
    view.show();
    const struct
    {
        // The number of the chosen filter, counted from 1 in the order of the filter list checked
        // after the loop.
        int filter;
        const char *name;
        // An assertion that fails inside a check returns from that check only, so the remaining
        // export kinds are still tried.
        std::function<void(const QString &path)> check;
    } cases[] = {
        {1, "detail.xlsx",
         [](const QString &path) {
             excel::WorkbookReader reader;
             excel::SheetData sheet;
             ASSERT_TRUE(reader.open(path)) << reader.errorString().toStdString();
             ASSERT_TRUE(reader.readSheet(0, &sheet));
             // One header row and the three inserted rows.
             ASSERT_EQ(sheet.rowCount(), 4);
             // The column is found by its caption, so its position does not matter; a missing
             // caption gives -1 and stops the check.
             const int name = int(sheet.rows.at(0).indexOf(QVariant("名称")));
             ASSERT_GE(name, 0);
             EXPECT_EQ(sheet.value(1, name), QVariant("名称1"));
         }},
        {2, "detail.htm",
         [](const QString &path) {
             const QString html = QString::fromUtf8(gridViewBytes(path));
             EXPECT_TRUE(html.contains("<td>名称3</td>")) << html.toStdString();
         }},
        {3, "detail.txt",
         [](const QString &path) {
             // The text export has no header: its first line is already a record. Three records,
             // each ended by a carriage return, split into four pieces, the last being what
             // follows the final return.
             const QStringList rows = gbkToUnicode(gridViewBytes(path)).split('\r');
             ASSERT_EQ(rows.size(), 4);
             EXPECT_TRUE(rows.at(0).split(',').contains("名称1")) << rows.at(0).toStdString();
             // The log is written beside the exported file.
             const QString log = gbkToUnicode(gridViewBytes(QFileInfo(path).dir().filePath("detail.log")));
             EXPECT_TRUE(log.contains(path) && log.contains("OK")) << log.toStdString();
         }},
        {4, "detail.xml",
         [](const QString &path) {
             const QString xml = QString::fromUtf8(gridViewBytes(path));
             EXPECT_TRUE(xml.contains(">名称2</Cell>")) << xml.toStdString();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxService::clear();
        // Only the HTML case answers yes to viewing the file, so it alone may open one; the other
        // three must leave the list of opened files empty.
        MessageBoxService::queueAnswer(c.filter == 2 ? MessageBoxService::IdYes : MessageBoxService::IdNo);
        OpenedFiles opened;
        const QString path = folder.filePath(c.name);
        // Set before the click, since the replaced chooser returns it during the export.
        answer = FileChoice{path, c.filter};

        clickWidget(view.QvBut_Option[0]);

        ASSERT_TRUE(QFile::exists(path));
        c.check(path);
        EXPECT_EQ(boxes(), QStringList{"36|数据导出|文件已经导出到[" + path + "].\r\n是否查看？"});
        EXPECT_EQ(opened.files, c.filter == 2 ? QStringList{path} : QStringList());
    }
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().filters,
              (QStringList{"Excel (*.xlsx)", "HTML (*.htm *.html)", "Text (*.txt)", "XML (*.xml)"}));
    EXPECT_EQ(requests.first().owner, &view);

    MessageBoxService::clear();
    // An empty choice is a cancelled dialog; no message box may follow and no file may be written.
    answer = FileChoice{};
    clickWidget(view.QvBut_Option[0]);
    EXPECT_EQ(boxes(), QStringList()) << "a cancelled save ends silently";
    // Four exports and the log beside the text export make five files.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 5);
}

TEST_P(GridViewTest, PrintingStoresNoSettingsAndTheMailWindowGetsTheGrid)
{
    Frm_GridView view;
    view.SetConfig(detailData());
    view.show();
    // Taken before the preview and compared after it, so settings already stored do not disturb
    // the check.
    const int before = scalar("SELECT COUNT(*) FROM TSysUserSetting").toInt();
    bool previewed = false;
    answerModal<Frm_GridPrint>([&previewed](Frm_GridPrint *preview) {
        previewed = true;
        // "关闭"
        for (QvButton *button : preview->QvBut_Option) {
            if (button->property("Tag").toString() == "107")
                clickWidget(button);
        }
    });
    clickWidget(view.QvBut_Option[1]);
    // Without this flag the count below would also match if no preview had opened at all.
    EXPECT_TRUE(previewed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUserSetting").toInt(), before);

    // The view finds the mail window by its registered name, so registering that name again swaps
    // the window it opens.
    WindowRegistry::Register("Frm_SendMail", [](QWidget *parent) { return new MailStandIn(parent); });
    MailStandIn::given = nullptr;
    answerModal<MailStandIn>([](MailStandIn *mail) { mail->reject(); });
    clickWidget(view.QvBut_Option[2]);
    // The very grid widget of the view is handed over, not a copy.
    EXPECT_EQ(MailStandIn::given, view.fpSpd_Grid);

    // A mail window that cannot take the grid: the command's error names the view and the command.
    WindowRegistry::Register("Frm_SendMail", [](QWidget *parent) { return new QDialog(parent); });
    // The plain dialog has no SetData. No handler is set for it, so the command has to end with
    // its error without a window waiting for an answer.
    messages->questions.clear();
    clickWidget(view.QvBut_Option[2]);
    EXPECT_EQ(messages->questions.size(), 1);
    const QStringList logged = errorLog();
    ASSERT_EQ(logged.size(), 1);
    // The id is the Tag of the mail button, 60.
    EXPECT_EQ(logged[0], "1|in [Frm_GridView:QvBut_Option_Click] id=60");
}

KORVANE_INSTANTIATE_ON_ENGINES(GridViewTest);

} // namespace

#include "GridViewTest.moc"
