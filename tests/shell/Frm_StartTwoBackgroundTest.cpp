// The flow desktop's background pictures: choosing one for the selected menu, refusing a large file,
// removing it, and the function buttons showing the piece of the canvas behind them.

#include "FlowDeskFixture.h"

#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "platform/msgbox/MessageBoxService.h"
#include "support/PictureFiles.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Frm_MsgBox.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Replaces the program's file dialog with a lambda that notes the filters it was asked for in
// `requests` and answers with the path in `chosen`. A test therefore sets `chosen`, triggers the
// command and then looks in three places: the stored column, the canvas pixels and the recorded
// message boxes.
class FrmStartTwoBackgroundTest : public FlowDeskFixture
{
protected:
    void SetUp() override
    {
        FlowDeskFixture::SetUp();
        // The base set-up can skip or fail, and returning from it does not stop this method, so
        // the result is checked before rows are stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        storeFunction(1, "货物", 9, "USE_Goods");
        storeStartMenu("业务", 1, "1");
        storeStartMenu("其他", 2);
        deskUser.superUser = true;
        MessageBoxService::clear();
        // The setter hands back the chooser it replaces, kept for TearDown. The lambda captures
        // this fixture, so it must not stay installed after the test object is gone.
        m_before = CommonDialogs::setOpenFileChooser([this](const CommonDialogs::OpenFileRequest &request) {
            requests << request.filters.join(QLatin1Char('|')) + QStringLiteral("|%1").arg(request.filterIndex);
            // An empty path stands for a cancelled dialog and comes with filter index 0; a real
            // choice comes with index 1.
            return CommonDialogs::FileChoice{chosen, chosen.isEmpty() ? 0 : 1};
        });
    }
    void TearDown() override
    {
        CommonDialogs::setOpenFileChooser(m_before);
        MessageBoxService::clear();
        FlowDeskFixture::TearDown();
    }

    // A JPEG of one colour, padded with zero bytes after the picture to `size` bytes when given.
    QString pictureFile(const QString &name, qint64 size = 0)
    {
        return writePictureFile(folder, name, QSize(40, 30), QColor(200, 40, 40), "JPG", size);
    }
    QString writeFile(const QString &name, const QByteArray &bytes) { return writeTestFile(folder, name, bytes); }
    QByteArray storedPicture(const QString &menu)
    {
        // A NULL column comes back as an empty array, so callers test isEmpty(). The menu name is
        // pasted into the SQL text and must not hold a quote.
        return scalar(QStringLiteral("SELECT MBackPic FROM TSysViewMenu WHERE MName = '%1'").arg(menu)).toByteArray();
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // A canvas pixel inside the background area.
    static QColor canvasInside(const Frm_StartTwo &desk)
    {
        return desk.canvasImage().pixelColor(600, 400);
    }

    QTemporaryDir folder;
    QString chosen;
    QStringList requests;
    TestMessageHandler messages;

private:
    CommonDialogs::OpenFileChooser m_before;
};

} // namespace

// The two sizes sit on either side of the limit: 1,048,576 bytes is refused with a message, one
// byte less is stored. An unreadable picture and a cancelled dialog both end without a message.
TEST_P(FrmStartTwoBackgroundTest, ChoosingAPictureStoresTheFileAsChosen)
{
    auto desk = openDesk();
    const struct
    {
        const char *name;
        qint64 size;       // 0: a small picture; -1: no picture at all; -2: the dialog cancelled
        bool stored;
        bool refused;
    } cases[] = {
        {"cancelled", -2, false, false},
        {"not a picture", -1, false, false},
        {"1,048,576 bytes", 1048576, false, true},
        {"1,048,575 bytes", 1048575, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window and one row, so the column is emptied here; otherwise a
        // picture left by an earlier case could pass for this one's.
        exec("UPDATE TSysViewMenu SET MBackPic = NULL");
        // The canvas is handed out as const, hence the cast. Painting it white first makes the
        // pixel check meaningful: red means this case painted, white means it did not.
        const_cast<QImage &>(desk->canvasImage()).fill(Qt::white);
        MessageBoxService::clear();
        // An answer is queued just for the case that expects a message box.
        if (c.refused)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        requests.clear();
        chosen = c.size == -2 ? QString()
                 : c.size == -1 ? writeFile("notes.jpg", "no picture in here")
                                : pictureFile(QStringLiteral("p%1.jpg").arg(c.size), c.size);
        clickWidget(desk->QvBackPic);
        // Comparing the whole list also proves that the click opened exactly one dialog. The text
        // is the two filters joined by "|", followed by the filter index.
        EXPECT_EQ(requests, QStringList{"Pictures (*.jpg *.ico)|All Files (*)|1"});
        const QByteArray stored = storedPicture("业务");
        if (c.stored) {
            // The stored value may be longer than the file, so the length is checked as a lower
            // bound and the comparison below covers just the first c.size bytes.
            ASSERT_GE(stored.size(), c.size);
            EXPECT_EQ(stored.left(int(c.size)), fileBytes(chosen)) << "the file's bytes first";
            EXPECT_EQ(canvasInside(*desk), QColor(200, 40, 40)) << "painted";
            EXPECT_FALSE(ProgramMenus().Item("业务")->BackPic.isNull());
        } else {
            EXPECT_TRUE(stored.isEmpty());
            EXPECT_EQ(canvasInside(*desk), QColor(Qt::white));
        }
        if (c.refused) {
            ASSERT_EQ(MessageBoxService::requests().size(), 1);
            EXPECT_EQ(MessageBoxService::requests()[0].prompt,
                      "请不要设置容量大的图片，大图片将影响系统开启速度，建议设置少于1M的图片");
            EXPECT_EQ(MessageBoxService::requests()[0].style, 64);
            EXPECT_EQ(MessageBoxService::requests()[0].title, SysInfo->sSysName);
        } else {
            EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        }
    }

    // Read back by a new window; removed, and still removed for the next one.
    desk.reset();
    // The menu and button lists are global and outlive the window. Dropping them with it makes the
    // next window load from the database. The picture expected there is the one the last case of
    // the loop stored.
    gMenus.reset();
    gSysButtons.reset();
    desk = openDesk();
    EXPECT_EQ(canvasInside(*desk), QColor(200, 40, 40));
    desk->FDelBKPic();
    // Qt treats a null and an empty QByteArray as equal, so this holds for NULL as well as for a
    // zero-length value.
    EXPECT_EQ(storedPicture("业务"), QByteArray(""));
    EXPECT_EQ(canvasInside(*desk), QColor(Qt::white));
    desk.reset();
    gMenus.reset();
    gSysButtons.reset();
    desk = openDesk();
    EXPECT_EQ(canvasInside(*desk), QColor(Qt::white));
    EXPECT_TRUE(messages.errors.isEmpty());
}

// First the store is made to fail by taking its table away, then the same commands are run as an
// ordinary user, for whom no dialog may open and no stored picture may be removed.
TEST_P(FrmStartTwoBackgroundTest, AFailingStoreIsReportedAndOrdinaryUsersChooseNothing)
{
    auto desk = openDesk();
    chosen = pictureFile("small.jpg");
    // The data layer may report the missing table in its own error window first.
    QStringList shown;
    watcher.onErrorWindow = [&shown](Frm_MsgBox *window) { shown << window->Txt_Exp->text(); };
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    exec("ALTER TABLE TSysViewMenu RENAME TO TSysViewMenuGone");
    desk->FChoosePic();
    // The table gets its name back before anything is checked, because the second half of the test
    // reads and writes it again.
    exec("ALTER TABLE TSysViewMenuGone RENAME TO TSysViewMenu");
    bool logged = false;
    for (const QString &row : errorLogRows())
        logged = logged || row.contains("Frm_StartTwo:FChoosePic");
    EXPECT_TRUE(logged) << errorLogRows().join('\n').toStdString();
    ASSERT_EQ(MessageBoxService::requests().size(), 1) << "shown";
    EXPECT_TRUE(MessageBoxService::requests()[0].prompt.contains("错误码：91\r\n"));

    deskUser.superUser = false;
    // The first half opened the dialog, so the list is emptied to make any later request visible.
    requests.clear();
    desk->FChoosePic();
    clickWidget(desk->QvBackPic);
    EXPECT_TRUE(requests.isEmpty());
    Menus_Cls menus;
    // The picture is stored through a separate menu list, not through the window, so that
    // FDelBKPic has something it could wrongly delete.
    menus.ReadDBList();
    ASSERT_TRUE(menus.Item("业务")->SaveBackPic(QPixmap::fromImage(QImage(8, 8, QImage::Format_RGB32)), QString()));
    desk->FDelBKPic();
    EXPECT_FALSE(storedPicture("业务").isEmpty());
}

TEST_P(FrmStartTwoBackgroundTest, EachButtonShowsThePieceBehindItShrunk)
{
    auto desk = openDesk();
    // A known picture: every canvas pixel a colour of its own place.
    QImage &canvas = const_cast<QImage &>(desk->canvasImage());
    for (int y = 0; y < canvas.height(); ++y) {
        // Red and green repeat after 256 pixels and blue tells the blocks apart: pixel (300, 270)
        // becomes (44, 14, 50). A piece taken one pixel off would therefore differ.
        for (int x = 0; x < canvas.width(); ++x)
            canvas.setPixelColor(x, y, QColor(x % 256, y % 256, (x / 256) * 40 + (y / 256) * 10));
    }
    QLabel *button = desk->Pic_Sub[1];
    // The template button is emptied first, so that a picture found on it at the end could come
    // just from the painting.
    desk->Pic_Sub[0]->setPixmap(QPixmap());
    desk->PaintButtonBackgrounds();
    const QRectF place = Frm_StartTwo::TwipsRect(button);
    // Twips become pixels at 15 to one. A button 1330 twips wide takes (1330 + 80) / 15 = 94
    // canvas pixels and shows them in (1330 - 2) / 15, rounded to 89, which is where the shrinking
    // comes from.
    const QRect source(qRound((place.left() - 80) / 15), qRound((place.top() - 80) / 15), qRound((place.width() + 80) / 15),
                       qRound((place.height() + 80) / 15));
    const QSize target(qRound((place.width() - 2) / 15), qRound((place.height() - 2) / 15));
    // Fast scaling picks existing pixels without blending, so the result can be compared exactly.
    const QImage expected = canvas.copy(source).scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage shown = button->pixmap().toImage().convertToFormat(expected.format());
    ASSERT_EQ(shown.size(), target);
    // Differences are counted, so a wrong picture gives one failure and not thousands.
    int differing = 0;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x)
            differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(shown.pixelColor(0, 0), canvas.pixelColor(source.topLeft())) << "from 80 twips left and up";
    EXPECT_TRUE(desk->Pic_Sub[0]->pixmap().isNull()) << "the template is never painted";

    // Without a canvas picture (a window never shown) the buttons' pictures are cleared.
    {
        Frm_StartTwo unshown;
        ASSERT_TRUE(unshown.canvasImage().isNull());
        unshown.Pic_Button_MouseDown(0, 1, 0, 0, 0); // no one can click a window never shown: set-up
        // Hidden buttons are passed over by the painting, so the button must be showing for the
        // clearing below to prove anything.
        ASSERT_FALSE(unshown.Pic_Sub[1]->isHidden());
        // The button gets a picture by hand; without one, the null check could pass with nothing
        // having been cleared.
        unshown.Pic_Sub[1]->setPixmap(QPixmap::fromImage(canvas.copy(0, 0, 20, 20)));
        unshown.PaintButtonBackgrounds();
        EXPECT_TRUE(unshown.Pic_Sub[1]->pixmap().isNull());
    }

    // A hidden button keeps its picture.
    const qint64 before = button->pixmap().cacheKey();
    // The cache key taken above identifies the pixmap's content. With the canvas turned black, a
    // repaint would give the button a new pixmap and so another key.
    button->hide();
    canvas.fill(Qt::black);
    desk->PaintButtonBackgrounds();
    EXPECT_EQ(button->pixmap().cacheKey(), before);
}

// The bodies above are parameterized and run for the parameters supplied here; server() in the
// tests tells the engines apart.
KORVANE_INSTANTIATE_ON_ENGINES(FrmStartTwoBackgroundTest);
