// The report window's filter applied by data mode: the condition text of the filter bar's choices
// character for character, the rows each condition finds on the engine, values that must stay
// values, template inputs that set parameters, and the group condition of composed data.

#include "support/WidgetEvents.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/report/Report.h"
#include "query/MadeDataCls.h"
#include "reports/ReportFilterText.h"
#include "reports/Report_Cls.h"
#include "reports/windows/Frm_ReportAView.h"
#include "rights/UserUIConfigs_Cls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Checks how the choices of a report window's filter bar become condition text and which rows that
// text finds. SetUp stores a ledger KC with six chosen rows. A test then builds a report with
// definition(), opens it with openReport(), types into the panels by their object names, and
// compares GetFilterWhere() and the records shown after the apply button. The report's Tag decides
// which kind of data is loaded, and balloons are collected in messages. Names such as "Rep7RQ" tie
// the settings to the report number 7 that definition() gives.
class ReportFilterTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto ledger = newKeyAndNameLedger(QStringLiteral("KC"), QStringLiteral("库存"));
        // RQ and JD are both date fields of type -5. What tells them apart is the setting added
        // below for RQ alone, which gives it year and month lists instead of a range.
        for (const char *date : {"RQ", "JD"})
            ledger->Fields_().Add(date, date, -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "KC");
        ledger->Fields_().Add("SL", "数量", 0, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "KC");
        // The fields have to be in the database before GetSysAndUserTables fills the new, empty
        // lists.
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        createRightsTables(); // the filter bar asks which fields the user may see
        gDBBase->SysTables = std::make_shared<TTables_cls>();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->GetSysAndUserTables();
        // The values sit on the edges of the conditions. For JD in 2020, '50%' on 2020-12-31 is
        // just inside, while '5000' on 2019-12-31 and 'ab' on 2021-01-01 are just outside. Only
        // 'xaby' has SL 4 and an RQ in 2020, and only 'ab' has an RQ outside May.
        for (const char *row : {"'O''Brien', '2021-05-10', '2020-03-01', 3", "'50%', '2021-05-20', '2020-12-31', 3",
                                "'ab', '2021-06-01', '2021-01-01', 3", "'xaby', '2020-05-01', '2020-06-01', 4",
                                "'5000', '2021-05-02', '2019-12-31', 3", "'xab', '2021-05-15', '2020-07-01', 3"})
            exec(QStringLiteral("INSERT INTO KC (MC, RQ, JD, SL) VALUES (%1)").arg(QLatin1String(row)));
        // RQ shows a year and a month, JD a date range.
        user.UIConfigs().Add(1, QVariant(), QStringLiteral("Rep7RQ"), QStringLiteral("Rep7RQ"), false);
        // Created last, so that the tests see only balloons raised after the setup.
        messages.emplace();
    }
    void TearDown() override
    {
        // Windows are destroyed before the message handler and the globals they may still use.
        windows.clear();
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    bool onServer() const { return GetParam() == Engine::PostgreSQL; }
    // The engine's date literal as the filter writes it.
    QString date(const char *text) const
    {
        // PostgreSQL takes '2020-01-01', the other engine #2020-01-01#.
        const QChar delimiter = onServer() ? QLatin1Char('\'') : QLatin1Char('#');
        return delimiter + QLatin1String(text) + delimiter;
    }

    // Builds a report ready to open. The mode goes into Tag, the inputs name the fields that get a
    // filter panel, and each detail name becomes both a record field and a box. Parameters are
    // added only for the tests of template inputs.
    std::shared_ptr<Report_Cls> definition(const QString &mode, const QString &inputs,
                                           const QStringList &detail = {QStringLiteral("MC")},
                                           const QStringList &parameters = {})
    {
        auto def = std::make_shared<Report_Cls>();
        // Must stay 7, as the window's key and the stored settings are written with "Rep7".
        def->rID = 7;
        def->Tag = mode;
        def->rSql()->InputField = inputs;
        auto layout = std::make_shared<report::Report>();
        layout->setTitle(QStringLiteral("库存"));
        layout->insertStandardParts();
        for (const QString &name : detail) {
            layout->detail().AddField(name, report::rftString);
            layout->addFieldBox(name, QString(), 0, 0, false);
        }
        for (const QString &name : parameters)
            layout->addParameter(name, name, report::rftString);
        def->setReport(layout);
        return def;
    }

    // Opens as the main window does for the report's mode and builds the filter bar.
    Frm_ReportAView *openReport(const std::shared_ptr<Report_Cls> &def)
    {
        // The vector owns the window, and the pointer returned is valid until TearDown clears the
        // vector.
        auto *window = new Frm_ReportAView;
        windows.emplace_back(window);
        window->LetsfKey(QStringLiteral("库存,Rep7"));
        window->SetReport(def);
        window->resize(tw(12000), tw(8000));
        // ELSE passes its statement as it stands, SUMACT passes records already composed and no
        // statement, and the remaining mode has its statement put together from the main table,
        // field list and condition.
        if (def->Tag == QLatin1String("ELSE"))
            window->InitView(def->Report().get(), nullptr, def->rSql()->RSQLTxt, QString());
        else if (def->Tag == QLatin1String("SUMACT"))
            window->InitView(def->Report().get(), def->ReadSUmData(), QString(), QString());
        else
            window->InitView(def->Report().get(), nullptr, def->rSql()->GetSQLPic(QString(), QString(), QString()), QString());
        // The timer's handler is called directly, so no test has to wait for the timer to fire.
        window->Timer1_Timer();
        window->show();
        return window;
    }

    // Finds a child by its exact object name. A missing one is a failure that does not stop the
    // test, and null is returned, which type() checks before typing.
    template <typename W>
    static W *named(QWidget *window, const QString &name)
    {
        W *found = window->findChild<W *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The text typed into the list over what it shows.
    static void type(QWidget *window, const QString &list, const QString &text)
    {
        if (auto *combo = named<QComboBox>(window, list))
            typeInto(combo, text);
    }
    static void range(QWidget *window, int slot, QDate start, QDate end)
    {
        // The two name stems differ in case, DTPK_Star_ and DTPk_End_, and findChild compares
        // names case-sensitively.
        typeDate(named<QDateEdit>(window, QStringLiteral("DTPK_Star_%1").arg(slot)), start);
        typeDate(named<QDateEdit>(window, QStringLiteral("DTPk_End_%1").arg(slot)), end);
    }

    // The shown records' values of a field, sorted.
    static QStringList shownValues(report::Report &layout, const QString &field)
    {
        QStringList values;
        // The position is looked up by name because Value() takes numbers, and the records count
        // from 1.
        const qint32 position = layout.detail().FieldPosition(field);
        for (qint32 r = 1; r <= layout.detail().RecordCount(); ++r)
            values << layout.detail().Value(r, position).toString();
        // Sorting makes the comparison independent of the order in which an engine returns rows.
        std::sort(values.begin(), values.end());
        return values;
    }
    // Gives each balloon as "text|kind", the form in which kFilterTip is written.
    QStringList tips() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << QStringLiteral("%1|%2").arg(tip.text).arg(tip.kind);
        return texts;
    }

    std::optional<TestMessageHandler> messages;
    std::vector<std::unique_ptr<Frm_ReportAView>> windows;
};

const QString kFilterTip = QStringLiteral("条件设置存在错误，请检测条件设置。|2");
// Listed in the order shownValues() sorts, by character code: '%' comes before '0', capitals
// before small letters.
const QStringList kAllRows = {"50%", "5000", "O'Brien", "ab", "xab", "xaby"};

// Each choice gives its piece of the condition, character for character, and the applied statement
// finds exactly its rows; choices that cannot be used add nothing and raise one balloon.
TEST_P(ReportFilterTest, ChoicesBecomeTheConditionOfTheStatement)
{
    // In the first case " ab " is trimmed, and the four pieces leave only 'xab': 'ab' fails on
    // month and JD, 'xaby' on year and SL, the rest on the text. A typed percent stays a wildcard,
    // so "50%" gives '%50%%' and finds '5000' as well. "[无]" means no choice and is silent, while
    // an empty list or a text such as "20x1" also adds nothing but raises the balloon.
    const struct
    {
        const char *name;
        const char *inputs;
        QString year, month, mc, sl;
        // Compared exactly, including the doubled and trailing spaces, so a change of spacing in
        // the builder has to be made here too.
        QString where;
        QStringList rows;
        bool tip;
    } cases[] = {
        {"every kind of panel", "KC.RQ,KC.JD,MC,SL", "2021", "5", " ab ", "3",
         "( Year( RQ) = 2021 and  Month( RQ) = 5) and   (JD Between " + date("2020-01-01") + "  and " + date("2020-12-31")
             + ") and   ( MC like '%ab%') and   ( SL=3) ",
         {"xab"}, false},
        {"the year alone", "KC.RQ", "2021", "[无]", {}, {}, "( Year( RQ) = 2021) ", {"50%", "5000", "O'Brien", "ab", "xab"}, false},
        {"the month alone", "KC.RQ", "[无]", "5", {}, {}, "( Month( RQ) = 5) ", {"50%", "5000", "O'Brien", "xab", "xaby"}, false},
        {"the range alone", "KC.JD", {}, {}, {}, {},
         "  (JD Between " + date("2020-01-01") + "  and " + date("2020-12-31") + ") ", {"50%", "O'Brien", "xab", "xaby"}, false},
        {"no year and no month", "KC.RQ", "[无]", "[无]", {}, {}, "", kAllRows, false},
        {"a year that is no number", "KC.RQ", "20x1", "[无]", {}, {}, "", kAllRows, true},
        {"a quote stays in its literal", "MC", {}, {}, "O'Brien", {}, "  ( MC like '%O''Brien%') ", {"O'Brien"}, false},
        {"a typed percent still searches", "MC", {}, {}, "50%", {}, "  ( MC like '%50%%') ", {"50%", "5000"}, false},
        {"a number stands as typed", "SL", {}, {}, {}, "4", "  ( SL=4) ", {"xaby"}, false},
        {"a statement typed as a number", "SL", {}, {}, {}, "1; drop table x", "", kAllRows, true},
        {"an empty list", "MC", {}, {}, "", {}, "", kAllRows, true},
        {"no choice", "MC,SL", {}, {}, "[无]", "[无]", "", kAllRows, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto def = definition(QStringLiteral("ELSE"), QLatin1String(c.inputs));
        def->rSql()->RSQLTxt = QStringLiteral("SELECT * FROM KC ORDER BY ID_XH");
        Frm_ReportAView *window = openReport(def);
        const QString inputs = QLatin1String(c.inputs);
        // Only the panels of the inputs named in the case exist, so the others must not be looked
        // up.
        if (inputs.contains(QLatin1String("RQ"))) {
            type(window, QStringLiteral("Cmb_Year_0"), c.year);
            type(window, QStringLiteral("Cmb_Match_0"), c.month);
        }
        // Date panels share one numbering: JD is slot 1 behind RQ and slot 0 when it stands alone.
        if (inputs.contains(QLatin1String("JD")))
            range(window, inputs.contains(QLatin1String("RQ")) ? 1 : 0, QDate(2020, 1, 1), QDate(2020, 12, 31));
        // Value lists are numbered apart from the date panels: with both inputs MC is CMBList_0
        // and SL is CMBList_1, and SL alone is CMBList_0.
        int list = 0;
        if (inputs.contains(QLatin1String("MC")))
            type(window, QStringLiteral("CMBList_%1").arg(list++), c.mc);
        if (inputs.contains(QLatin1String("SL")))
            type(window, QStringLiteral("CMBList_%1").arg(list), c.sl);

        EXPECT_EQ(window->GetFilterWhere(), c.where);
        // Read straight after the single GetFilterWhere call, before the clicks below can add
        // balloons of their own.
        EXPECT_EQ(tips(), c.tip ? QStringList{kFilterTip} : QStringList());
        // Applied twice: the same rows, the caption written again.
        for (int round = 0; round < 2; ++round) {
            // Emptied first, so the caption expected below can only have been written by this
            // click.
            window->setWindowTitle(QString());
            clickWidget(window->QvBut_AcSel);
            EXPECT_EQ(shownValues(*def->Report(), QStringLiteral("MC")), c.rows) << round;
            EXPECT_EQ(window->windowTitle(), QStringLiteral("库存---报表"));
        }
        // The handler lives for the whole test, so the next case has to start with an empty list.
        messages->tips.clear();
    }
    // All six rows are still there after every case, the statement typed as a number included.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM KC")).toInt(), 6);
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// A typed value reaches the condition only as a value of its field's type.
TEST_P(ReportFilterTest, TypedValuesStayValuesOfTheirFieldsType)
{
    // The field's type picks the form: -2 and -3 give a quoted like, -1 and 0 a bare number, -5 a
    // date literal. In "x') or 1=1 --" the quote is doubled, so the rest stays inside the literal.
    // "&H10" is not taken as a number, and a date followed by more text is not taken as a date.
    // Each piece ends in " and ", ready for the next one, and an empty piece means the value was
    // refused.
    const struct
    {
        const char *typed;
        qint16 type;
        QString piece;
    } cases[] = {
        {"a'b", -2, "  ( F like '%a''b%') and "},
        {"x') or 1=1 --", -3, "  ( F like '%x'') or 1=1 --%') and "},
        {"-3.5", -1, "  ( F=-3.5) and "},
        {"1e3", 0, "  ( F=1e3) and "},
        {"&H10", 0, ""},
        {"3 or 1=1", -6, ""},
        {"2020-01-05", -5, "  ( F=" + date("2020-01-05") + ") and "},
        {"2020-01-05') or ('1", -5, ""},
        {"1", -4, ""},
        {"1", -7, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TField field;
        field.setName_Str(QStringLiteral("F"));
        // The table name is set, yet the expected pieces carry the bare field name F.
        field.FatherTable = QStringLiteral("T");
        field.setType_int(c.type);
        EXPECT_EQ(reportfilter::valueListPiece(field, QString::fromUtf8(c.typed)), c.piece);
    }
}

// Enter released in a value list applies the filter as the button does.
TEST_P(ReportFilterTest, EnterInAValueListApplies)
{
    auto def = definition(QStringLiteral("ELSE"), QStringLiteral("MC"));
    def->rSql()->RSQLTxt = QStringLiteral("SELECT * FROM KC ORDER BY ID_XH");
    Frm_ReportAView *window = openReport(def);
    auto *list = named<QComboBox>(window, QStringLiteral("CMBList_0"));
    typeInto(list, QStringLiteral("xa"));
    // The key goes to the line edit inside the combo box, which is where the keyboard focus lies
    // while a person types.
    pressKey(list->lineEdit(), Qt::Key_Return);
    // "xa" finds 'xab' and 'xaby' but not 'ab', so the rows shown prove that the filter ran
    // without the button.
    EXPECT_EQ(shownValues(*def->Report(), QStringLiteral("MC")), QStringList({"xab", "xaby"}));
}

// The empty mode keeps the query's own condition and adds the filter's; no choice shows the query
// with its own condition alone.
TEST_P(ReportFilterTest, TheQueryModeKeepsItsOwnCondition)
{
    // 'xaby' also contains "ab" but has SL 4, so it is missing from both cases: the query's SL<4
    // holds with and without a choice.
    const struct
    {
        const char *name;
        QString mc;
        QStringList rows;
    } cases[] = {
        {"a value", "ab", {"ab", "xab"}},
        {"no choice", "[无]", {"50%", "5000", "O'Brien", "ab", "xab"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty Tag leads openReport() to the branch that composes the statement with
        // GetSQLPic.
        auto def = definition(QString(), QStringLiteral("MC"));
        def->rSql()->rMainTable = QStringLiteral("KC");
        // In this mode the text is only the field list, where the ELSE tests put a whole
        // statement. Table and condition are given separately.
        def->rSql()->RSQLTxt = QStringLiteral("MC,SL");
        def->rSql()->RSQlWhere = QStringLiteral("SL<4");
        Frm_ReportAView *window = openReport(def);
        type(window, QStringLiteral("CMBList_0"), c.mc);
        clickWidget(window->QvBut_AcSel);
        EXPECT_EQ(shownValues(*def->Report(), QStringLiteral("MC")), c.rows);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("库存---报表"));
    }
}

// Template inputs feed their parameters and add nothing to the condition; a range whose end the
// template lacks sets nothing and raises the balloon.
TEST_P(ReportFilterTest, TemplateInputsSetTheirParameters)
{
    // The names decide the panels. Input_DS and Input_DE form the range of slot 0, Input_D2S opens
    // the range of slot 1 without an Input_D2E to close it, and Input_Fx gets the value list.
    auto def = definition(QStringLiteral("ELSE"), QString(), {QStringLiteral("MC")},
                          {QStringLiteral("Input_DS"), QStringLiteral("Input_DE"), QStringLiteral("Input_D2S"),
                           QStringLiteral("Input_Fx")});
    def->rSql()->RSQLTxt = QStringLiteral("SELECT * FROM KC ORDER BY ID_XH");
    Frm_ReportAView *window = openReport(def);
    report::Report &layout = *def->Report();
    // A query without inputs leaves the filter frame hidden, the template's panels with it: out of a
    // person's reach, they are filled from code to check what the window makes of their values.
    const auto fill = [window](const QString &list, const QString &text) {
        named<QComboBox>(window, list)->setEditText(text);
    };
    // Both dates of slot 1 are filled in, so the missing end parameter alone accounts for
    // Input_D2S staying empty.
    for (const auto &[slot, start, end] : {std::tuple{0, QDate(2020, 1, 2), QDate(2020, 11, 30)},
                                           std::tuple{1, QDate(2019, 1, 2), QDate(2019, 11, 30)}}) {
        named<QDateEdit>(window, QStringLiteral("DTPK_Star_%1").arg(slot))->setDate(start);
        named<QDateEdit>(window, QStringLiteral("DTPk_End_%1").arg(slot))->setDate(end);
    }
    // "[无]" and an empty text both leave the parameter without a value, and " 甲 " arrives trimmed.
    const struct
    {
        const char *name;
        QString typed;
        QVariant fx;
    } cases[] = {{"no choice", "[无]", QVariant()}, {"an empty text", "", QVariant()}, {"a text", " 甲 ", QStringLiteral("甲")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The incomplete range raises its balloon on each GetFilterWhere call, so the list is
        // cleared to expect exactly one per case.
        messages->tips.clear();
        fill(QStringLiteral("CMBList_0"), c.typed);
        EXPECT_EQ(window->GetFilterWhere(), QString());
        // The parameter receives the date as text in year-month-day form, not as a date value.
        EXPECT_EQ(layout.parameter(QStringLiteral("Input_DS"))->value, QVariant(QStringLiteral("2020-01-02")));
        EXPECT_EQ(layout.parameter(QStringLiteral("Input_DE"))->value, QVariant(QStringLiteral("2020-11-30")));
        EXPECT_EQ(layout.parameter(QStringLiteral("Input_D2S"))->value, QVariant());
        EXPECT_EQ(layout.parameter(QStringLiteral("Input_Fx"))->value, c.fx);
        EXPECT_EQ(tips(), QStringList{kFilterTip});
    }
    // The template's inputs filter no rows (its apply button lies in the hidden frame too).
    EXPECT_EQ(shownValues(layout, QStringLiteral("MC")), kAllRows);
}

// The group condition replaces each virtual input by its alternatives, in the inputs' order.
TEST(ReportFilterGroupCondition, AlternativesReplaceTheVirtualInputs)
{
    // Makes a virtual input: the name is what follows the dot in the filter's condition, and
    // Unique_Str lists the real fields joined with "or".
    const auto field = [](const char *name, const char *alternatives) {
        auto made = std::make_shared<TField>();
        made->setName_Str(QLatin1String(name));
        made->Unique_Str = QString::fromUtf8(alternatives);
        return made;
    };
    // A piece is repeated for each alternative: "( Year( .D) = 2020)" with "(T1.RQ or T2.RQ)"
    // becomes "(( Year( T1.RQ) = 2020) or ( Year( T2.RQ) = 2020))". For a text the outer
    // parentheses stay with the split names, "(T1.MC" and "T2.MC)", and balance only over the
    // whole piece. Names match in either case, as .k for K shows, but not inside a quoted literal,
    // so '%.K%' yields nothing.
    const struct
    {
        const char *name;
        QList<std::shared_ptr<TField>> fields;
        QString where;
        QString group;
    } cases[] = {
        {"a year in two tables and a text",
         {field("D", "(T1.RQ or T2.RQ)"), field("K", "T1.MC")},
         "( Year( .D) = 2020) and   ( .K like '%ab%') ",
         "(( Year( T1.RQ) = 2020) or ( Year( T2.RQ) = 2020)) And   ( T1.MC like '%ab%') "},
        {"parentheses kept for a text", {field("K", "(T1.MC or T2.MC)")}, "  ( .k like '%a%') ",
         "  ( (T1.MC like '%a%')  or   ( T2.MC) like '%a%') "},
        {"an input without alternatives is passed over", {field("D", ""), field("K", "T1.MC")},
         "( Year( .D) = 2020) and   ( .K=3) ", "  ( T1.MC=3) "},
        {"an input not chosen keeps the place", {field("K", "T1.MC"), field("D", "T1.RQ")}, "( Year( .D) = 2020) ",
         "( Year( T1.RQ) = 2020) "},
        {"typed words stay in their literal", {field("K", "T1.MC or T2.MC"), field("L", "T1.SL")},
         "  ( .K like '%x) and (.k%') and   ( .L=3) ",
         "  ( T1.MC like '%x) and (.k%') or   ( T2.MC like '%x) and (.k%') And   ( T1.SL=3) "},
        {"a typed placeholder is no input", {field("K", "T1.MC")}, "  ( MC like '%.K%') ", ""},
        {"no virtual input", {field("K", "T1.MC")}, "  ( MC like '%a%') ", ""},
        {"no filter", {field("K", "T1.MC")}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFields fields;
        // The order of adding matters, since the pieces are matched to the inputs in that order.
        for (const auto &f : c.fields)
            fields.AddField(f);
        EXPECT_EQ(reportfilter::groupCondition(c.where, fields), c.group);
    }
}

// A composed-data report rebuilds its rows with the group condition of the virtual inputs; the
// caption stays.
TEST_P(ReportFilterTest, ComposedDataIsRebuiltUnderTheGroupCondition)
{
    // Both catalogue tables must exist before the rows below can be inserted, hence the fatal
    // checks.
    ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VDBSelect());
    ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VFields());
    conn->Execute(QStringLiteral("INSERT INTO TSysVDBSelect (VTC_MTablename, VTC_ViewName, VTC_GRoup, VTC_InputField, "
                                 "VTC_TableType) VALUES ('KC', '按名称', 'MC', 'MC', 2)"));
    // The key is given by the database, so it is read back as the highest one. The Total column
    // and the report's RSQLRela both refer to it.
    const QString selection = scalar(QStringLiteral("SELECT Max(VTC_XH) FROM TSysVDBSelect")).toString();
    // Adds one row to TSysVFields. The key says whom it belongs to: the selection's number for a
    // computed column, "RpIput-7" for a virtual input of report 7. The name is bound once and used
    // for both name columns through ?2.
    const auto addRow = [&](const QString &key, const char *name, int type, const char *sql, const char *where) {
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName, VFC_ViewName, "
                                          "VFC_FiledType, VFC_ACtSQL, VFC_ACTWhere, VFC_ColsType) VALUES (?1, ?2, ?2, ?3, ?4, ?5, 0)"),
                           {key, QLatin1String(name), type, QLatin1String(sql), QString::fromUtf8(where)});
    };
    // Sums SL for each MC. Every name occurs in one row, so each total equals that row's SL: 4 for
    // 'xaby', 3 for the others.
    addRow(selection, "Total", -2, "Select Sum(SL) from KC", "");
    // The last argument holds the input's alternatives, so .D stands for RQ and .K for MC once the
    // group condition is made.
    addRow(QStringLiteral("RpIput-7"), "D", -5, "", "(RQ)");
    addRow(QStringLiteral("RpIput-7"), "K", -2, "", "MC");
    // Gives D the year and month lists, as the setup does for RQ.
    user.UIConfigs().Add(1, QVariant(), QStringLiteral("Rep7D"), QStringLiteral("Rep7D"), false);

    auto def = definition(QStringLiteral("SUMACT"), QStringLiteral("VInput_"), {QStringLiteral("MC"), QStringLiteral("Total")});
    def->rSql()->RSQLRela = selection;
    // One window serves all the cases, so each case has to set both lists again to replace the
    // earlier choice.
    Frm_ReportAView *window = openReport(def);
    // The single quote is doubled to '%''%' and finds only O'Brien. "ab" without a year also finds
    // 'xaby' from 2020, whose total of 4 sorts last.
    const struct
    {
        const char *name;
        QString year, text;
        QString where;
        QStringList rows, totals;
    } cases[] = {
        {"a year and a text", "2021", "'", "( Year( .D) = 2021) and   ( .K like '%''%') ", {"O'Brien"}, {"3"}},
        {"the text alone", "[无]", "ab", "  ( .K like '%ab%') ", {"ab", "xab", "xaby"}, {"3", "3", "4"}},
        {"no choice", "[无]", "[无]", "", kAllRows, {"3", "3", "3", "3", "3", "4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The month list is left as it opened, and the expected conditions have no month part.
        type(window, QStringLiteral("Cmb_Year_0"), c.year);
        type(window, QStringLiteral("CMBList_0"), c.text);
        EXPECT_EQ(window->GetFilterWhere(), c.where);
        for (int round = 0; round < 2; ++round) {
            // A marker title: unlike the statement modes, a rebuild of composed data must leave
            // the caption as it was.
            window->setWindowTitle(QStringLiteral("旧"));
            clickWidget(window->QvBut_AcSel);
            EXPECT_EQ(shownValues(*def->Report(), QStringLiteral("MC")), c.rows) << round;
            EXPECT_EQ(shownValues(*def->Report(), QStringLiteral("Total")), c.totals) << round;
            EXPECT_EQ(window->windowTitle(), QStringLiteral("旧"));
        }
    }
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();

    // A rebuild that fails is logged and leaves the shown rows.
    exec(QStringLiteral("UPDATE TSysVDBSelect SET VTC_MTablename = 'Missing'"));
    // The changed table name takes effect only once the configuration is read again, and then the
    // next rebuild looks for a table that does not exist.
    def->AnyData->ReadConfig(selection);
    clickWidget(window->QvBut_AcSel);
    // The last case ended without a choice, so all six names were on show before the failed
    // rebuild and have to be there still.
    EXPECT_EQ(shownValues(*def->Report(), QStringLiteral("MC")), kAllRows);
    // Fatal when the log is empty, because last() must not be called on an empty list.
    ASSERT_FALSE(errorLogRows().isEmpty());
    EXPECT_TRUE(errorLogRows().last().contains(QStringLiteral("[ReDBView AView ]")));
}

} // namespace

// Runs the TEST_P cases on the engines. The group condition test is a plain TEST and takes no part
// in this.
KORVANE_INSTANTIATE_ON_ENGINES(ReportFilterTest);
