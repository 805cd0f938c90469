#pragma once

// The program as its first start leaves it, with the super user signed in: a new database prepared
// by start-up (every system table, the account "admin"), a small ledger USE1 (物品) with a name, a
// quantity and a date column and three rows, the program's lists loaded and the real main window
// shown, every window registered by name. What would leave the process is stood in for: the
// browser and the desktop's openers, the file, font, colour and printer choosers, the printer, the
// network (the update address is a closed port of this machine) and starting other programs.

#include "support/globals/GlobalsTest.h"
#include "sweep/ButtonSweep.h"

#include "shell/MainWindowPort.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class MDIMain;

// Records the addresses the desktop is asked to open (web pages, mail, files) instead of opening them.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder();
    ~UrlRecorder() override;
    QStringList urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url.toString(); }
};

class SweepTest : public GlobalsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The windows of the case, swept; the allow-list is the test's.
    void sweep(const sweep::Opening &opening);

    // A window made by name as the dispatcher makes its windows: owned by the main window yet a
    // window of its own, `prepare` run on it (what its opener sets), then shown. Closing deletes it.
    sweep::Opening registered(const QString &name, std::function<void(QWidget *)> prepare = {});
    // A window the dispatcher shows modally for the command, of class `windowClass`: swept inside its
    // own event loop, then dismissed, and opened with the command again while buttons remain.
    sweep::Opening modalCommand(const QString &label, qint32 id, const QString &info, const QString &key,
                                const QString &windowClass);
    // A window the dispatcher opens without waiting for it (modeless, or a tab of the workspace),
    // found once the command ran; closing hides it, the dispatcher keeps it for the next command.
    sweep::Opening command(const QString &label, qint32 id, const QString &info, const QString &key,
                           std::function<QWidget *()> find);

    // Prints the inputs that showed a raw engine message and the buttons a person could not reach;
    // every input and what it brought with KORVANE_SWEEP_VERBOSE set.
    void print(const QString &label, const QList<sweep::ClickOutcome> &outcomes, const QStringList &unreachable);

    // A file of this test's own for what the windows print.
    QString printedFile() const { return m_printed.filePath(QStringLiteral("printed.pdf")); }

    // The rows the program added to its error log since the last call.
    QStringList newErrorLogRows();

    QPointer<MDIMain> main;
    std::unique_ptr<sweep::ModalCloser> closer;

private:
    // Makes the first start's database with the ledger on the test's file, and a copy of it.
    void prepareDatabase();
    // Where that copy is kept for the cases after the first.
    static QString preparedDatabase();

    Main_bas::MainWindowFactory m_factoryBefore;
    std::unique_ptr<UrlRecorder> m_urls;
    QTemporaryDir m_printed;
    int m_errorRowsSeen = 0;
};

// The buttons that have no action of their own, by window and object name.
const QList<sweep::AllowedButton> &allowedButtons();
// The buttons whose click shows a raw engine message through a fault not mended yet.
const QList<sweep::KnownFault> &knownFaults();
