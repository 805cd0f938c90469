// The report attachments of a ledger's view row or a saved query: the settings text read with its
// defaults, the three reports it names, and the text written back; on both engines.

#include "reports/ReportIni_Cls.h"

#include "base/Globals.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Reports_cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include <QRegularExpression>

namespace {

const QString kDefaultText = QStringLiteral(
    "LReport=0;RReport=0;MReport=0;LReportTxt=;RReportTxt=;MReportTxt=;RReportImdy=0;RReportWhere=;"
    "RReportChangeField=");

class ReportIniTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const QString &statement : ledgerDefinitionTableStatements())
            exec(statement);
        for (const qint32 id : {3, 7, 9})
            gReports->AddReport(id, QStringLiteral("报表%1").arg(id), QString(), QString(), QString(), QDateTime(),
                                QString(), QString(), QString(), 1, QStringLiteral("USE1"), QString(), true, QString(),
                                QString(), QString());
        messages = std::make_unique<TestMessageHandler>();
    }

    void TearDown() override
    {
        messages.reset();
        GlobalsTest::TearDown();
    }

    // A new TSysDBSelect row of the type holding the settings text (Null for a null value); its number.
    QString row(const QVariant &settings, const char *type = "9")
    {
        const QString text =
            settings.isNull() ? QStringLiteral("Null") : "'" + settings.toString().replace("'", "''") + "'";
        exec(QStringLiteral("INSERT INTO TSysDBSelect (SName, SMainTable, SType, Sextend2) VALUES ('v', 'USE1', '%1', %2)")
                 .arg(QLatin1String(type), text));
        return scalar("SELECT Max(Sel_XH) FROM TSysDBSelect").toString();
    }

    QString stored(const QString &id) { return scalar("SELECT Sextend2 FROM TSysDBSelect WHERE Sel_XH = " + id).toString(); }

    // The values of a list in order.
    static QStringList valuesOf(const KeyedCollection<QString> &list)
    {
        QStringList values;
        for (const auto &value : list)
            values << *value;
        return values;
    }

    // "L,R,M": the ids of the resolved reports, "-" for none.
    static QString reportsOf(const ReportIni_Cls &ini)
    {
        QStringList ids;
        for (const auto &report : {ini.LReport, ini.RReport, ini.mReport})
            ids << (report ? QString::number(report->rID) : QStringLiteral("-"));
        return ids.join(QLatin1Char(','));
    }

    // "number@position" of each logged error, oldest first.
    QStringList logged()
    {
        QStringList found;
        static const QRegularExpression number(QStringLiteral("Err Number\\[(\\d+)\\]"));
        for (const QString &line : errorLogRows())
            found << number.match(line).captured(1) + QLatin1Char('@') + line.section(QLatin1Char('|'), 1, 1);
        return found;
    }

    std::unique_ptr<TestMessageHandler> messages;
};

TEST_P(ReportIniTest, AnEmptyTextReadsAsTheDefaultsAndWritesThemBackInOrder)
{
    for (const QVariant &empty : {QVariant(), QVariant(QString())}) {
        SCOPED_TRACE(empty.isNull() ? "Null" : "empty");
        const QString id = row(empty);
        ReportIni_Cls ini;
        const auto list = ini.ReadConfig(id);
        ASSERT_TRUE(list);
        EXPECT_EQ(list, ini.propertyList);
        EXPECT_EQ(ini.ReportKey, id);
        // LReport, MReport, LReporttxt, RReport, RReporttxt, MReporttxt, RReportWhere, RReportImdy, RReportChangeField
        EXPECT_EQ(valuesOf(*list), QStringList({"0", "0", "", "0", "", "", "", "0", ""}));
        EXPECT_EQ(ini.GetPeportKey(QStringLiteral("rreportimdy")), "0");
        EXPECT_EQ(ini.GetPeportKey(QStringLiteral("Nothing")), "");
        ASSERT_TRUE(ini.WriteConfig());
        EXPECT_EQ(stored(id), kDefaultText);
    }
    EXPECT_TRUE(logged().isEmpty());
}

TEST_P(ReportIniTest, ReadingByKey)
{
    const QString id = row(QStringLiteral("LReport=3;mReport = 9 ;RReportWhere=MC='a=b';RReportChangeField=A:1;B"));
    ReportIni_Cls ini;
    ASSERT_TRUE(ini.GetConfigList(id));
    EXPECT_EQ(ini.GetPeportKey(QStringLiteral("MReport")), "9");
    EXPECT_EQ(ini.GetPeportKey(QStringLiteral("RReportWhere")), "MC='a=b'"); // "=" in a value reads back whole
    EXPECT_EQ(ini.GetPeportKey(QStringLiteral("RReportChangeField")), "A:1"); // ";" ends a value
    EXPECT_EQ(ini.GetPeportKey(QStringLiteral("RReport")), "");               // absent

    // "0" reads nothing and keeps the list; an empty key reads ReportKey again.
    const auto before = ini.propertyList;
    EXPECT_FALSE(ini.ReadConfig(QStringLiteral("0")));
    EXPECT_EQ(ini.propertyList, before);
    ini.ReportKey = id;
    EXPECT_NE(ini.ReadConfig(QString()), before);
    EXPECT_EQ(ini.GetPeportKey(QStringLiteral("LReport")), "3");

    // A key that names no row reads as the defaults; the text of a key never reaches SQL.
    for (const char *key : {"999", "x", "1 or 1=1", " "}) {
        SCOPED_TRACE(key);
        ReportIni_Cls other;
        const auto list = other.ReadConfig(QString::fromLatin1(key));
        ASSERT_TRUE(list);
        EXPECT_EQ(valuesOf(*list), QStringList({"0", "0", "", "0", "", "", "", "0", ""}));
    }
    EXPECT_TRUE(logged().isEmpty());

    // A key stored twice is the caller's error.
    const QString twice = row(QStringLiteral("LReport=3;lreport=4"));
    EXPECT_EQ(trappedErrorOf([&] { ini.ReadConfig(twice); }).Number, 457);
}

TEST_P(ReportIniTest, TheReportsOfALedger)
{
    const struct
    {
        const char *text;
        const char *reports;
    } cases[] = {
        {"LReport=3;RReport=7;mReport=9", "3,7,9"}, // "mReport" is MReport
        {"LReport=3;RReport=7;MReport=9", "3,7,9"},
        {"LReport=0;RReport=;MReport=3", "-,-,3"},  // "0" and empty name no report
        {"LReport=5;RReport=R7;MReport=12", "-,7,-"}, // ids that name no report
        {"LReport=3;RReport=7;MReport=0", "3,7,-"}, // stops after RReport
        {"LReport=3;RReport=7;MReport=", "3,7,-"},
        {"", "-,-,-"},                              // the defaults
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReportIni_Cls ini;
        const QString id = row(QString::fromLatin1(c.text));
        ini.GetReportInfoByKey(id, 9);
        EXPECT_EQ(reportsOf(ini), c.reports);
        EXPECT_EQ(ini.ReportKey, id);
    }
    EXPECT_TRUE(logged().isEmpty());

    // Loaded again for a row whose MReport is "0", the earlier right-click report does not stay.
    ReportIni_Cls ini;
    ini.GetReportInfoByKey(row(QStringLiteral("LReport=3;RReport=7;MReport=9")), 9);
    ini.GetReportInfoByKey(row(QStringLiteral("LReport=7;RReport=3;MReport=0")), 9);
    EXPECT_EQ(reportsOf(ini), "7,3,-");

    // Other kinds do nothing.
    ReportIni_Cls untouched;
    untouched.GetReportInfoByKey(row(QStringLiteral("LReport=3")), 5);
    EXPECT_TRUE(untouched.ReportKey.isEmpty());
    EXPECT_FALSE(untouched.propertyList);
}

TEST_P(ReportIniTest, TheReportsOfASavedQueryFromItsOwnList)
{
    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindID = row(QStringLiteral("LReport=7;RReport=0;mReport=3"), "11");
    gReminds->AddItem(query);
    for (const qint32 kind : {6, 10, 11}) {
        SCOPED_TRACE(kind);
        ReportIni_Cls ini;
        ini.GetReportInfoByKey(query->RemindID, kind);
        EXPECT_EQ(reportsOf(ini), "7,-,3");
        EXPECT_EQ(ini.propertyList, query->GetConfigList()); // shared, not a copy
    }
    EXPECT_TRUE(logged().isEmpty());
}

TEST_P(ReportIniTest, LoadingErrorsAreLoggedAndKeepWhatWasResolved)
{
    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindID = row(QStringLiteral("LReport=3;RReport=7"), "11");
    gReminds->AddItem(query);
    const struct
    {
        const char *key;
        qint32 kind;
        const char *reports;
        const char *error;
    } cases[] = {
        {"999", 6, "-,-,-", "5@[ IN GetReportInfo ]"},                   // a query gReminds does not know
        {nullptr, 6, "3,7,-", "5@[ IN GetReportInfo ]"},                 // MReport missing from its list
        {"LReport=3;RReport=9;RReport=7", 9, "-,-,-", "457@[ IN GetReportInfo ]"}, // a key stored twice
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        const QString key = !c.key ? query->RemindID : c.kind == 9 ? row(QString::fromLatin1(c.key)) : c.key;
        ReportIni_Cls ini;
        ini.GetReportInfoByKey(key, c.kind);
        EXPECT_EQ(reportsOf(ini), c.reports);
        EXPECT_EQ(logged(), QStringList{QString::fromLatin1(c.error)});
        EXPECT_EQ(messages->questions.size() + messages->errors.size(), 1); // shown
        exec("DELETE FROM TSysErrlog");
        messages->questions.clear();
        messages->errors.clear();
    }
}

TEST_P(ReportIniTest, WritingStoresTheNineItemsOrFailsAndLogs)
{
    const QString id = row(QString());
    ReportIni_Cls ini;
    ini.ReadConfig(id);
    *ini.propertyList->Item(QStringLiteral("mreport")) = QStringLiteral("9");
    *ini.propertyList->Item(QStringLiteral("RReportTXT")) = QStringLiteral("打印单");
    *ini.propertyList->Item(QStringLiteral("RReportWhere")) = QStringLiteral("MC='it''s'");
    ASSERT_TRUE(ini.WriteConfig());
    EXPECT_EQ(stored(id), "LReport=0;RReport=0;MReport=9;LReportTxt=;RReportTxt=打印单;MReportTxt=;RReportImdy=0;"
                          "RReportWhere=MC='it''s';RReportChangeField=");

    const auto missingItem = std::make_shared<KeyedCollection<QString>>();
    missingItem->Add(std::make_shared<QString>("3"), QStringLiteral("LReport"));
    const struct
    {
        const char *key;
        std::shared_ptr<KeyedCollection<QString>> list;
        const char *error;
    } cases[] = {
        {"999", ini.propertyList, "3021@[In Write SelConfig]"},     // no such row
        {"x", ini.propertyList, "13@[In Write SelConfig]"},         // names no row
        {"", ini.propertyList, "13@[In Write SelConfig]"},
        {nullptr, missingItem, "5@[In Write SelConfig]"},           // a list without the nine items
        {nullptr, nullptr, "91@[In Write SelConfig]"},              // no list
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        ReportIni_Cls writer;
        writer.ReportKey = c.key ? QString::fromLatin1(c.key) : id;
        writer.propertyList = c.list;
        EXPECT_FALSE(writer.WriteConfig());
        EXPECT_EQ(logged(), QStringList{QString::fromLatin1(c.error)});
        exec("DELETE FROM TSysErrlog");
    }
    EXPECT_EQ(stored(id).section(';', 2, 2), "MReport=9"); // the row kept what was written
}

KORVANE_INSTANTIATE_ON_ENGINES(ReportIniTest);

} // namespace
