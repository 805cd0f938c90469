#include "controls/CTimer.h"
#include "controls/QvSkin.h"
#include "controls/cMenuBar.h"
#include "controls/cNeoCaption.h"
#include "core/VbColor.h"

#include "support/WidgetEvents.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kCaption = 50;
constexpr QRgb kBand = qRgb(10, 20, 30);

QColor sysColour(int index)
{
    return vb::colorFromVb(0x80000000LL | index);
}

// A window with a menu bar and the skinned bar attached to it.
struct BarFixture
{
    explicit BarFixture(qint16 style = 0)
    {
        form.resize(400, 200);
        form.move(100, 80);
        bar.Attach(&form, style);
        bar.sethMenu(&menuBar);
        bar.setCaptionHeight(kCaption);
    }
    // A title with one item, or none.
    QMenu *addMenu(const QString &title, const QString &item = {})
    {
        QMenu *menu = menuBar.addMenu(title);
        if (!item.isEmpty())
            menu->addAction(item);
        return menu;
    }
    // Renders the titles as the caption painter does; the band picture is returned.
    QImage render()
    {
        QImage band(400, kCaption, QImage::Format_RGB32);
        band.fill(kBand);
        QPainter p(&band);
        bar.Render(p, QApplication::font(), 10, 30, 300, kCaption / 2, 3 - kCaption / 2);
        return band;
    }
    // Closes every popup as soon as it is shown, writing down which.
    void closeOnShow(QMenu *menu)
    {
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
            opened.append(menu);
            QTimer::singleShot(0, menu, [menu] { menu->close(); });
        });
    }

    QWidget form;
    QMenuBar menuBar{&form};
    cMenuBar bar;
    QList<QMenu *> opened;
};

TEST(SkinnedMenuBar, TitlesSkipCommandsAndAcceleratorsCountEveryItem)
{
    BarFixture f;
    f.menuBar.addAction(QStringLiteral("新建(&N)")); // a command on the bar: not a title
    QMenu *file = f.addMenu(QStringLiteral("文件(&F)"), QStringLiteral("打开"));
    QMenu *edit = f.addMenu(QStringLiteral("编辑(&E)"), QStringLiteral("复制"));
    f.render();

    ASSERT_EQ(f.bar.ItemCount(), 2);
    EXPECT_EQ(f.bar.PopupHandle(1), file);
    EXPECT_EQ(f.bar.PopupHandle(2), edit);
    const QFontMetrics fm(QApplication::font());
    const QRect text = fm.boundingRect(QRect(0, 0, 0, 26), Qt::TextShowMnemonic | Qt::TextSingleLine, file->title());
    const int w1 = text.width();
    const int h = text.height();
    const int offset = 3 - kCaption / 2;
    EXPECT_EQ(f.bar.itemRect(1), QRect(QPoint(10 + 8 - 4, offset), QPoint(10 + 8 + w1 - 1 + 4, offset + 2 + h - 1 + 3)));
    EXPECT_EQ(f.bar.itemRect(2).left(), 10 + 8 + w1 + 11 - 4);

    // Screen rectangle: window left - 1, caption height + window top + 3.
    const QPoint origin = f.form.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(f.bar.GetItemScreenRect(2), f.bar.itemRect(2).translated(origin.x() - 1, kCaption + origin.y() + 3));
    EXPECT_TRUE(f.bar.GetItemScreenRect(3).isNull());
    const QPoint inside = f.form.mapToGlobal(f.bar.itemRect(2).center() + QPoint(0, kCaption));
    EXPECT_EQ(f.bar.HitIndexAtPoint(inside), 2);
    EXPECT_EQ(f.bar.HitIndexAtPoint(f.form.mapToGlobal(QPoint(390, 190))), 0);

    // "F" is the second item of the menu: it opens title 2, the edit menu. "E" is the third item:
    // there is no title 3, so nothing opens although the letter matched.
    f.closeOnShow(file);
    f.closeOnShow(edit);
    EXPECT_TRUE(f.bar.OpenMenuByAccelerator('F'));
    EXPECT_EQ(f.opened, QList<QMenu *>({edit}));
    f.opened.clear();
    EXPECT_TRUE(f.bar.OpenMenuByAccelerator('e'));
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_FALSE(f.bar.OpenMenuByAccelerator('X'));
}

TEST(SkinnedMenuBar, TwoTitlesWithOneLetterOpenOneAfterTheOther)
{
    BarFixture f;
    QMenu *file = f.addMenu(QStringLiteral("文件(&F)"), QStringLiteral("打开"));
    QMenu *format = f.addMenu(QStringLiteral("格式(&F)"), QStringLiteral("字体"));
    f.render();
    f.closeOnShow(file);
    f.closeOnShow(format);
    EXPECT_TRUE(f.bar.OpenMenuByAccelerator('F'));
    EXPECT_EQ(f.opened, QList<QMenu *>({file, format}));
    EXPECT_EQ(f.bar.PressedIndex(), -1) << "a closed menu leaves the bar waiting for a click";
}

TEST(SkinnedMenuBar, HotAndPressedTitlesHaveTheirEdges)
{
    BarFixture f;
    f.addMenu(QStringLiteral("文件(&F)"), QStringLiteral("打开"));
    f.addMenu(QStringLiteral("编辑(&E)"), QStringLiteral("复制"));
    f.render();
    const QPalette palette = QApplication::palette();
    // Band coordinates of title 1's rectangle.
    const QRect r = f.bar.itemRect(1).translated(0, 30 - (3 - kCaption / 2));

    const QImage plain = f.render();
    EXPECT_EQ(plain.pixel(r.topLeft()), kBand);

    f.bar.SetHotIndex(1); // raised edge, two pixels
    QImage hot = f.render();
    EXPECT_EQ(hot.pixel(r.topLeft()), palette.light().color().rgb());
    EXPECT_EQ(hot.pixel(r.topLeft() + QPoint(1, 1)), palette.light().color().rgb());
    EXPECT_EQ(hot.pixel(r.bottomRight()), palette.dark().color().rgb());

    f.bar.SetHotIndex(2);
    f.bar.SetPressedIndex(1, true); // one pixel
    QImage pressed = f.render();
    EXPECT_EQ(pressed.pixel(r.topLeft()), palette.light().color().rgb());
    EXPECT_EQ(pressed.pixel(r.topLeft() + QPoint(1, 1)), kBand);
    EXPECT_EQ(pressed.pixel(r.bottomRight()), palette.dark().color().rgb());
    EXPECT_EQ(f.bar.PressedIndex(), 1);

    // Pressed and hot together: the text moves one pixel right and down.
    auto textBox = [](const QImage &image, const QRect &area) {
        QRect box;
        for (int y = area.top() + 2; y < area.bottom() - 1; ++y)
            for (int x = area.left() + 2; x < area.right() - 1; ++x)
                if (image.pixel(x, y) == QColor(Qt::black).rgb())
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect still = textBox(pressed, r);
    f.bar.SetHotIndex(1);
    const QRect moved = textBox(f.render(), r);
    ASSERT_FALSE(still.isEmpty());
    EXPECT_EQ(moved.topLeft(), still.topLeft() + QPoint(1, 1));

    f.bar.SetPressedIndex(2, false); // not the pressed one: no change
    EXPECT_EQ(f.bar.PressedIndex(), 1);
    f.bar.SetPressedIndex(1, false);
    EXPECT_EQ(f.bar.PressedIndex(), -1);
}

TEST(SkinnedMenuBar, PointerOverAndClicksOnTheBand)
{
    BarFixture f;
    f.addMenu(QStringLiteral("文件(&F)"), QStringLiteral("打开(&O)"));
    QMenu *edit = f.addMenu(QStringLiteral("编辑(&E)"), QStringLiteral("复制(&C)"));
    f.render();
    f.form.setMouseTracking(true); // as the frame layer has it
    f.form.show();
    auto send = [&f](QEvent::Type type, QPoint client) {
        const QPoint local = client + QPoint(0, kCaption);
        QMouseEvent event(type, local, f.form.mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.form, &event);
    };
    const QPoint overEdit = f.bar.itemRect(2).center();
    const QPoint away(300, 120);

    // Over a title: hot, and the hover timer runs at 50 ms; away from it the timer stops.
    send(QEvent::MouseMove, overEdit);
    EXPECT_EQ(f.bar.hotIndex(), 2);
    ASSERT_TRUE(f.bar.hoverTimer());
    EXPECT_EQ(f.bar.hoverTimer()->Interval(), 50);
    send(QEvent::MouseMove, away);
    EXPECT_EQ(f.bar.hotIndex(), 0);
    EXPECT_EQ(f.bar.hoverTimer()->Interval(), 0);

    // A click on a title opens its menu, drawn by the bar while it is open and given back after.
    QStyle *styleWhileOpen = nullptr;
    QObject::connect(edit, &QMenu::aboutToShow, edit, [&] {
        f.bar.PrepareOwnerDrawPopup(edit); // what the painter does when a popup opens
        QTimer::singleShot(0, edit, [&] {
            styleWhileOpen = edit->style();
            edit->close();
        });
    });
    send(QEvent::MouseButtonPress, overEdit);
    EXPECT_NE(styleWhileOpen, nullptr);
    EXPECT_NE(styleWhileOpen, QApplication::style());
    EXPECT_EQ(edit->style(), QApplication::style());
    EXPECT_EQ(f.bar.PressedIndex(), -1);
    EXPECT_TRUE(f.bar.itemSlots().empty());

    // A click outside the titles clears the pressed state.
    send(QEvent::MouseButtonPress, away);
    EXPECT_EQ(f.bar.PressedIndex(), 0);
}

// A main window with a File and an Edit menu, skinned as QvForm skins a form: the painter hides
// the window's menu bar and draws its titles in the caption band. Writes down the items chosen and
// the menus that opened.
struct SkinnedMainWindow
{
    SkinnedMainWindow()
    {
        file = window.menuBar()->addMenu(QStringLiteral("文件(&F)"));
        open = file->addAction(QStringLiteral("打开(&O)"));
        save = file->addAction(QStringLiteral("保存(&S)"));
        edit = window.menuBar()->addMenu(QStringLiteral("编辑(&E)"));
        copy = edit->addAction(QStringLiteral("复制(&C)"));
        for (QAction *action : {open, save, copy})
            QObject::connect(action, &QAction::triggered, &window, [this, action] { chosen << action->text(); });
        for (QMenu *menu : {file, edit})
            QObject::connect(menu, &QMenu::aboutToShow, &window, [this, menu] { opened << menu->title(); });
        window.setGeometry(100, 80, 400, 300);
        window.show();
        caption.Attach(&window, QvSkin::bitmap(QvSkin::Series::Caption, 0), QvSkin::bitmap(QvSkin::Series::Frame, 0),
                       19, 20, 90, 140, 240, 400, 0, 0);
        window.activateWindow();
        QApplication::processEvents();
        (void)window.grab(); // the caption is painted: the titles have their places
    }
    ~SkinnedMainWindow()
    {
        caption.Detach();
        window.close();
    }
    // The middle of bar title `index` in the window, and on the screen.
    QPoint title(int index) const
    {
        return caption.menuBar()->itemRect(index).center() + QPoint(0, caption.menuBar()->CaptionHeight());
    }
    QPoint titleOnScreen(int index) const { return window.mapToGlobal(title(index)); }

    QMainWindow window;
    cNeoCaption caption;
    QMenu *file = nullptr;
    QMenu *edit = nullptr;
    QAction *open = nullptr;
    QAction *save = nullptr;
    QAction *copy = nullptr;
    QStringList chosen;
    QStringList opened;
};

// The popup that is open, for a step of a script.
QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

TEST(SkinnedMenuBarInput, AnItemChosenFromTheDrawnBarTriggersOnce)
{
    using Step = std::function<void(SkinnedMainWindow &, QMenu *)>;
    // The mouse button that opened the menu comes up over its title: the popup has the mouse.
    const Step buttonUp = [](SkinnedMainWindow &w, QMenu *popup) {
        QTest::mouseRelease(popup, Qt::LeftButton, {}, popup->mapFromGlobal(w.titleOnScreen(1)));
    };
    const auto choose = [](const char *item) {
        return [item](SkinnedMainWindow &, QMenu *popup) { chooseMenuItem(popup, QString::fromUtf8(item)); };
    };
    const auto key = [](int key) { return [key](SkinnedMainWindow &, QMenu *popup) { QTest::keyClick(popup, Qt::Key(key)); }; };
    const auto pressTitle = [](SkinnedMainWindow &w) { QTest::mousePress(&w.window, Qt::LeftButton, {}, w.title(1)); };

    struct Case
    {
        const char *name;
        std::function<void(SkinnedMainWindow &)> opening;
        std::vector<std::vector<Step>> steps; // what is done in each menu that comes up, in turn
        QStringList chosen;
        QStringList opened;
    };
    const QString file = QStringLiteral("文件(&F)");
    const QString edit = QStringLiteral("编辑(&E)");
    const Case cases[] = {
        {"click the title, then the item", pressTitle, {{buttonUp, choose("打开(&O)")}}, {"打开(&O)"}, {file}},
        {"click the title, click it again, then the item", pressTitle,
         {{buttonUp,
           [](SkinnedMainWindow &w, QMenu *popup) {
               QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(w.titleOnScreen(1)));
               EXPECT_EQ(openMenu(), popup) << "a click on the open title leaves it open";
           },
           choose("保存(&S)")}},
         {"保存(&S)"}, {file}},
        {"click the title, then the item's letter", pressTitle, {{buttonUp, key(Qt::Key_S)}}, {"保存(&S)"}, {file}},
        {"click the title, Down, Enter", pressTitle, {{buttonUp, key(Qt::Key_Down), key(Qt::Key_Return)}},
         {"打开(&O)"}, {file}},
        {"click the title, Escape", pressTitle, {{buttonUp, key(Qt::Key_Escape)}}, {}, {file}},
        {"click the title, Right, then the other menu's item", pressTitle,
         {{buttonUp, key(Qt::Key_Right)}, {choose("复制(&C)")}}, {"复制(&C)"}, {file, edit}},
        {"Alt and the title's letter, then the item",
         [](SkinnedMainWindow &w) { QTest::keyClick(&w.window, Qt::Key_F, Qt::AltModifier); },
         {{choose("打开(&O)")}}, {"打开(&O)"}, {file}},
        {"right click on the title", [](SkinnedMainWindow &w) { clickAt(&w.window, w.title(1), Qt::RightButton); }, {}, {},
         {}},
        {"middle click on the title", [](SkinnedMainWindow &w) { clickAt(&w.window, w.title(1), Qt::MiddleButton); },
         {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SkinnedMainWindow w;
        ASSERT_EQ(w.caption.menuBar()->ItemCount(), 2);
        ASSERT_EQ(w.window.childAt(w.title(1)), nullptr) << "the title is drawn on the window itself";
        // Each menu that comes up gets its steps once it is up.
        std::size_t next = 0;
        QObject script;
        for (QMenu *menu : {w.file, w.edit}) {
            QObject::connect(menu, &QMenu::aboutToShow, &script, [&, menu] {
                if (next >= c.steps.size()) {
                    ADD_FAILURE() << "a menu came up that nobody asked for";
                    QTimer::singleShot(0, menu, &QMenu::close);
                    return;
                }
                const std::vector<Step> &steps = c.steps[next++];
                QTimer::singleShot(0, &script, [&w, &steps, menu] {
                    for (const Step &step : steps) {
                        if (openMenu() != menu)
                            break;
                        step(w, menu);
                    }
                });
            });
        }
        c.opening(w);
        QApplication::processEvents();
        EXPECT_EQ(openMenu(), nullptr);
        EXPECT_EQ(next, c.steps.size());
        EXPECT_EQ(w.chosen, c.chosen);
        EXPECT_EQ(w.opened, c.opened);
        EXPECT_LE(w.caption.menuBar()->PressedIndex(), 0);
    }
}

// A popup with two columns, a separator and a checked item, prepared by the bar.
struct PopupFixture : BarFixture
{
    explicit PopupFixture(qint16 style = 0) : BarFixture(style)
    {
        popup = addMenu(QStringLiteral("文件(&F)"));
        open = popup->addAction(QStringLiteral("打开(&O)\tCtrl+O"));
        save = popup->addAction(QStringLiteral("保存(&S)"));
        separator = popup->addSeparator();
        saveAs = popup->addAction(QStringLiteral("另存为(&A)..."));
        saveAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        render();
        bar.PrepareOwnerDrawPopup(popup);
    }
    QStyleOptionMenuItem option(QAction *action, QRect rect = QRect(0, 0, 200, 24)) const
    {
        QStyleOptionMenuItem item;
        item.rect = rect;
        item.state = QStyle::State_Enabled;
        item.menuItemType = action && action->isSeparator() ? QStyleOptionMenuItem::Separator
                                                            : QStyleOptionMenuItem::Normal;
        item.text = action ? action->text() : QString();
        return item;
    }
    // The item drawn alone into a 200 x 24 picture; the action must sit at the rect's centre.
    QImage draw(const QStyleOptionMenuItem &item)
    {
        QImage image(200, 24, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter p(&image);
        bar.DrawItem(p, item, probe.get());
        return image;
    }
    QMenu *popup;
    QAction *open;
    QAction *save;
    QAction *separator;
    QAction *saveAs;
    // An empty menu: actionAt finds nothing there, so drawings through it are not slots.
    std::unique_ptr<QMenu> probe = std::make_unique<QMenu>();
};

TEST(SkinnedMenuItems, SlotsSplitAtTheTabAndSizeTheColumns)
{
    PopupFixture f;
    const auto &table = f.bar.itemSlots();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].caption, QStringLiteral("打开(&O)"));
    EXPECT_EQ(table[0].shortcut, QStringLiteral("Ctrl+O"));
    EXPECT_EQ(table[0].accelerator, QLatin1Char('O'));
    EXPECT_EQ(table[3].shortcut, QKeySequence(QStringLiteral("Ctrl+Shift+S")).toString(QKeySequence::NativeText));
    EXPECT_TRUE(table[2].separator);

    const QFontMetrics fm(f.bar.menuFont());
    auto width = [&fm](const QString &text) {
        return fm.boundingRect(QRect(), Qt::TextShowMnemonic | Qt::TextSingleLine, text).width() + 1;
    };
    const int caption = std::max({width(table[0].caption), width(table[1].caption), width(table[3].caption)});
    const int shortcut = std::max(width(table[0].shortcut), width(table[3].shortcut));
    for (const auto &s : table) {
        EXPECT_EQ(s.captionWidth, caption);
        EXPECT_EQ(s.shortcutWidth, shortcut);
    }
    // The text height is the last one measured: the last item's shortcut.
    const int textHeight = fm.boundingRect(QRect(), Qt::TextShowMnemonic | Qt::TextSingleLine, table[3].shortcut).height();
    // Through the popup's own layout: the bar's style measures every item.
    EXPECT_EQ(f.bar.MeasureItem(f.option(f.save), f.popup), QSize(caption + 30 + shortcut + 8, textHeight + 8));
    EXPECT_EQ(f.popup->actionGeometry(f.separator).height(), 6);
    EXPECT_EQ(f.popup->actionGeometry(f.save).height(), textHeight + 8);
    EXPECT_GE(f.popup->actionGeometry(f.save).width(), caption + 30 + shortcut + 8);

    // A letter in the popup: the first slot with that accelerator, to execute.
    EXPECT_EQ(f.bar.MenuCharLookup(f.popup, QLatin1Char('s')), 1 | 0x20000);
    EXPECT_EQ(f.bar.MenuCharLookup(f.popup, QLatin1Char('x')), 0);
}

TEST(SkinnedMenuItems, RestoreLeavesTheMenusAsTheyWere)
{
    BarFixture f;
    QMenu *plain = f.addMenu(QStringLiteral("文件(&F)"));
    QMenu *styled = f.addMenu(QStringLiteral("编辑(&E)"));
    QAction *item = plain->addAction(QStringLiteral("打开(&O)"));
    item->setData(42);
    styled->addAction(QStringLiteral("复制"));
    QProxyStyle own;
    styled->setStyle(&own);
    const int before = plain->actionGeometry(item).height();
    f.render();

    f.bar.PrepareOwnerDrawPopup(plain);
    f.bar.PrepareOwnerDrawPopup(styled);
    f.bar.PrepareOwnerDrawPopup(plain); // a popup opened twice in one loop keeps its slots
    EXPECT_EQ(f.bar.itemSlots().size(), 2u);
    EXPECT_EQ(cMenuBar::slotOf(item), 1);
    EXPECT_NE(plain->style(), QApplication::style());

    f.bar.RestoreMenuItems();
    EXPECT_TRUE(f.bar.itemSlots().empty());
    EXPECT_EQ(plain->style(), QApplication::style());
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetStyle));
    EXPECT_EQ(styled->style(), &own);
    EXPECT_EQ(cMenuBar::slotOf(item), 0);
    EXPECT_FALSE(item->property("qvMenuSlot").isValid());
    EXPECT_EQ(item->data(), QVariant(42));
    EXPECT_EQ(item->text(), QStringLiteral("打开(&O)"));
    EXPECT_EQ(plain->actionGeometry(item).height(), before);
}

struct EdgeCase {
    qint16 style;
    bool separator;
    bool highlighted;
    QPoint at;         // the key pixel
    int colour;        // its system colour index
    QPoint background; // a pixel left of it that keeps the background
};

TEST(SkinnedMenuItems, SeparatorsAndHighlightFramesFollowTheStyleTable)
{
    // 24 high: a separator line at y 11 and 12; a highlight frame from y 0 (moved up) or 1.
    const EdgeCase cases[] = {
        {1, true, false, {10, 11}, 22, {9, 11}},    // raised, from 10
        {7, true, false, {8, 11}, 22, {7, 11}},     // raised, from 8
        {13, true, false, {21, 10}, 22, {20, 10}},  // raised twice, the second one pixel higher
        {8, true, false, {25, 11}, 16, {24, 11}},   // sunken, from 25
        {8, true, false, {25, 12}, 20, {24, 12}},
        {1, false, true, {8, 0}, 16, {7, 0}},       // etched from 8, moved up
        {18, false, true, {6, 0}, 16, {5, 0}},      // etched from 6
        {8, false, true, {22, 0}, 16, {21, 0}},     // sunken from 22
        {12, false, true, {21, 0}, 20, {20, 0}},    // raised inner from 21
        {0, false, true, {22, 1}, 16, {21, 1}},     // etched from 22, not moved
        {0, false, true, {23, 2}, 20, {21, 2}},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " at " << c.at.x() << "," << c.at.y());
        PopupFixture f(c.style);
        QStyleOptionMenuItem item = f.option(c.separator ? f.separator : nullptr);
        if (c.highlighted)
            item.state |= QStyle::State_Selected;
        const QImage image = f.draw(item);
        EXPECT_EQ(image.pixel(c.at), sysColour(c.colour).rgb());
        EXPECT_NE(image.pixel(c.background), sysColour(c.colour).rgb());
        EXPECT_NE(image.pixel(c.background), QColor(Qt::magenta).rgb()) << "the background is filled";
    }
}

TEST(SkinnedMenuItems, CheckMarksTextsAndDisabledItems)
{
    struct CheckCase {
        qint16 style;
        int left;
        int right;
        QColor glyph;
    };
    const CheckCase checks[] = {
        {8, 5, 17, QColor(201, 232, 142)},
        {0, 3, 16, QColor(214, 198, 3)},
        {20, 9, 21, QColor(160, 5, 5)},
    };
    for (const CheckCase &c : checks) {
        SCOPED_TRACE(c.style);
        PopupFixture f(c.style);
        QStyleOptionMenuItem item = f.option(nullptr);
        item.checkType = QStyleOptionMenuItem::NonExclusive;
        item.checked = true;
        const QImage image = f.draw(item);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == c.glyph.rgb())
                    ++(x >= c.left && x <= c.right ? inside : outside);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }

    // Texts come from the slot: an item that is no slot gets background, check and frame only.
    PopupFixture f(8);
    f.popup->popup(QPoint(0, 0));
    const QRect saveRect = f.popup->actionGeometry(f.save);
    QStyleOptionMenuItem slotItem = f.option(f.save, saveRect);
    auto countIn = [](const QImage &image, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 25; x < image.width(); ++x)
                n += image.pixel(x, y) == colour.rgb() ? 1 : 0;
        return n;
    };
    QImage image(saveRect.right() + 1, saveRect.bottom() + 1, QImage::Format_RGB32);
    auto drawInto = [&](const QStyleOptionMenuItem &item) {
        image.fill(Qt::magenta);
        QPainter p(&image);
        f.bar.DrawItem(p, item, f.popup);
        p.end();
        return image.copy(saveRect);
    };
    const QImage enabled = drawInto(slotItem);
    EXPECT_GT(countIn(enabled, Qt::black), 0) << "caption in ActiveMenuColor";
    EXPECT_GT(countIn(enabled, Qt::white), 0) << "caption in white below it";
    slotItem.state &= ~QStyle::State_Enabled;
    const QImage disabled = drawInto(slotItem);
    EXPECT_EQ(countIn(disabled, Qt::black), 0);
    EXPECT_GT(countIn(disabled, sysColour(20)), 0) << "embossed: highlight";
    EXPECT_GT(countIn(disabled, sysColour(16)), 0) << "embossed: shadow";
    f.popup->close();

    const QImage noSlot = f.draw(f.option(nullptr));
    EXPECT_EQ(countIn(noSlot, Qt::black) + countIn(noSlot, Qt::white), 0);
}

TEST(SkinnedMenuItems, StylesWithoutBitmapDrawThePlainBackground)
{
    for (qint16 style : {qint16(31), qint16(255), qint16(40)}) {
        SCOPED_TRACE(style);
        PopupFixture f(style);
        const QImage image = f.draw(f.option(nullptr));
        EXPECT_EQ(image.pixel(100, 12), QApplication::palette().color(QPalette::Active, QPalette::Button).rgb());
    }
    PopupFixture tiled(32);
    EXPECT_EQ(tiled.draw(tiled.option(nullptr)).pixel(1, 1), QvSkin::bitmap(32).pixel(1, 1));
}

} // namespace
