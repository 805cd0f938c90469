// The common dialogs behind their choosers: the save dialog's filters and answers, the font
// dialog's answer, a chooser installed in place of a dialog; and a window shown modally until it
// closes.

#include "widgets/CommonDialogs.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace CommonDialogs;

// Runs `action` on the modal window of the type once it is up.
template<typename Window>
void whenShown(std::function<void(Window *)> action)
{
    // The zero timer fires only once an event loop runs, so it is queued before the blocking call
    // and runs inside the dialog's own loop. `action` is copied because this function has returned
    // by then; what the callers' lambdas capture by reference lives on, as the blocking call is
    // made in the same scope.
    QTimer::singleShot(0, [action] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "the dialog did not come up";
            return;
        }
        action(window);
    });
}

// Each case queues its answer with whenShown, then blocks in chooseSaveFile until that answer ends
// the dialog; the checks on the result come after.
TEST(CommonDialogs, TheSaveDialogAnswersTheFileAndTheFilterItWasChosenUnder)
{
    QTemporaryDir folder;
    SaveFileRequest request;
    request.title = "导出";
    request.filters = QStringList{"Excel (*.xlsx)", "Text (*.txt)", "XML (*.xml)"};
    // Counts from 1: 2 preselects "Text (*.txt)", which the dialog is checked for below.
    request.filterIndex = 2;
    const struct
    {
        const char *name;
        int filter; // chosen by the user; 0: cancelled
        FileChoice expected;
    } cases[] = {
        {"offered filter", 2, {folder.filePath("a.txt"), 2}},
        {"another filter", 3, {folder.filePath("a.txt"), 3}},
        {"cancelled", 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        whenShown<QFileDialog>([&](QFileDialog *dialog) {
            EXPECT_EQ(dialog->objectName(), "CmDlg1");
            EXPECT_EQ(dialog->windowTitle(), "导出");
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_EQ(dialog->nameFilters(), request.filters);
            EXPECT_EQ(dialog->selectedNameFilter(), "Text (*.txt)");
            if (c.filter == 0) {
                dialog->reject();
                return;
            }
            // The case counts filters from 1 and the list from 0: filter 3 picks element 2, "XML
            // (*.xml)".
            dialog->selectNameFilter(request.filters.at(c.filter - 1));
            // The file is never created, so accepting raises no overwrite question that would hold
            // up the test.
            dialog->selectFile(folder.filePath("a.txt"));
            // QFileDialog makes accept() protected while QDialog has it public; through the base
            // pointer the call still reaches QFileDialog's override.
            static_cast<QDialog *>(dialog)->accept();
        });
        const FileChoice choice = chooseSaveFile(request);
        EXPECT_EQ(choice.fileName, c.expected.fileName);
        EXPECT_EQ(choice.filterIndex, c.expected.filterIndex);
        EXPECT_EQ(choice.cancelled(), c.filter == 0);
    }
}

TEST(CommonDialogs, TheOpenDialogAnswersAnExistingFile)
{
    QTemporaryDir folder;
    // The file has to be on disk: a dialog in ExistingFile mode does not accept a name that is
    // missing.
    QFile existing(folder.filePath("book.xlsx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    OpenFileRequest request;
    request.title = "打开";
    request.filters = QStringList{"Excel (*.xls *.xlsx)"};
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        whenShown<QFileDialog>([&](QFileDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), "打开");
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog->nameFilters(), request.filters);
            if (!accepted) {
                dialog->reject();
                return;
            }
            dialog->selectFile(existing.fileName());
            static_cast<QDialog *>(dialog)->accept();
        });
        const FileChoice choice = chooseOpenFile(request);
        EXPECT_EQ(choice.fileName, accepted ? existing.fileName() : QString());
        EXPECT_EQ(choice.filterIndex, accepted ? 1 : 0);
    }
    OpenFileRequest asked;
    // The setter hands back the chooser it replaces; an empty one means the real dialog was in
    // place until now.
    EXPECT_FALSE(setOpenFileChooser([&asked](const OpenFileRequest &r) {
        asked = r;
        return FileChoice{"/data/in.xls", 1};
    }));
    request.fileName = "proposed";
    // No whenShown is queued here, since the installed chooser answers at once and no dialog comes
    // up.
    EXPECT_EQ(chooseOpenFile(request).fileName, "/data/in.xls");
    EXPECT_EQ(asked.fileName, "proposed");
    // Taking the chooser away returns the one installed above, hence true, and gives later tests
    // the real dialog again.
    EXPECT_TRUE(setOpenFileChooser(nullptr));
}

TEST(CommonDialogs, TheFontDialogStartsFromTheFontAndAnswersTheChosenOne)
{
    QFont initial("WenQuanYi Micro Hei");
    initial.setPointSize(11);
    for (bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        whenShown<QFontDialog>([&](QFontDialog *dialog) {
            EXPECT_EQ(dialog->currentFont().pointSize(), 11);
            QFont chosen = dialog->currentFont();
            chosen.setPointSize(15);
            chosen.setStrikeOut(true);
            // The new font is set in the rejected run too, which shows that cancelling drops a
            // change already made in the dialog.
            dialog->setCurrentFont(chosen);
            accepted ? dialog->accept() : dialog->reject();
        });
        const std::optional<QFont> font = chooseFont(nullptr, initial);
        // Stops the test on a mismatch, so that the optional is not read below while empty.
        ASSERT_EQ(font.has_value(), accepted);
        if (accepted) {
            EXPECT_EQ(font->pointSize(), 15);
            EXPECT_TRUE(font->strikeOut());
        }
    }
}

TEST(CommonDialogs, AnInstalledChooserAnswersUntilItIsTakenAway)
{
    SaveFileRequest asked;
    const SaveFileChooser before = setSaveFileChooser([&asked](const SaveFileRequest &request) {
        asked = request;
        return FileChoice{"/data/out.xml", 4};
    });
    EXPECT_FALSE(before);
    SaveFileRequest request;
    request.fileName = "proposed";
    const FileChoice choice = chooseSaveFile(request);
    EXPECT_EQ(choice.fileName, "/data/out.xml");
    // The request sets no filters, yet index 4 comes back: a chooser's answer is passed on as
    // given.
    EXPECT_EQ(choice.filterIndex, 4);
    EXPECT_EQ(asked.fileName, "proposed");
    EXPECT_TRUE(setSaveFileChooser(nullptr));

    // An empty optional is how a font chooser reports a cancelled choice.
    const FontChooser fontBefore = setFontChooser([](QWidget *, const QFont &) { return std::optional<QFont>(); });
    EXPECT_FALSE(fontBefore);
    EXPECT_FALSE(chooseFont(nullptr, QFont()).has_value());
    EXPECT_TRUE(setFontChooser(nullptr));
}

TEST(ExecModal, ReturnsOnlyOnceTheWindowIsClosedOrGone)
{
    const struct
    {
        const char *name;
        std::function<QWidget *()> make;
        std::function<void(QWidget *)> end;
    } cases[] = {
        {"a window closed", [] { return new QWidget; }, [](QWidget *w) { w->close(); }},
        {"a window deleted", [] { return new QWidget; }, [](QWidget *w) { w->deleteLater(); }},
        {"a dialog", [] { return new QDialog; }, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer turns null when the window is destroyed, which tells the deleted case from
        // the closed ones after the wait.
        QPointer<QWidget> window = c.make();
        bool shownWhileWaiting = false;
        QTimer::singleShot(0, [&] {
            // Recorded from inside the wait; the flag stays false if execModal returns without
            // running its loop or shows the window non-modally.
            shownWhileWaiting = window && window->isVisible() && QApplication::activeModalWidget() == window;
            c.end(window);
        });

        execModal(window);

        EXPECT_TRUE(shownWhileWaiting);
        if (window) {
            EXPECT_FALSE(window->isVisible());
            // A plain widget has to get its non-modal state back after the showing; dialogs are
            // left out of this check.
            if (!qobject_cast<QDialog *>(window)) {
                EXPECT_EQ(window->windowModality(), Qt::NonModal);
            }
            // execModal leaves ownership with the caller, so a window that was only closed is
            // deleted here.
            delete window;
        }
    }
}

} // namespace

TEST(ExecModal, AWindowMadeForOneShowingIsGoneAfterwards)
{
    const struct
    {
        const char *name;
        std::function<void(QWidget *)> end;
    } cases[] = {
        {"closed", [](QWidget *w) { w->close(); }},
        {"closed, deleting itself", [](QWidget *w) {
             // With this attribute the close itself schedules the deletion, although a unique_ptr
             // owns the window too; the case checks that both together end in one clean
             // destruction.
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->close();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = new QWidget;
        QTimer::singleShot(0, [&] { c.end(window); });

        // Ownership passes to the call; the QPointer only watches whether the window is still
        // there.
        execModalOnce(std::unique_ptr<QWidget>(window.data()));
        // Deferred deletions wait for an event loop, and none runs at this point, so they are
        // delivered by hand before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(window.isNull());
    }
}
