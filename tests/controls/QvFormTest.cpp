/*
 * The tests drive a skinning control that sits on a shown window and check what it does to the
 * window, to the stored settings and to the tray icon. A fixture builds the window with a menu
 * bar, clears the stored skin group and collects message boxes in a list, so failures can be read
 * without a dialog waiting for input. Skin index, menu style and stored index influence one
 * another, so several tests seed the store before they load a skin. The message handler and the
 * tray icon are shared by the whole process and are given back when the fixture ends. The usage
 * page is checked apart from the fixture.
 */
#include "controls/API.h"
#include "controls/PropertyPage1.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "controls/QvForm.h"
#include "controls/QvMessageBox.h"
#include "controls/QvOption.h"
#include "controls/QvPressBar.h"
#include "controls/QvPropertyBag.h"
#include "controls/QvRuntimeError.h"
#include "controls/QvSkin.h"
#include "controls/QvSkinSetting.h"
#include "controls/QvSlider.h"
#include "controls/cMenuBar.h"
#include "controls/cNCCalcSize.h"
#include "controls/cNeoCaption.h"

#include "support/Screenshots.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One message box as it would have appeared; the entries stay in the order in which they were
// raised.
struct ShownMessage {
    QString text;
    QString title;
    QMessageBox::Icon icon;
};

// A shown window with a menu and the skinning control on it; message boxes are written down.
class SkinnedWindow : public ::testing::Test
{
protected:
    SkinnedWindow()
    {
        // The index is kept in the user's real settings and outlives a run. Removing the group
        // keeps a skin stored by an earlier test from deciding the result of this one.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QvForm"), QStringLiteral("QvForm"))
            .remove(QStringLiteral("Skin"));
        // The handler captures the fixture, so it must not outlive it; the destructor puts an
        // empty one in its place.
        QvMessageBox::setHandler([this](const QString &text, const QString &title, QMessageBox::Icon icon) {
            messages.append({text, title, icon});
        });
        form.setWindowTitle(QStringLiteral("客户资料"));
        form.resize(420, 260);
        QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
        file->addAction(QStringLiteral("打开(&O)\tCtrl+O"));
        // It is checkable because the screenshot test ticks this second entry to show a check
        // mark.
        file->addAction(QStringLiteral("保存(&S)"))->setCheckable(true);
        file->addSeparator();
        file->addAction(QStringLiteral("退出(&X)"));
        menuBar->addMenu(QStringLiteral("编辑(&E)"))->addAction(QStringLiteral("复制(&C)"));
        form.show();
    }
    // Both calls undo state held outside the fixture. They run before the members are destroyed,
    // while the window and the message list still exist.
    ~SkinnedWindow() override
    {
        API::RemoveTrayIcon();
        QvMessageBox::setHandler({});
    }
    // A window counts as skinned only if the marker property is set, the caption painter has a
    // subclasser, and that subclasser is attached to this very window. Leftovers of a closed skin
    // or a link to another window do not pass.
    bool skinned() const { return form.property("NCImplementation").isValid() && control->captionPainter()->subclasser()
                                  && control->captionPainter()->subclasser()->window() == &form; }

    // The window must be declared before the two pointers, which are built with it as parent. It
    // also deletes them.
    QWidget form;
    QMenuBar *menuBar = new QMenuBar(&form);
    QvForm *control = new QvForm(&form);
    QList<ShownMessage> messages;
};

TEST_F(SkinnedWindow, LoadSkinEdgeCases)
{
    struct Case {
        qint32 idx;
        qint32 style;     // MnuStyleIdx before the call
        // LoadSkin takes the index by reference and may correct it: -5 comes back as 0, while a
        // refused 255 or 30 comes back unchanged.
        qint32 idxAfter;  // the caller's variable after the call
        bool applies;
        bool raises;
        const char *stored; // "Idx" afterwards; null: left as it was
        qint16 menuStyle;   // the bar's style when applied
    };
    // The rows cover a negative index, two that are ignored silently, one whose picture is not
    // found, and two that differ in where the menu style comes from.
    const Case cases[] = {
        {-5, 0, 0, true, false, "0", 0},
        {255, 0, 255, false, false, nullptr, 0},
        {30, 0, 30, false, false, nullptr, 0},
        {24, 0, 24, false, true, nullptr, 0},
        {7, 3, 7, true, false, "7", 3},      // the menu style written first is overwritten
        {2, -1, 2, true, false, "2", 9},     // outside 0 to 30: the stored value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.idx);
        // Removes the skin of the previous row; otherwise a refused index would still find the
        // window skinned.
        control->CloseSkin();
        // No row ends with index 9, so reading 9 afterwards proves that the store was not written.
        // The last row also takes its menu style from it.
        QvSkinSetting::write(QStringLiteral("Idx"), QStringLiteral("9"));
        control->setMnuStyleIdx(c.style);
        const QImage pcBefore = control->Pc();
        qint32 idx = c.idx;
        if (c.raises)
            EXPECT_THROW(control->LoadSkin(idx), QvResourceNotFound);
        else
            control->LoadSkin(idx);
        // Checked after the throwing case too: a failed load must leave the caller's variable
        // alone.
        EXPECT_EQ(idx, c.idxAfter);
        EXPECT_EQ(skinned(), c.applies);
        EXPECT_EQ(QvSkinSetting::read(QStringLiteral("Idx")), c.stored ? QString::fromLatin1(c.stored) : QStringLiteral("9"));
        // Both spellings of the key have to reach the same stored value, since the two are used
        // side by side.
        EXPECT_EQ(QvSkinSetting::read(QStringLiteral("idx")), QvSkinSetting::read(QStringLiteral("Idx")));
        if (c.applies) {
            EXPECT_EQ(control->Pc(), QvSkin::bitmap(QvSkin::Series::Caption, c.idxAfter));
            EXPECT_EQ(control->Pb(), QvSkin::bitmap(QvSkin::Series::Frame, c.idxAfter));
            EXPECT_EQ(control->captionPainter()->menuBar()->menuStyle(), c.menuStyle);
            EXPECT_EQ(control->captionPainter()->MenuBackgroundColor(), 0xE0E0E0);
            EXPECT_EQ(control->captionPainter()->CaptionFont().family(), QStringLiteral("宋体"));
            EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
            EXPECT_TRUE(menuBar->isHidden()) << "the bar draws the menu in the caption";
        } else {
            // A refused or failed load must not leave half a skin behind, so the caption picture
            // is still the one from before the call.
            EXPECT_EQ(control->Pc(), pcBefore);
        }
    }
    control->CloseSkin();
    // Closing the skin has to give the window its own menu bar back, since nothing draws the menu
    // in the caption any more.
    EXPECT_FALSE(menuBar->isHidden());
}

TEST_F(SkinnedWindow, SkinFromFiles)
{
    QTemporaryDir dir;
    const QString caption = dir.filePath(QStringLiteral("caption.png"));
    const QString border = dir.filePath(QStringLiteral("border.bmp"));
    // PNG and BMP both keep pixels exactly, so the loaded picture can later be compared with the
    // built-in one.
    ASSERT_TRUE(QvSkin::bitmap(QvSkin::Series::Caption, 5).save(caption));
    ASSERT_TRUE(QvSkin::bitmap(QvSkin::Series::Frame, 5).save(border));
    const QString notAPicture = dir.filePath(QStringLiteral("skin.txt"));
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("不是图片");
    text.close();

    // A caption that loads with a frame that does not: the caption stays, nothing is skinned.
    control->SkinFormFile(caption, notAPicture);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("图片格式不正确,请设置一个正确的文件路径."));
    EXPECT_EQ(messages[0].title, QStringLiteral("格式不正确"));
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(skinned());
    EXPECT_EQ(control->Pc(), QvSkin::bitmap(QvSkin::Series::Caption, 5));
    // The other way round, a missing caption file with a good frame adds one more message.
    control->SkinFormFile(dir.filePath(QStringLiteral("missing.png")), border);
    EXPECT_EQ(messages.size(), 2);

    control->SkinFormFile(caption, border);
    // The count staying at 2 shows that the successful call reported nothing.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(skinned());
    EXPECT_EQ(QvSkinSetting::read(QStringLiteral("idx")), QStringLiteral("255"));

    // Another window that takes the stored menu style gets 255, drawn plain.
    QWidget other;
    auto *second = new QvForm(&other);
    // A negative style is outside 0 to 30 and makes the control use the stored index, here the 255
    // left by the skin from files.
    second->setMnuStyleIdx(-1);
    other.show();
    qint32 idx = 3;
    second->LoadSkin(idx);
    // The stored value is read before the new index replaces it. If 3 were written first, the menu
    // style here would be 3 and not 255.
    EXPECT_EQ(second->captionPainter()->menuBar()->menuStyle(), 255);
    EXPECT_EQ(QvSkinSetting::read(QStringLiteral("Idx")), QStringLiteral("3"));
}

TEST_F(SkinnedWindow, WindowHelpers)
{
    // Shrinking back before any shrink leaves the window as it is.
    const QSize original = form.size();
    control->MiniSize(false);
    EXPECT_EQ(form.size(), original);
    control->MiniSize(true);
    // At 15 twips to a pixel, 3100 gives 206.67, rounded to 207, and 900 gives 60.
    EXPECT_EQ(form.size(), QSize(207, 60)); // 3100 x 900 twips
    control->MiniSize(false);
    EXPECT_EQ(form.size(), original);

    struct OnTop {
        qint32 value;
        bool topmost;
    };
    // Only -1 puts the window on top. It comes before both 1 and 0 so that each of them has
    // something to switch off.
    for (const OnTop c : {OnTop{-1, true}, OnTop{1, false}, OnTop{-1, true}, OnTop{0, false}}) {
        control->SetWindowOnTop(c.value);
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.topmost) << c.value;
        // Qt hides a window when its flags change, so it has to be shown again after each switch.
        EXPECT_TRUE(form.isVisible());
    }

    control->DoRndForm();
    const QRegion mask = form.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "rounded corner";
    // The rounding is small: two pixels in from the corner already belong to the window, and the
    // right edge is not cut.
    EXPECT_TRUE(mask.contains(QPoint(2, 2)));
    EXPECT_TRUE(mask.contains(QPoint(form.width() / 2, form.height() / 2)));
    EXPECT_TRUE(mask.contains(QPoint(form.width() - 1, form.height() / 2)));

    // The control keeps its icon's size and stays out of sight.
    control->resize(100, 80);
    EXPECT_EQ(control->size(), QSize(32, 32));
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(control->findChild<QLabel *>(QStringLiteral("Picture1"))->size(), QSize(32, 32));
}

TEST_F(SkinnedWindow, MenuStyleProperty)
{
    QvPropertyBag bag;
    control->setMnuStyleIdx(12);
    control->writeProperties(bag);
    // Without a parent there is no window to skin, yet the property must still load and save.
    QvForm restored(nullptr);
    restored.readProperties(bag);
    EXPECT_EQ(restored.MnuStyleIdx(), 12);
    QvForm fresh(nullptr);
    fresh.readProperties(QvPropertyBag());
    EXPECT_EQ(fresh.MnuStyleIdx(), 0);

    try {
        // The property holds 16 bits, so 32767 is the highest value it can take. 40000 must raise
        // error 6 and leave the earlier 12 in place, while -32768, the lowest value, is accepted
        // below.
        control->setMnuStyleIdx(40000);
        ADD_FAILURE() << "no overflow";
    } catch (const QvRuntimeError &error) {
        EXPECT_EQ(error.number(), 6);
    }
    EXPECT_EQ(control->MnuStyleIdx(), 12);
    control->setMnuStyleIdx(-32768);
    EXPECT_EQ(control->MnuStyleIdx(), -32768);
}

TEST_F(SkinnedWindow, AutoSkinControlStopsAtTheFirstFailure)
{
    // 24 has glyph looks of its own but no button face: the check box takes it, the button fails
    // and the slider after it is left alone.
    auto *check = new QvCheck(&form);
    auto *button = new QvButton(&form);
    auto *slider = new QvSlider(&form);
    // The slider's own style is noted first, because an untouched control can only be recognised
    // by comparing.
    const auto sliderBefore = slider->Style();
    control->setMnuStyleIdx(24);
    control->AutoSkinControl();
    EXPECT_EQ(check->Style(), QvFormControl::MnuStyle(24));
    EXPECT_EQ(slider->Style(), sliderBefore);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("326"))) << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].title, QApplication::applicationDisplayName());
    Q_UNUSED(button)

    // A style every control has: all five take it, nothing is shown.
    auto *option = new QvOption(&form);
    auto *bar = new QvPressBar(&form);
    control->setMnuStyleIdx(6);
    // The list still holds the message from the first run, so a count of 1 means that this run
    // added none.
    control->AutoSkinControl();
    EXPECT_EQ(messages.size(), 1);
    // The five classes share no base with a style getter here, so the value is read through the Qt
    // property of that name.
    for (QWidget *w : std::initializer_list<QWidget *>{check, button, slider, option, bar})
        EXPECT_EQ(w->property("Style").value<QvFormControl::MnuStyle>(), QvFormControl::MnuStyle(6))
            << w->metaObject()->className();
}

TEST_F(SkinnedWindow, TrayIconFollowsItsActivation)
{
    QMenu *trayMenu = menuBar->actions().first()->menu();
    // The 100 characters are more than a tip may hold, so the text is cut to the fixed length and
    // the icon shows the cut text.
    control->AddToTry(trayMenu, QString(100, QLatin1Char('x')));
    // This is a reference to the shared state, so the later checks see each change without
    // fetching it again.
    const API::TrayIconState &tray = API::trayState();
    ASSERT_TRUE(tray.icon);
    EXPECT_EQ(tray.form, &form);
    EXPECT_EQ(tray.tip.size(), API::TrayTipLength);
    EXPECT_EQ(tray.icon->toolTip(), tray.tip);

    // A left click brings the window back to the front.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QApplication::processEvents();
    // The other window must really be active first; otherwise the click below would prove nothing.
    // Activation arrives through the event queue, hence the processing of events before each such
    // check.
    ASSERT_EQ(QApplication::activeWindow(), &elsewhere);
    Q_EMIT tray.icon->activated(QSystemTrayIcon::Trigger);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &form);

    // A right click opens the window's menu at the pointer.
    QCursor::setPos(QPoint(300, 200));
    Q_EMIT tray.icon->activated(QSystemTrayIcon::Context);
    // The menu is already visible when the signal returns, so it is opened without waiting for a
    // choice.
    EXPECT_TRUE(trayMenu->isVisible());
    EXPECT_EQ(trayMenu->pos(), QPoint(300, 200));
    trayMenu->close();

    // Other clicks are the window's own; a hidden window does not take the focus.
    EXPECT_EQ(API::TrayWindowProc(QSystemTrayIcon::DoubleClick), 1);
    form.hide();
    elsewhere.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(API::TrayWindowProc(QSystemTrayIcon::Trigger), 0);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &elsewhere);

    // A second icon replaces the first; removing twice is harmless.
    const QPointer<QSystemTrayIcon> first = tray.icon.get();
    API::AddTrayIcon(&elsewhere, nullptr);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(tray.form, &elsewhere);
    EXPECT_TRUE(tray.tip.isEmpty()) << "no tip before it is set";
    control->UnloadTryIcon();
    control->UnloadTryIcon();
    EXPECT_FALSE(tray.icon);
    // Without a menu the call is refused with an error.
    EXPECT_THROW(control->AddToTry(nullptr, QStringLiteral("提示")), QvRuntimeError);
}

TEST_F(SkinnedWindow, Screenshots)
{
    control->setMnuStyleIdx(8);
    qint32 idx = 8;
    control->LoadSkin(idx);
    QApplication::processEvents();
    cMenuBar *bar = control->captionPainter()->menuBar();
    QPixmap shot = form.grab();
    ASSERT_GE(bar->ItemCount(), 2) << "the titles are drawn in the caption band";

    // The first menu open under its title, drawn by the bar.
    QMenu *popup = bar->PopupHandle(1);
    // The popup's entries are switched to the bar's own drawing here and put back by
    // RestoreMenuItems once the picture is taken, so the two calls belong together.
    bar->PrepareOwnerDrawPopup(popup);
    popup->popup(QPoint(0, 0));
    popup->setActiveAction(popup->actions().at(1));
    popup->actions().at(1)->setChecked(true);
    const QPixmap menuShot = popup->grab();
    popup->close();
    bar->RestoreMenuItems();
    // The item rectangle is moved down by the caption height so that it fits the coordinates of
    // the grabbed window, and the menu is pasted just below it.
    const QRect title = bar->itemRect(1).translated(0, bar->CaptionHeight());
    QPainter p(&shot);
    p.drawPixmap(title.left(), title.bottom() + 4, menuShot);
    // The painter has to let go of the pixmap before it is saved.
    p.end();
    EXPECT_TRUE(saveScreenshot(shot, QStringLiteral("QvForm")));

    PropertyPage1 page;
    page.show();
    EXPECT_TRUE(saveScreenshot(&page, QStringLiteral("PropertyPage1")));
}

TEST(PropertyPage1, UsageNotes)
{
    PropertyPage1 page;
    EXPECT_EQ(page.windowTitle(), QStringLiteral("怎样使用控件"));
    const auto *frame = page.findChild<QGroupBox *>(QStringLiteral("Frame1"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->title(), QStringLiteral("属性/方法 说明"));
    struct Note {
        int label;
        const char *starts;
        QColor colour;
    };
    const Note notes[] = {
        {2, "LoadSkin 方法代码说明", Qt::red},
        {4, "MnuStyleIdx 属性说明", Qt::blue},
        {5, "设置 MnuStyleIdx", Qt::black},
        {12, "AutoSkinControl 方法说明", Qt::blue},
    };
    // The number forms the object name, so 2 looks up Label2. Just the start of each text is
    // compared, which leaves the rest of the note free to change.
    for (const Note &n : notes) {
        const auto *label = page.findChild<QLabel *>(QStringLiteral("Label%1").arg(n.label));
        ASSERT_TRUE(label) << n.label;
        EXPECT_TRUE(label->text().startsWith(QString::fromUtf8(n.starts))) << n.label;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), n.colour) << n.label;
    }
    EXPECT_TRUE(page.findChild<QLabel *>(QStringLiteral("Label12"))->wordWrap());
    EXPECT_FALSE(page.findChild<QLabel *>(QStringLiteral("Label13")));
}

} // namespace
