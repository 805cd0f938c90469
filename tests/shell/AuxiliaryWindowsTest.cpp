/*
 * Tests the program's secondary windows the way its own code reaches them: each is created by its
 * registered name and then checked for its control, look, text handling or page. Two helpers hand
 * a test an owned window, which ends with that test unless it is released, as the browser is when
 * it becomes a workspace tab. Keys arrive as real Qt events, while the console's slot and the
 * browser's path are reached by name through the meta-object system, so those names are part of
 * what is checked. The message box service is shared state, so the test that uses it clears it
 * before and after.
 */
#include "controls/QvMessageBox.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/xtp/TabWorkspace.h"
#include "shell/WindowRegistration.h"
#include "shell/frmEditorBrowser.h"
#include "shell/frmEditorText.h"
#include "shell/frmViewEvents.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Registration is repeated on each call, so a test works alone and in whatever order the tests
// run. The caller owns the result. Do not use this for "Frm_GridPrint": that name yields the
// shared instance, which the unique_ptr would delete.
std::unique_ptr<QWidget> makeWindow(const char *name)
{
    Main_bas::RegisterAllWindows();
    return std::unique_ptr<QWidget>(WindowRegistry::Create(QString::fromLatin1(name)));
}

// The typed form of makeWindow. Null means either that no window was made or that it is not a T,
// so callers assert on the result before they use it.
template <class T>
std::unique_ptr<T> make(const char *name)
{
    std::unique_ptr<QWidget> window = makeWindow(name);
    auto *typed = qobject_cast<T *>(window.get());
    if (!typed)
        return nullptr;
    // Ownership is let go only after the cast has succeeded; on the failing path above, the first
    // pointer still deletes the window.
    window.release();
    return std::unique_ptr<T>(typed);
}

// sendEvent delivers at once and does not take ownership, so events on the stack are enough and
// the widget has reacted before this returns. The text decides what gets inserted; a caret key
// passes an empty one.
void typeKey(QWidget *widget, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

QString screenshotFolder()
{
    // The folder lies beside the test binary, not in the working directory. mkpath also succeeds
    // when the folder exists; its result is not looked at, so a folder that can't be made shows up
    // as a failed save in the caller.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder;
}

TEST(AuxiliaryWindows, EachIsMadeByNameWithItsCaptionControlLookAndFillingRule)
{
    struct Case
    {
        const char *window;
        const char *caption;
        const char *control;
        const char *controlClass;
        QColor background; // invalid: the window keeps the palette's
        QPoint at;         // the control's place in pixels, and its growth beyond the inner size
        int grow;
    };
    // The blanks at the end of the captions are part of the expected text, since titles are
    // compared exactly.
    const Case cases[] = {
        {"frmEditorText", "文字    ", "txtText", "QPlainTextEdit", QColor(234, 234, 234), {0, 0}, 0},
        {"frmViewEvents", "事件    ", "txtConsole", "QPlainTextEdit", QColor(), {0, 0}, 0},
        {"frmViewPerspectives", "示例   ", "tvwPerspectives", "QTreeWidget", QColor(), {0, 0}, 0},
        {"frmViewProperties", "属性    ", "lvwProperties", "QListWidget", QColor(), {0, 0}, 0},
        {"frmViewTasks", "任务   ", "lvwTasks", "QListWidget", QColor(255, 255, 208), {0, 0}, 0},
        // 30 twips out on every side, so the browser's border lies outside the window.
        {"frmEditorBrowser", "开始页", "webBrowser", "QTextBrowser", QColor(Qt::white), {-2, -2}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> window = makeWindow(c.window);
        // A fatal check ends the whole test, so the windows after a failing one are not visited.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), QString::fromLatin1(c.window));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
        auto *control = window->findChild<QWidget *>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(c.controlClass));
        if (c.background.isValid()) {
            EXPECT_TRUE(window->autoFillBackground());
            EXPECT_EQ(window->palette().color(QPalette::Window), c.background);
        }

        // Shown before resizing because Qt holds back the resize events of a hidden widget, and
        // the control's place is expected to follow them.
        window->show();
        // Two sizes prove that the control follows the window. With the browser's row, a window of
        // 400 x 300 expects the control at (-2, -2) with 404 x 304, two pixels beyond each edge;
        // the other rows expect exactly the window's area.
        for (const QSize size : {QSize(400, 300), QSize(257, 181)}) {
            window->resize(size);
            // The browser is maximised, so compare with the size the window has, whatever it is.
            EXPECT_EQ(control->geometry(), QRect(c.at, window->size() + QSize(c.grow, c.grow)))
                << size.width() << "x" << size.height();
        }
        window->resize(400, 300);
        EXPECT_TRUE(window->grab().save(screenshotFolder() + QLatin1Char('/') + QString::fromLatin1(c.window)
                                        + QStringLiteral(".png")));
    }
}

TEST(AuxiliaryWindows, TextBoxesHaveNoBorderBothScrollBarsAndTheirFirstText)
{
    struct Case
    {
        const char *window;
        const char *control;
        QString text;
    };
    // The console's QString() is a null text, which Qt compares as equal to an empty one, so that
    // row demands an empty box.
    for (const Case &c : {Case{"frmEditorText", "txtText", QStringLiteral("Text1")},
                          Case{"frmViewEvents", "txtConsole", QString()}}) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> window = makeWindow(c.window);
        ASSERT_NE(window, nullptr);
        auto *box = window->findChild<QPlainTextEdit *>(QString::fromLatin1(c.control));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->toPlainText(), c.text);
        EXPECT_EQ(box->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
}

TEST(AuxiliaryWindows, ConsoleFontIsAFixedPitchCourier)
{
    auto events = make<frmViewEvents>("frmViewEvents");
    ASSERT_NE(events, nullptr);
    // font() returns the font asked for, even when no such face is installed; the QFontInfo check
    // below looks at the face really used.
    EXPECT_EQ(events->txtConsole->font().family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(events->txtConsole->font().pointSizeF(), 8.25);
    // The design name stands for an installed fixed-pitch face, not for whatever the system picks.
    EXPECT_TRUE(QFontInfo(events->txtConsole->font()).fixedPitch()) << QFontInfo(events->txtConsole->font()).family().toStdString();
}

TEST(AuxiliaryWindows, ConsoleAddsEachTextAsANewLineWithTheCaretAtTheEnd)
{
    struct Case
    {
        QStringList printed;
        QStringList lines; // the console's lines; the text box keeps each CRLF as one line break
    };
    // The third row shows that an empty text still adds a line once the console holds something:
    // "a" then "" gives two lines, the second empty. In the last row two prints give three lines,
    // because the CRLF inside the first text splits it.
    const Case cases[] = {
        {{"a", "b", "c"}, {"a", "b", "c"}},
        // Nothing is added to an empty console, so the next text takes no break before it.
        {{"", "x"}, {"x"}},
        {{"a", ""}, {"a", ""}},
        {{"two\r\nlines", "z"}, {"two", "lines", "z"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printed.join(QLatin1Char('|')).toStdString());
        // A new window for each row, so that each starts with an empty console.
        auto events = make<frmViewEvents>("frmViewEvents");
        ASSERT_NE(events, nullptr);
        for (const QString &text : c.printed) {
            // The caret elsewhere does not decide where the line goes.
            events->txtConsole->moveCursor(QTextCursor::Start);
            // Called by name, as a script calls it.
            ASSERT_TRUE(QMetaObject::invokeMethod(events.get(), "PrintToConsole", Q_ARG(QString, text)));
        }
        QStringList lines;
        // Walking the blocks shows each line by itself, so a CR kept as a character or a CRLF
        // counted as two breaks would make the lists differ.
        for (QTextBlock block = events->txtConsole->document()->begin(); block.isValid(); block = block.next())
            lines << block.text();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(events->txtConsole->toPlainText(), c.lines.join(QLatin1Char('\n')));
        // The caret was put at the start before each print, so printing itself must have moved it
        // to the end.
        EXPECT_TRUE(events->txtConsole->textCursor().atEnd());
    }
}

TEST(AuxiliaryWindows, TypingMarksTheEditorAsChangedOnce)
{
    struct Key
    {
        int key;
        const char *text;
    };
    struct Case
    {
        const char *name;
        const char *caption; // null: the window's own
        std::vector<Key> keys;
        const char *expectedCaption;
        const char *expectedText;
    };
    // The mark is a star and a blank in front of the caption, and both must be there to count: "*
    // notes" stays as it is, while "*notes" becomes "* *notes". Only keys that insert text set it,
    // so the Right key leaves the caption alone.
    const Case cases[] = {
        {"nothing typed", nullptr, {}, "文字    ", "Text1"},
        {"one key", nullptr, {{Qt::Key_X, "x"}}, "* 文字    ", "xText1"},
        {"two keys, one mark", nullptr, {{Qt::Key_X, "x"}, {Qt::Key_Y, "y"}}, "* 文字    ", "xyText1"},
        {"a caret key types nothing", nullptr, {{Qt::Key_Right, ""}}, "文字    ", "Text1"},
        {"already marked", "* notes", {{Qt::Key_A, "a"}}, "* notes", "aText1"},
        {"a star without its blank", "*notes", {{Qt::Key_A, "a"}}, "* *notes", "aText1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = make<frmEditorText>("frmEditorText");
        ASSERT_NE(editor, nullptr);
        if (c.caption)
            editor->setWindowTitle(QString::fromUtf8(c.caption));
        // From the start, typed letters go in front of the first text, so x and y turn "Text1"
        // into "xyText1".
        editor->txtText->moveCursor(QTextCursor::Start);
        for (const Key &key : c.keys)
            typeKey(editor->txtText, key.key, QString::fromLatin1(key.text));
        EXPECT_EQ(editor->windowTitle(), QString::fromUtf8(c.expectedCaption));
        EXPECT_EQ(editor->txtText->toPlainText(), QString::fromLatin1(c.expectedText));
    }
}

TEST(AuxiliaryWindows, BrowserPathIsStoredAndShown)
{
    // The folder and the page in it are removed when this object ends, so it has to outlive each
    // use of the page below.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString page = folder.filePath(QStringLiteral("start.html"));
    {
        // The inner block closes the file, which flushes it, before the browser reads the page.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><body><h2>开始页</h2><p>欢迎使用</p></body></html>").toUtf8());
    }

    struct Case
    {
        QString path;
        QUrl source;   // empty: the page is only taken away
        QString shown; // a text the browser shows, empty when it shows nothing
    };
    // The rows run in order on one browser. The web address follows a row that showed a page, so
    // its empty text also proves that the old page is gone; QTextBrowser does not fetch http pages
    // by itself.
    const Case cases[] = {
        {page, QUrl::fromLocalFile(page), QStringLiteral("欢迎使用")},
        // Kept exactly as written; the blanks do not reach the address.
        {QStringLiteral("  ") + page + QStringLiteral(" "), QUrl::fromLocalFile(page), QStringLiteral("欢迎使用")},
        {QStringLiteral("http://start.example/page?a=1"), QUrl(QStringLiteral("http://start.example/page?a=1")), QString()},
        {QString(), QUrl(), QString()},
    };
    auto browser = make<frmEditorBrowser>("frmEditorBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->property("MDIChild").toBool());
    EXPECT_TRUE(browser->windowState() & Qt::WindowMaximized);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Written and read by name, as the main window sets a window's members.
        ASSERT_TRUE(browser->setProperty("Path", c.path));
        EXPECT_EQ(browser->property("Path").toString(), c.path);
        if (!c.source.isEmpty()) {
            EXPECT_EQ(browser->webBrowser->source(), c.source);
        }
        if (c.shown.isEmpty()) {
            EXPECT_EQ(browser->webBrowser->toPlainText(), QString());
        } else {
            EXPECT_TRUE(browser->webBrowser->toPlainText().contains(c.shown))
                << browser->webBrowser->toPlainText().toStdString();
        }
    }

    // In the workspace of the main window it is a tab.
    xtp::TabWorkspace workspace;
    workspace.resize(500, 360);
    workspace.show();
    // The last row left the path empty, so the page is set again for the picture.
    browser->setPath(page);
    // Released before it becomes a tab, so that the smart pointer can't delete a window the
    // workspace holds; the plain pointer stays for the comparison.
    frmEditorBrowser *shown = browser.release();
    workspace.AddChild(shown);
    EXPECT_EQ(workspace.Count(), 1);
    EXPECT_EQ(workspace.ActiveChild(), shown);
    EXPECT_TRUE(workspace.grab().save(screenshotFolder() + QStringLiteral("/frmEditorBrowser_workspace.png")));
}

// The print preview is made by name as its one shared window, whoever asks.
TEST(AuxiliaryWindows, ThePrintPreviewByNameIsTheSharedOne)
{
    Main_bas::RegisterAllWindows();
    EXPECT_EQ(WindowRegistry::Create(QStringLiteral("Frm_GridPrint")), Frm_GridPrint::instance());
    // The lower-case name must reach the same window, so the lookup has to ignore case. Neither
    // result is put in a unique_ptr, because the instance is shared.
    EXPECT_EQ(WindowRegistry::Create(QStringLiteral("frm_gridprint")), Frm_GridPrint::instance());
}

TEST(AuxiliaryWindows, TheSkinningLibrarysNoticesUseTheProgramsMessageBox)
{
    Main_bas::RegisterAllWindows();
    // Drops requests left by earlier tests, so that the count of one below belongs to this call
    // alone.
    MessageBoxService::clear();
    // Queued before the call, because the box wants its answer while show is still running.
    MessageBoxService::queueAnswer(1);
    QvMessageBox::show(nullptr, QStringLiteral("图片格式不正确"), QStringLiteral("格式不正确"), QMessageBox::Warning);
    const QList<MessageBoxService::Request> shown = MessageBoxService::requests();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].prompt, QStringLiteral("图片格式不正确"));
    EXPECT_EQ(shown[0].title, QStringLiteral("格式不正确"));
    // The Warning icon passed above must arrive as style 48.
    EXPECT_EQ(shown[0].style, 48);
    MessageBoxService::clear();
}

} // namespace
