#include "sweep/SweepFixture.h"
#include "BuildPaths.h"

#include "support/WindowChecks.h"
#include "support/globals/CatalogueTables.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "common/DesktopOpen.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/report/ReportServices.h"
#include "services/Frm_Updata.h"
#include "shell/MDIMain.h"
#include "shell/Main_bas.h"
#include "shell/StartUp.h"
#include "shell/SysDesigninfo_cls.h"
#include "shell/WindowRegistration.h"
#include "widgets/CommonDialogs.h"
#include "widgets/WindowRegistry.h"

#include <QDesktopServices>
#include <QFile>
#include <QPrinter>

#include <algorithm>

namespace {

// The constructor and destructor of UrlRecorder both walk this one list, so no scheme stays
// registered after the recorder has gone.
const char *const kSchemes[] = {"http", "https", "mailto", "file", "ftp"};

// The update check and the update download ask this address: nothing listens there, so the
// request fails at once instead of reaching the network.
const QString kClosedPort = QStringLiteral("http://127.0.0.1:9/");

struct Standins
{
    CommonDialogs::SaveFileChooser save;
    CommonDialogs::OpenFileChooser open;
    CommonDialogs::FontChooser font;
    CommonDialogs::ColorChooser color;
    CommonDialogs::PrinterChooser printer;
    report::PrinterFactory printerFactory;
    report::UrlOpener urlOpener;
    report::PageSetupDialog pageSetup;
    Frm_Updata::ProgramStarter starter;
};

// One set for the whole process, filled by SetUp and handed back by TearDown; this works because
// the cases run one after the other.
Standins g_before;

} // namespace

UrlRecorder::UrlRecorder()
{
    // Qt calls the handler by its name, so the recorder needs an invokable method "open" that
    // takes a QUrl; a renamed method would still compile.
    for (const char *scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlRecorder::~UrlRecorder()
{
    for (const char *scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void SweepTest::SetUp()
{
    sweep::installCrashNote();
    GlobalsTest::SetUp();
    // A fatal assertion or a skip in the base class only leaves the base's own SetUp, so it has to
    // be asked for here before anything is built on it.
    if (IsSkipped() || HasFatalFailure())
        return;
    qputenv("KORVANE_HOME", buildResourcesDir().toLocal8Bit());

    // Stand-ins for what would leave the process. The print buttons find no printer: the printing
    // system is asked at a socket that is not there.
    qputenv("CUPS_SERVER", m_printed.filePath(QStringLiteral("no-cups.sock")).toLocal8Bit());
    m_urls = std::make_unique<UrlRecorder>();
    PublicFunction_Bas::SetDesktopOpener([](const QUrl &) { return true; });
    using namespace CommonDialogs;
    // Each chooser answers at once without a dialog: a default FileChoice, an empty optional or
    // false. The setter returns the chooser that was in place, which is kept for TearDown.
    g_before.save = setSaveFileChooser([](const SaveFileRequest &) { return FileChoice(); });
    g_before.open = setOpenFileChooser([](const OpenFileRequest &) { return FileChoice(); });
    g_before.font = setFontChooser([](QWidget *, const QFont &) { return std::optional<QFont>(); });
    g_before.color = setColorChooser([](QWidget *, const QColor &) { return std::optional<QColor>(); });
    g_before.printer = setPrinterChooser([](QWidget *, QPrinter &) { return false; });
    const QString printed = printedFile();
    // The file name is captured by value because the factory runs long after SetUp has returned.
    // Whatever is printed through it becomes a PDF file.
    g_before.printerFactory = report::setPrinterFactory([printed] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return printer;
    });
    g_before.urlOpener = report::setUrlOpener([](const QUrl &) { return true; });
    g_before.pageSetup = report::setPageSetupDialog([](report::ReportPage &, QWidget *) { return false; });
    g_before.starter = std::exchange(Frm_Updata::Starter(), [](const QString &, const QString &) { return false; });

    // The first start's database, as start-up prepares it, with the ledger: made once, and copied
    // for every further case.
    if (QFile::exists(preparedDatabase())) {
        // The connection is closed before its file is replaced, and the old file removed first
        // because QFile::copy does not overwrite an existing one.
        conn->Close();
        ASSERT_TRUE(QFile::remove(connectionText()));
        ASSERT_TRUE(QFile::copy(preparedDatabase(), connectionText()));
        conn->Open(connectionText());
    } else {
        prepareDatabase();
        if (HasFatalFailure())
            return;
    }

    // The login of admin, and what start-up does after it.
    if (!gDBBase->DB_Connection_ADO || gDBBase->DB_Connection_ADO->State() != ado::adStateOpen) {
        // prepareDatabase has already opened the program's connection; a case that started from
        // the copied file comes here without that step.
        ASSERT_TRUE(Main_bas::OpenConnection());
    }
    ASSERT_TRUE(SysInfo->SysDesigninfo->ReadDBInfo());
    // Set after ReadDBInfo, so that nothing read there can replace the closed address.
    SysInfo->SysDesigninfo->UpdateRUL = kClosedPort;
    ASSERT_TRUE(user.ReadByName(QStringLiteral("admin")));
    ASSERT_TRUE(user.IsSupMan());
    gLoginPassed = true;
    Main_bas::LoadSharedPictures();
    Main_bas::SetCountPlaceholder();
    gDBBase->SysTables = std::make_shared<TTables_cls>();
    gDBBase->UserTable = std::make_shared<TTables_cls>();
    gDBBase->GetSysAndUserTables();
    ASSERT_TRUE(gDBBase->UserTable->HasTable(QStringLiteral("USE1")));
    Main_bas::LoadSavedQueries();
    Main_bas::LoadStatistics();
    Main_bas::LoadReports();
    Main_bas::BuildBaseRights();

    WindowRegistry::Clear();
    Main_bas::RegisterAllWindows();
    m_factoryBefore = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
    // The closer has to exist before the main window is shown: a modal box during start-up would
    // otherwise wait for an answer nobody gives.
    closer = std::make_unique<sweep::ModalCloser>();
    ASSERT_TRUE(Main_bas::ShowMainWindow());
    main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
    ASSERT_TRUE(main);
    Main_bas::CreateSystemRunVars();
    sweep::settle();
    // What came up or was logged during start-up is thrown away here and in the next two calls, so
    // that it is not charged to the first click.
    closer->takeSeen();
    MessageBoxService::clear();
    newErrorLogRows();
}

void SweepTest::prepareDatabase()
{
    exec("DROP TABLE TSysErrlog"); // the fixture's own; the definition file brings it
    ASSERT_TRUE(Main_bas::PrepareDatabase());
    ASSERT_TRUE(Main_bas::OpenConnection());
    ASSERT_TRUE(user.ReadByName(QStringLiteral("admin"))); // the ledger is made by the signed-in admin
    gDBBase->GetSysAndUserTables();
    auto items = newKeyAndNameLedger(QStringLiteral("USE1"), QStringLiteral("物品"));
    items->Fields_().Add("SL", "数量", -1, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "USE1");
    items->Fields_().Add("RQ", "日期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "USE1");
    ASSERT_TRUE(items->SaveFieldsToDB());
    // The third row has no date, so the windows also meet a NULL in a date column.
    exec("INSERT INTO USE1 (MC, SL, RQ) VALUES ('螺丝', 10, '2024-03-01'), ('螺母', 25, '2024-03-02'), "
         "('垫片', 7, NULL)");
    // A consistent copy, whatever the program's connection holds open.
    QString copy = preparedDatabase();
    // The path stands inside an SQL string, so a quote in it is doubled: a folder "o'k" is written
    // as "o''k".
    exec(QStringLiteral("VACUUM INTO '%1'").arg(copy.replace(QLatin1Char('\''), QStringLiteral("''"))));
}

QString SweepTest::preparedDatabase()
{
    // Static, so the folder and the prepared file last until the process ends; a new process
    // starts with an empty folder and prepares its own.
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("prepared.db"));
}

void SweepTest::TearDown()
{
    // Whatever the sweep left: the windows go with the main window or by themselves.
    for (QWidget *window : sweep::shownWindows()) {
        if (window != main)
            dismissWindow(window);
    }
    // The main window may have closed and gone during the test; the pointer is then null and the
    // delete does nothing.
    delete main.data();
    sweep::settle();
    // Released only after the windows are gone and events have settled, so a modal window raised
    // while they close is still dismissed.
    closer.reset();
    Main_bas::SetMainWindowFactory(m_factoryBefore);
    gLoginPassed = false;
    using namespace CommonDialogs;
    setSaveFileChooser(g_before.save);
    setOpenFileChooser(g_before.open);
    setFontChooser(g_before.font);
    setColorChooser(g_before.color);
    setPrinterChooser(g_before.printer);
    report::setPrinterFactory(g_before.printerFactory);
    report::setUrlOpener(g_before.urlOpener);
    report::setPageSetupDialog(g_before.pageSetup);
    Frm_Updata::Starter() = g_before.starter;
    PublicFunction_Bas::SetDesktopOpener(nullptr);
    m_urls.reset();
    GlobalsTest::TearDown();
    qunsetenv("KORVANE_HOME");
    qunsetenv("CUPS_SERVER");
    sweep::setCurrentAction(QString());
}

// Returns the rows added since the last call by counting, and moves the mark on. With 3 rows seen
// and 5 in the table, the rows at index 3 and 4 are returned and the mark becomes 5. Calling it
// just to discard the result is how SetUp resets it.
QStringList SweepTest::newErrorLogRows()
{
    QStringList rows;
    int index = 0;
    // The order by rowid keeps older rows at their index, which the comparison with the mark
    // relies on.
    for (ado::RecordsetPtr rs = open("SELECT ErrExp, ErrPos FROM TSysErrlog ORDER BY rowid", ado::adLockReadOnly);
         !rs->Eof(); rs->MoveNext(), ++index) {
        if (index >= m_errorRowsSeen)
            rows << rs->Field(0).Value().toString().simplified() + QStringLiteral(" @ ")
                        + rs->Field(1).Value().toString();
    }
    m_errorRowsSeen = index;
    return rows;
}

sweep::Opening SweepTest::registered(const QString &name, std::function<void(QWidget *)> prepare)
{
    sweep::Opening opening;
    opening.label = name;
    // Everything is captured by value, since the sweep calls this again each time the window has
    // to be reopened.
    opening.open = [this, name, prepare]() -> QWidget * {
        QWidget *window = WindowRegistry::Create(name, main);
        if (!window)
            return nullptr;
        // The window is created with the main window as its parent; without this flag a plain
        // widget would be drawn inside it instead of standing on its own.
        window->setWindowFlag(Qt::Window);
        if (prepare)
            prepare(window);
        window->show();
        return window;
    };
    // Goes from gentle to forced: dismiss as a user would, hide if the window is still there, let
    // pending deletions run, then delete what remains. The guard turns null as soon as the window
    // is destroyed, so no step touches a dead window.
    opening.close = [](QWidget *window) {
        const QPointer<QWidget> guard(window);
        if (guard && guard->isVisible())
            dismissWindow(guard);
        if (guard && guard->isVisible())
            guard->hide();
        sweep::settle();
        delete guard.data();
    };
    return opening;
}

sweep::Opening SweepTest::modalCommand(const QString &label, qint32 id, const QString &info, const QString &key,
                                       const QString &windowClass)
{
    sweep::Opening opening;
    opening.label = label;
    opening.modalClass = windowClass;
    opening.open = [this, id, info, key]() -> QWidget * {
        main->ActionFunRun(id, info, false, key);
        // The call above returns only when the modal window has closed, so there is no window left
        // to give; modalClass tells the sweep to work while the call is still running.
        return nullptr;
    };
    opening.close = [](QWidget *) {};
    return opening;
}

sweep::Opening SweepTest::command(const QString &label, qint32 id, const QString &info, const QString &key,
                                  std::function<QWidget *()> find)
{
    sweep::Opening opening;
    opening.label = label;
    opening.open = [this, id, info, key, find]() -> QWidget * {
        main->ActionFunRun(id, info, false, key);
        // Events run first, so that a window the command brings up through posted events is there
        // when find looks for it.
        sweep::settle();
        return find();
    };
    // Only a top-level window is dismissed or hidden; a widget inside another window is left
    // alone. Nothing is deleted here, unlike in registered, because the command made the window.
    opening.close = [](QWidget *window) {
        const QPointer<QWidget> guard(window);
        if (guard && guard->isVisible() && guard->isWindow())
            dismissWindow(guard);
        if (guard && guard->isVisible() && guard->isWindow())
            guard->hide();
    };
    return opening;
}

void SweepTest::sweep(const sweep::Opening &opening)
{
    // A new Sweeper for each opening, so its queue and outcomes start empty, while the closer and
    // the error row mark continue from the case so far.
    sweep::Sweeper sweeper(*closer, allowedButtons(), knownFaults(), [this] { return newErrorLogRows(); });
    sweeper.run(opening);
    if (qEnvironmentVariableIsSet("KORVANE_SWEEP_VERBOSE"))
        std::printf("[sweep] %s: %d buttons shown as it opened\n", opening.label.toUtf8().constData(),
                    sweeper.shownAtOpening);
    print(opening.label, sweeper.outcomes, sweeper.unreachable);
}

void SweepTest::print(const QString &label, const QList<sweep::ClickOutcome> &outcomes, const QStringList &unreachable)
{
    // Every input and what it brought, with KORVANE_SWEEP_VERBOSE; else the inputs that showed an
    // error: a raw engine message (a failure), the error window or the program's trapped-error box.
    const bool verbose = qEnvironmentVariableIsSet("KORVANE_SWEEP_VERBOSE");
    for (const sweep::ClickOutcome &outcome : outcomes) {
        // The first two marks may stand anywhere in the text; the error window is recognised by
        // the start of the line, where the closer puts the kind.
        const bool showedError = std::any_of(outcome.cameUp.cbegin(), outcome.cameUp.cend(), [](const QString &text) {
            return text.contains(QLatin1String("Err Number[")) || text.contains(QStringLiteral("详细信息：\r\n  "))
                   || text.startsWith(QStringLiteral("错误窗口"));
        });
        // Rows in the error log alone do not get an input printed; they are shown only with an
        // input that is printed anyway.
        if (!verbose && outcome.engineMessage.isEmpty() && !showedError)
            continue;
        std::string line = "[sweep] " + label.toStdString() + " / " + outcome.what.toStdString();
        for (const QString &text : outcome.cameUp)
            line += "\n    " + text.simplified().left(300).toStdString();
        for (const QString &row : outcome.errorsLogged)
            line += "\n    error log: " + row.left(300).toStdString();
        std::printf("%s\n", line.c_str());
    }
    for (const QString &text : unreachable)
        std::printf("[sweep] %s / not reachable: %s\n", label.toUtf8().constData(), text.toUtf8().constData());
    // Flushed for each window, so the lines are not lost in the buffer should a later click crash
    // the process.
    std::fflush(stdout);
}
