// A report definition's row, its data modes and query, its template's storage by database type,
// its sub-report links, and its direct preview and print; on both engines.

#include "reports/Report_Cls.h"

#include "rights/CUser_cls.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "platform/report/Report.h"
#include "platform/report/ReportServices.h"
#include "reports/Reports_cls.h"
#include "support/PdfReadBack.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Stands in for the print preview window: records what it is handed and closes when shown.
class ReportClsViewDouble : public QWidget
{
    Q_OBJECT
public:
    // Static because the window is made inside a registry factory, so a test has no instance to
    // ask; the entries outlive each window and a test must clear them itself.
    static inline QStringList calls;
    // Borrowed, not owned: valid for comparing with the report that the test still holds.
    static inline report::Report *handed = nullptr;
    // Invokable so that it can be called by name through the meta-object. Each call adds
    // "title|rows or none|sql"; a window titled 销售表 that gets no recordset and no statement adds
    // "销售表|none|".
    Q_INVOKABLE void InitView(const QVariant &report, const QVariant &recordset, const QString &sql)
    {
        handed = report.value<report::Report *>();
        calls << windowTitle() + "|" + (recordset.value<ado::RecordsetPtr>() ? "rows" : "none") + "|" + sql;
    }

protected:
    // Hiding at once lets a caller that waits for the window to close carry on without a user.
    void showEvent(QShowEvent *) override { hide(); }
};

// Runs each test on both engines against a fresh TSysDBSelect and USE1. Tests build a definition
// with stored(), act on it through Report_Cls, then check the raw row with column(), the template
// file, or the queries gathered in previews.
class ReportClsTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The reports here are read by the super user: a user's data rights are tested beside them.
        if (gCurrUser)
            m_userName = std::exchange(gCurrUser->uName, QStringLiteral("admin"));
        for (const QString &statement : ledgerDefinitionTableStatements())
            exec(statement);
        // Holds the template text on the server database; the file database leaves it Null and
        // writes a file instead.
        exec("ALTER TABLE TSysDBSelect ADD Sextend3 MEMO COLLATE NOCASE");
        exec("CREATE TABLE USE1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC VarWChar(255) COLLATE NOCASE, SL Integer)");
        messages = std::make_unique<TestMessageHandler>();
        previews.clear();
        // The old hook is kept before it is replaced, so that TearDown can put it back.
        previousPreview = Report_Cls::kitPreview();
        // Takes the place of the kit's own preview: no window opens, and the query the report
        // would have run is noted instead.
        Report_Cls::kitPreview() = [this](report::Report &report) { previews << report.detail().querySql(); };
    }

    // Undoes SetUp while the globals still exist, so the base class comes last. It also runs after
    // SetUp has returned early.
    void TearDown() override
    {
        // m_userName stays null when SetUp stopped early or found no user; no name was replaced
        // then, so none is put back.
        if (gCurrUser && !m_userName.isNull())
            gCurrUser->uName = m_userName;
        // The hook set in SetUp captures this fixture and must not outlive it.
        Report_Cls::kitPreview() = previousPreview;
        WindowRegistry::Clear();
        messages.reset();
        GlobalsTest::TearDown();
    }

    // When false, the test is on the file database, where templates are files rather than row
    // text.
    bool onServer() const { return GetParam() == Engine::PostgreSQL; }

    QString m_userName;

    // A stored definition of the data query over USE1.
    std::shared_ptr<Report_Cls> stored(const QString &tag = QString(), const QString &title = QStringLiteral("明细"))
    {
        // A new object has no number yet, so the save below inserts; every call to this helper
        // adds another row.
        auto report = std::make_shared<Report_Cls>();
        report->rName = QStringLiteral("销售表");
        report->Tag = tag;
        const auto q = report->rSql();
        q->rMainTable = QStringLiteral("USE1");
        // Under "ELSE" the text is a whole statement with its own order; otherwise it is just the
        // field list, to be combined with rMainTable, the condition and the sort.
        q->RSQLTxt = tag == "ELSE" ? QStringLiteral("Select MC From USE1 Order By MC Desc") : QStringLiteral("MC,SL");
        q->RSQlWhere = QStringLiteral("SL>1");
        q->RSQlSort = QStringLiteral("MC");
        q->CanWrite = true;
        report->setReport(std::make_shared<report::Report>());
        report->Report()->setTitle(title);
        report->Report()->insertStandardParts();
        report->Report()->detail().AddField(QStringLiteral("MC"), 1);
        report->Report()->addFieldBox(QStringLiteral("MC"), QStringLiteral("名称"), 0, 0, true);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(report->SavetoDB());
        return report;
    }

    QVariant column(qint32 id, const char *name)
    {
        // Reads the row directly, so a check does not depend on how Report_Cls reads back what it
        // wrote.
        return scalar(QStringLiteral("SELECT %1 FROM TSysDBSelect WHERE Sel_XH = %2").arg(QLatin1String(name)).arg(id));
    }

    QString templateFile(qint32 id) const
    {
        return PublicFunction_Bas::NativePath(PublicFunction_Bas::GetReportFilePath(QString::number(id)));
    }

    std::unique_ptr<TestMessageHandler> messages;
    // One query per preview that went through the hook, oldest first.
    QStringList previews;
    std::function<void(report::Report &)> previousPreview;
};

TEST_P(ReportClsTest, RowInsertedThenUpdatedAndReadBack)
{
    const auto report = stored(QStringLiteral("ELSE"));
    ASSERT_GT(report->rID, 0);
    const qint32 id = report->rID;
    // CanWrite true is stored as "1" in Sextend1, and the data mode in Tag goes to Sextend2.
    EXPECT_EQ(column(id, "SType").toString(), "12");
    EXPECT_EQ(column(id, "Sextend1").toString(), "1");
    EXPECT_EQ(column(id, "ApplyOK").toString(), "0");
    EXPECT_EQ(column(id, "Sextend2").toString(), "ELSE");

    report->rName = QStringLiteral("改名");
    // The number is set by now, so this save updates: same number, still one row.
    ASSERT_TRUE(report->SavetoDB());
    EXPECT_EQ(report->rID, id);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysDBSelect").toInt(), 1);

    // Only exactly "1" allows writing; a non-zero ApplyOK reads as set.
    exec(QStringLiteral("UPDATE TSysDBSelect SET Sextend1 = '1 ', ApplyOK = '5', SSQlWhere = Null WHERE Sel_XH = %1").arg(id));
    Report_Cls read;
    // Set beforehand to show that an existing row overwrites the mode, unlike the missing row
    // further down.
    read.Tag = QStringLiteral("kept");
    EXPECT_TRUE(read.Refalsh(QString::number(id)));
    EXPECT_EQ(read.rName, "改名");
    EXPECT_EQ(read.Tag, "ELSE");
    EXPECT_FALSE(read.rSql()->CanWrite);
    EXPECT_EQ(read.rSql()->rApply, -1);
    EXPECT_EQ(read.rSql()->RSQlWhere, "");
    EXPECT_EQ(read.rSql()->RSQlSort, "MC");
    // Saving writes back what was read: '1 ' was taken as not writable, so the column becomes "0".
    EXPECT_TRUE(read.SavetoDB());
    EXPECT_EQ(column(id, "Sextend1").toString(), "0");

    // A missing row: empty name and query, the mode kept.
    Report_Cls missing;
    missing.Tag = QStringLiteral("kept");
    // True here does not mean that the row was found; the empty name is what tells.
    EXPECT_TRUE(missing.Refalsh(QStringLiteral("999")));
    EXPECT_EQ(missing.rName, "");
    EXPECT_EQ(missing.rSql()->RSQLTxt, "");
    EXPECT_EQ(missing.Tag, "kept");
}

TEST_P(ReportClsTest, DeleteTakesOnlyTheRow)
{
    const auto report = stored();
    Reports_cls list;
    list.AddReportItem(report);
    const qint32 id = report->rID;
    // The list entry and the template file outlive the row, so a caller that wants them gone must
    // remove them too. On the server the template is a column of the row and goes with it.
    EXPECT_TRUE(report->Del(QString::number(id)));
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysDBSelect").toInt(), 0);
    EXPECT_EQ(list.Item(QString::number(id)), report);
    if (!onServer()) {
        EXPECT_TRUE(QFile::exists(templateFile(id)));
    }
}

TEST_P(ReportClsTest, CopyIsUnstoredAndHasItsOwnTemplate)
{
    const auto source = stored(QStringLiteral("ELSE"));
    Reports_cls list;
    list.AddReportItem(source);
    // The copy has number 0, so its first save inserts a row of its own instead of updating the
    // source's.
    const auto copy = source->Clone();
    EXPECT_EQ(copy->rID, 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(copy->rName, source->rName);
    EXPECT_EQ(copy->Tag, "ELSE");
    EXPECT_EQ(copy->rSql()->RSQLTxt, source->rSql()->RSQLTxt);
    EXPECT_EQ(copy->rSql()->RemindID, "");
    EXPECT_TRUE(copy->rSql()->CanWrite);

    // Designing the copy leaves the source's template as it was.
    ASSERT_NE(copy->Report(), source->Report());
    EXPECT_EQ(copy->Report()->title(), "明细");
    copy->Report()->setTitle(QStringLiteral("副本"));
    EXPECT_EQ(source->Report()->title(), "明细");
    copy->rName = QStringLiteral("副本");
    ASSERT_TRUE(copy->SavetoDB());
    EXPECT_NE(copy->rID, source->rID);
    // Reads the source's template from storage again, to show that saving the copy did not
    // overwrite it.
    EXPECT_EQ(source->ReadReport()->title(), "明细");

    // A definition never stored has no stored template.
    Report_Cls fresh;
    // Without a number the three calls differ: cloning gives null, reading gives an empty report
    // that can be used, and writing fails.
    EXPECT_EQ(fresh.CloneReport(), nullptr);
    EXPECT_EQ(fresh.ReadReport()->title(), "");
    EXPECT_FALSE(fresh.WriteReport());
}

TEST_P(ReportClsTest, PreviewFillsTheQueryByDataMode)
{
    const struct
    {
        const char *tag;
        const char *mode;
        const char *where;
        const char *order;
        const char *sqlHas;
        const char *sqlLacks;
    } cases[] = {
        {"", "v", "", "", "SL>1", "Order"},                  // the stored condition
        {"", "x", "SL=7", "MC", "SL=7", "SL>1"},             // a condition replaces it; the order is put in
        {"XYZ", "v", "SL=7", "", "SL=7", "SL>1"},            // an unknown mode reads as the empty one
        {"ELSE", "v", "SL=7", "SL", "SL=7", "Order By SL"},  // the statement keeps its own order only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag + std::string("/") + c.where);
        // No Frm_ReportView is registered in this test, so mode "v" reaches the hook as well and
        // leaves one query here.
        previews.clear();
        const auto report = stored(QString::fromUtf8(c.tag));
        // False is returned even though the preview took place, so the result can't be read as a
        // failure.
        EXPECT_FALSE(report->ShowReport(QString::fromUtf8(c.mode), QString::fromUtf8(c.where), QString::fromUtf8(c.order)));
        ASSERT_EQ(previews.size(), 1);
        EXPECT_TRUE(previews.first().contains(QString::fromUtf8(c.sqlHas), Qt::CaseInsensitive)) << previews.first().toStdString();
        EXPECT_FALSE(previews.first().contains(QString::fromUtf8(c.sqlLacks), Qt::CaseInsensitive)) << previews.first().toStdString();
        // Applies to the second case, whose order must appear in the query as "Order By MC".
        if (std::string(c.order) == "MC") {
            EXPECT_TRUE(previews.first().contains(QStringLiteral("Order By MC"), Qt::CaseInsensitive));
        }
        // The report carries this fixed word in place of a connection string, which matters once
        // the template is saved.
        EXPECT_EQ(report->Report()->detail().connection(), "program");
    }
}

TEST_P(ReportClsTest, ModeVOpensThePrintPreviewModally)
{
    WindowRegistry::Register("Frm_ReportView", [](QWidget *) { return new ReportClsViewDouble; });
    // The static list may still hold entries from the run on the other engine.
    ReportClsViewDouble::calls.clear();
    const auto report = stored();
    EXPECT_FALSE(report->ShowReport(QStringLiteral("V"), QString(), QString()));
    EXPECT_EQ(ReportClsViewDouble::calls, QStringList{"销售表|none|"});
    // The window gets the definition's own report object, not a copy.
    EXPECT_EQ(ReportClsViewDouble::handed, report->Report().get());
    EXPECT_TRUE(previews.isEmpty());
}

TEST_P(ReportClsTest, PrintedRowsComeWithoutAnOrder)
{
    exec("INSERT INTO USE1 (MC, SL) VALUES ('乙货', 5)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('甲货', 3)");
    // SL is 1 here, so the stored condition SL>1 must keep this row off the page.
    exec("INSERT INTO USE1 (MC, SL) VALUES ('丙货', 1)");
    const auto report = stored();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    // Sends the print to a PDF file in the temporary folder, so no real printer is needed and the
    // text can be read back.
    const auto before = report::setPrinterFactory([path] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    });
    EXPECT_FALSE(report->PrintReport(QString()));
    // Put back right after printing, before the skip below can leave the test early.
    report::setPrinterFactory(before);
    const auto back = readPdf(path);
    if (!back) {
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are needed to read the PDF back";
    }
    const QString text = back->pageTexts.join(QString());
    const qsizetype first = text.indexOf(QStringLiteral("乙货"));
    const qsizetype second = text.indexOf(QStringLiteral("甲货"));
    // indexOf gives -1 for a missing text, so this check and the next together prove that both
    // rows were printed.
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first); // the rows' own order, under the stored condition
    EXPECT_FALSE(text.contains(QStringLiteral("丙货")));
}

TEST_P(ReportClsTest, TemplateStoredByDatabaseType)
{
    const auto report = stored();
    const qint32 id = report->rID;
    if (onServer()) {
        const QString text = column(id, "Sextend3").toString();
        EXPECT_TRUE(text.contains(QStringLiteral("明细")));
        EXPECT_FALSE(QDir(gDBBase->DB_Server_str() + "/Reports").exists());
    } else {
        EXPECT_TRUE(column(id, "Sextend3").isNull());
        ASSERT_TRUE(QFile::exists(templateFile(id)));
    }
    // Neither the stored text nor the file keeps a connection string.
    report->ShowReport(QStringLiteral("v"), QString(), QString());
    // Written after the preview, because that is when the report's connection has been filled in.
    ASSERT_TRUE(report->WriteReport());
    QString saved = onServer() ? column(id, "Sextend3").toString() : QString();
    if (!onServer()) {
        QFile file(templateFile(id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        saved = QString::fromUtf8(file.readAll());
    }
    EXPECT_TRUE(saved.contains(QStringLiteral("connection=\"program\"")));
    EXPECT_FALSE(saved.contains(QStringLiteral("host=")));
    EXPECT_FALSE(saved.contains(QStringLiteral(".db")));

    // A row that is gone takes no text, and says so.
    Report_Cls gone;
    gone.rID = id + 100;
    gone.setReport(report->Report());
    // The server has to find the row to update and fails; the file database writes a file named by
    // the number without needing a row.
    EXPECT_EQ(gone.WriteReport(), !onServer());

    // Another database type keeps nothing.
    gDBBase->DB_ISType_ = 4;
    EXPECT_FALSE(report->WriteReport());
    Report_Cls other;
    other.rID = id;
    EXPECT_EQ(other.ReadReport()->title(), "");
}

TEST_P(ReportClsTest, ServerTextsLoadDirectlyOrThroughATemporaryFile)
{
    if (!onServer()) {
        GTEST_SKIP() << "the template text is kept in the row on the server database";
    }
    const auto report = stored();
    const QString base = report->Report()->toText();
    const QString tempFolder = PublicFunction_Bas::PrivateTempFolder();
    // Listed beforehand so that a temporary file left behind by a read shows up as a difference.
    const QStringList tempBefore = QDir(tempFolder).entryList(QDir::Files);
    // One length on each side of the point where the way of loading changes; both must give the
    // same result.
    for (const qsizetype length : {qsizetype(400000), qsizetype(400001)}) {
        SCOPED_TRACE(length);
        // The title grows the text to the length wanted.
        report::Report sized;
        ASSERT_TRUE(sized.loadFromText(base));
        sized.setTitle(QStringLiteral("明细"));
        // Each "x" adds one character to the text: if it measures 1000 with the short title,
        // 399000 more reach 400000.
        const qsizetype pad = length - sized.toText().size();
        sized.setTitle(QStringLiteral("明细") + QString(pad, QLatin1Char('x')));
        ASSERT_EQ(sized.toText().size(), length);
        exec(QStringLiteral("UPDATE TSysDBSelect SET Sextend3 = '%1' WHERE Sel_XH = %2")
                 .arg(QString(sized.toText()).replace("'", "''"))
                 .arg(report->rID));
        Report_Cls reader;
        reader.rID = report->rID;
        // 明细 counts as two characters, followed by the padding.
        EXPECT_EQ(reader.ReadReport()->title().size(), 2 + pad);
        EXPECT_EQ(QDir(tempFolder).entryList(QDir::Files), tempBefore);
    }
}

TEST_P(ReportClsTest, SubReportsFollowTheMovedDatabaseFolder)
{
    if (onServer()) {
        GTEST_SKIP() << "sub-report files live beside the file database";
    }
    const QString folder = gDBBase->DB_Server_str();
    ASSERT_TRUE(QDir().mkpath(folder + "/Reports"));
    report::Report sub;
    sub.setTitle(QStringLiteral("子表"));
    ASSERT_TRUE(sub.saveToFile(folder + "/Reports/S1.GrF"));

    const auto report = stored();
    report::ReportBox box;
    box.kind = report::bkSubReport;
    box.name = QStringLiteral("Sub1");
    // A path from another place, in Windows form. Reopening must keep Reports\S1.GrF and replace
    // what stands before it with the present database folder.
    box.ReportFile = QStringLiteral("D:\\old place\\Reports\\S1.GrF");
    report->Report()->band(report::BandKind::Detail)->boxes.push_back(box);
    ASSERT_TRUE(report->WriteReport());

    Report_Cls reopened;
    reopened.rID = report->rID;
    // Only the number was set, so this call loads the template itself as well as relinking it; an
    // empty text is the result when all went well.
    EXPECT_EQ(reopened.ChangeFieldInReport(), "");
    QString linked;
    // The report itself keeps the position of this walk, and null ends it.
    for (report::ReportBox *b = reopened.Report()->firstControl(); b; b = reopened.Report()->nextControl()) {
        if (b->kind == report::bkSubReport) {
            linked = b->ReportFile;
        }
    }
    EXPECT_EQ(linked, folder + "\\Reports\\S1.GrF");
    report::Report back;
    // The link joins the folder to backslashes, so it is turned into a native path before the file
    // is opened.
    ASSERT_TRUE(back.loadFromFile(PublicFunction_Bas::NativePath(linked)));
    EXPECT_EQ(back.title(), "子表");
    EXPECT_TRUE(errorLogRows().isEmpty());
}

// Without this the parameterised tests would have no engine to run on.
KORVANE_INSTANTIATE_ON_ENGINES(ReportClsTest);

} // namespace

#include "ReportClsTest.moc"
