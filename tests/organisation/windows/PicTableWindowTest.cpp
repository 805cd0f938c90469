// The staff list window's controls, commands, popup, person window and side panel.

#include "PicTableFixture.h"

#include "organisation/windows/OrganisationWindows.h"
#include "organisation/windows/PanelBanner.h"

#include "core/Twips.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QMap>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Stands in for the person window that this system does not provide: records what it was handed
// and, instead of showing, hides again so the modal wait ends.
class PersonWindowStandIn : public QWidget
{
    Q_OBJECT

public:
    struct Record
    {
        QString caption;
        QString tag;
        bool initialized = false;
        bool shown = false;
        bool modal = false;
    };
    static inline QList<Record> made;

    PersonWindowStandIn() { made.append(Record()); }

    // Q_INVOKABLE makes it callable by name through the meta-object, so a caller need not know
    // this type. The Tag property is read at this moment: one set afterwards would stay out of the
    // record.
    Q_INVOKABLE void initializeData()
    {
        made.last().initialized = true;
        made.last().tag = property("Tag").toString();
    }

    // QWidget::show() ends in this virtual, so the title and the modality are caught as they stand
    // when the window is shown. A title set later would not be recorded.
    void setVisible(bool visible) override
    {
        if (visible) {
            made.last().caption = windowTitle();
            made.last().shown = true;
            made.last().modal = windowModality() == Qt::ApplicationModal;
        }
        QWidget::setVisible(false);
    }
};

class PicTableWindowTest : public PicTableTest
{
protected:
    void SetUp() override
    {
        PicTableTest::SetUp();
        // The list is static and would otherwise carry records over from the test before.
        PersonWindowStandIn::made.clear();
    }

    // The registry is static too: a factory left in it would make the next test find a person
    // window where it expects the notice that there is none.
    void TearDown() override
    {
        WindowRegistry::Register(QStringLiteral("Frm_InfoView"), nullptr); // provided by no folder again
        PicTableTest::TearDown();
    }

    static void registerPersonWindow()
    {
        WindowRegistry::Register(QStringLiteral("Frm_InfoView"), [](QWidget *) { return new PersonWindowStandIn; });
    }

    // The panel's widths, in twips, while the banner is clicked.
    QList<int> clickBanner(Frm_PicTable &w)
    {
        QList<int> widths;
        // The lambda writes into the local list by reference and the window outlives this call, so
        // the connection has to be cut before returning. A later width change would otherwise
        // write to a list that is gone.
        const QMetaObject::Connection steps =
            QObject::connect(&w, &Frm_PicTable::PanelWidthChanged, [&](int twips) { widths << twips; });
        clickWidget(w.pic_Banner);
        QObject::disconnect(steps);
        return widths;
    }
};

TEST_P(PicTableWindowTest, TheWindowAsDesignedAndRegisteredByName)
{
    orgwindows::RegisterWindows();
    // Built through the registry rather than by its constructor, so that the name is tested along
    // with the window. The unique_ptr owns it, as it has no parent here.
    std::unique_ptr<QWidget> made(WindowRegistry::Create(QStringLiteral("Frm_PicTable")));
    auto *w = qobject_cast<Frm_PicTable *>(made.get());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("人员管理"));
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->findChild<QGroupBox *>("Fr2")->title(), QStringLiteral("分类选择："));
    EXPECT_EQ(w->findChild<QGroupBox *>("Fr1")->title(), QStringLiteral("数据区域"));
    EXPECT_EQ(w->findChild<QTreeWidget *>("TV_List")->toolTip(), QStringLiteral("双击选取内容"));
    EXPECT_EQ(w->findChild<PanelBanner *>("pic_Banner")->toolTip(), QStringLiteral("单击隐藏面板"));
    EXPECT_TRUE(w->BannerText().isEmpty());
    EXPECT_EQ(w->findChild<QListView *>("LV")->parentWidget(), w->Fr1);
    // isHidden() reports the widget's own hidden state, so the check holds although the test does
    // not show the window.
    for (const char *box : {"Pic_Out", "Pic_Sel", "Pic_Input"})
        EXPECT_TRUE(w->findChild<QWidget *>(box)->isHidden()) << box;
    QStringList operations;
    for (QLabel *label : w->Lab_Op)
        operations << label->text();
    EXPECT_EQ(operations, QStringList({" 录 入 ", " 查 看 ", " 输 出 "}));
    EXPECT_EQ(w->findChild<QPlainTextEdit *>("Lab_Msg")->palette().color(QPalette::Text), QColor(0x80, 0, 0));
    // Sizes are designed in twips and compared in pixels after tw(). At 15 twips to the pixel,
    // 2535 is 169 pixels, 240 is 16 and 105 is 7.
    EXPECT_EQ(w->pic_Panel->width(), tw(2535));
    EXPECT_EQ(w->pic_Banner->width(), tw(240));
    EXPECT_EQ(w->pic_Slider->width(), tw(105));

    // The command tree and the bars built from it: the popup holds its items, the bottom bar none.
    const SysButtons::Ptr root = w->OptionButtons->Item(QStringLiteral("DBOption"));
    EXPECT_EQ(root->bCaption, QStringLiteral("记录操作"));
    EXPECT_EQ(root->bType, SysButton::SubMenu);
    EXPECT_EQ(root->pPow, 1);
    EXPECT_GT(root->Action_Fun(), 0);
    EXPECT_EQ(root->SysButtons_().Item(QStringLiteral("Pop_ViewPic"))->pPow, 34);
    EXPECT_EQ(root->SysButtons_().Item(QStringLiteral("Pop_Property"))->bPic, QStringLiteral("1"));
    // Id and caption are joined in one string, so a single comparison covers the ids, the
    // captions, their order and that no further item is there.
    QStringList popup;
    for (xtp::CommandControl *control : w->PicTablePopup->Controls()) {
        popup << QString::number(control->Id()) + " " + control->Caption();
        EXPECT_EQ(control->Style(), xtp::StyleIconAndCaption);
    }
    EXPECT_EQ(popup, QStringList({"63 缩略图", "64 详细资料", "65 小图标", "66 列表", "67 无排列", "68 左排列",
                                  "69 顶端排列", "70 对齐图标", "71 新增人员", "72 刷新", "73 属性"}));
    EXPECT_EQ(w->PicTablePopup->Title(), QStringLiteral("Popu"));
    auto *web = w->findChild<QToolBar *>(QStringLiteral("Web"));
    ASSERT_TRUE(web);
    EXPECT_TRUE(web->actions().isEmpty());
    EXPECT_FALSE(web->isHidden());
    // mapTo gives the bar's top edge in the window's coordinates, whatever widgets lie between the
    // two.
    EXPECT_GT(web->mapTo(w, QPoint()).y(), w->height() / 2); // at the foot of the window
}

TEST_P(PicTableWindowTest, EachViewAndArrangementCommand)
{
    makeStaffLedger();
    addThreePeople();
    Frm_PicTable &w = openWindow();
    w.Timer1_Timer();
    // The cases run in this order on one window, and each expects what the ones before left
    // behind. Command 69 sets ArrangeLeft; 66 then changes the view alone and still reports
    // ArrangeLeft. Moving or removing a row changes what the following rows must expect.
    const struct
    {
        int id;
        Frm_PicTable::View view;
        Frm_PicTable::Arrange arrange;
        QListView::ViewMode mode;
        QListView::Flow flow;
        QListView::Movement movement;
    } cases[] = {
        {65, Frm_PicTable::SmallIcons, Frm_PicTable::ArrangeNone, QListView::ListMode, QListView::LeftToRight, QListView::Free},
        {63, Frm_PicTable::LargeIcons, Frm_PicTable::ArrangeNone, QListView::IconMode, QListView::LeftToRight, QListView::Free},
        {69, Frm_PicTable::LargeIcons, Frm_PicTable::ArrangeLeft, QListView::IconMode, QListView::TopToBottom, QListView::Snap},
        {66, Frm_PicTable::List, Frm_PicTable::ArrangeLeft, QListView::ListMode, QListView::TopToBottom, QListView::Static},
        {64, Frm_PicTable::LargeIcons, Frm_PicTable::ArrangeLeft, QListView::IconMode, QListView::TopToBottom, QListView::Snap},
        {70, Frm_PicTable::LargeIcons, Frm_PicTable::ArrangeTop, QListView::IconMode, QListView::LeftToRight, QListView::Snap},
        {68, Frm_PicTable::LargeIcons, Frm_PicTable::ArrangeNone, QListView::IconMode, QListView::LeftToRight, QListView::Free},
        {67, Frm_PicTable::Report, Frm_PicTable::ArrangeNone, QListView::IconMode, QListView::LeftToRight, QListView::Free},
        {99, Frm_PicTable::Report, Frm_PicTable::ArrangeNone, QListView::IconMode, QListView::LeftToRight, QListView::Free},
        {65, Frm_PicTable::SmallIcons, Frm_PicTable::ArrangeNone, QListView::ListMode, QListView::LeftToRight, QListView::Free},
        {72, Frm_PicTable::SmallIcons, Frm_PicTable::ArrangeTop, QListView::ListMode, QListView::LeftToRight, QListView::Snap},
    };
    // Popup items are chosen by caption, as a user would. Id 99 is missing on purpose, which sends
    // it to RunCommand directly.
    const QMap<int, QString> captions{{63, "缩略图"}, {64, "详细资料"}, {65, "小图标"}, {66, "列表"},
                                      {67, "无排列"}, {68, "左排列"}, {69, "顶端排列"}, {70, "对齐图标"},
                                      {72, "刷新"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (captions.contains(c.id))
            choosePopupItem(captions.value(c.id));
        else
            w.RunCommand(c.id); // no item of the menu runs it: the command leaves all as it is
        EXPECT_EQ(w.view(), c.view);
        EXPECT_EQ(w.arrangement(), c.arrange);
        const bool report = c.view == Frm_PicTable::Report;
        // isVisibleTo answers for the widget within the window, whether or not the window itself
        // is on screen. One of the two lists gives way to the other: the table shows in Report, LV
        // in the other views.
        EXPECT_EQ(w.LV_Report->isVisibleTo(&w), report);
        EXPECT_EQ(w.LV->isVisibleTo(&w), !report);
        // LV is out of sight in the Report view, so the mode, flow and movement given in those
        // rows are not compared.
        if (report)
            continue;
        EXPECT_EQ(w.LV->viewMode(), c.mode);
        EXPECT_EQ(w.LV->flow(), c.flow);
        EXPECT_EQ(w.LV->movement(), c.movement);
        // Large icons are 64 pixels wide, while the small-icon and list views both use 16.
        EXPECT_EQ(w.LV->iconSize().width(), c.view == Frm_PicTable::LargeIcons ? 64 : 16);
    }
    // The three people are still there once after all the commands, the refresh (72) among them:
    // nothing was doubled or lost.
    EXPECT_EQ(w.listModel()->rowCount(), 3);
}

TEST_P(PicTableWindowTest, TheRightButtonOverTheListOpensThePopup)
{
    Frm_PicTable &w = openWindow();
    auto *menu = qobject_cast<QMenu *>(w.PicTablePopup->widget());
    ASSERT_TRUE(menu);
    // The left button comes first because it must leave the menu closed; after the right button
    // the open popup would be in the way of another click.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        clickAt(w.LV->viewport(), QPoint(10, 10), button);
        EXPECT_EQ(menu->isVisible(), button == Qt::RightButton);
    }
    // The popup is closed before its window is hidden, so it does not stay open into the next
    // test.
    pressKey(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    w.hide();
}

TEST_P(PicTableWindowTest, ThePersonWindowGetsItsCaptionTagAndInitialisation)
{
    makeStaffLedger();
    addThreePeople();
    // A key of one character, for the case below where the tag comes out empty.
    addPerson(7, QStringLiteral("钱九"), QStringLiteral("财务部"));
    Frm_PicTable &w = openWindow();
    w.Timer1_Timer();

    // Not provided in this system: the registry's notice, and nothing opens.
    for (const char *caption : {"新增人员", "属性"}) {
        MessageBoxService::clear();
        // The answer has to be queued before the command runs, since the message box is answered
        // from the queue while the command is still at work.
        MessageBoxService::queueAnswer(1);
        choosePopupItem(QString::fromUtf8(caption));
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().first().prompt, QStringLiteral("此功能尚未提供。"));
    }
    MessageBoxService::clear();

    registerPersonWindow();
    choosePopupItem(QStringLiteral("属性")); // nothing selected: the balloon, and no window shown
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.first().text, QStringLiteral("请选择列表"));
    EXPECT_EQ(messages->tips.first().kind, 2);
    EXPECT_EQ(messages->tips.first().title, SysInfo->sSysName);
    // The person window is built even though nobody is selected, but it is not shown. A record
    // therefore exists with shown still false.
    ASSERT_EQ(PersonWindowStandIn::made.size(), 1);
    EXPECT_FALSE(PersonWindowStandIn::made.first().shown);

    // For an existing person the tag is the key without its last three characters: "10001" gives
    // "10", and nothing is left of "7". A new person gets no tag, and initializeData is not
    // called.
    const struct
    {
        int id;
        const char *key; // empty: none selected
        const char *caption;
        const char *tag;
        bool initialized;
    } cases[] = {
        {71, "", "新建立用户", "", false},
        {73, "10001", "用户属性", "10", true},
        {73, "7", "用户属性", "", true}, // shorter than three characters
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Emptied for each case, so that first() below is the window of this case and the count of
        // one means one window per command.
        PersonWindowStandIn::made.clear();
        QModelIndex on;
        if (*c.key) {
            // The row is looked up by key, so the test does not depend on the order in which the
            // list shows people. indexOf gives -1 for a missing key, which the next check stops.
            const int row = itemKeys().indexOf(QLatin1String(c.key));
            ASSERT_GE(row, 0);
            on = w.listModel()->index(row, w.itemColumn());
            clickItem(w.LV, on);
        }
        choosePopupItem(c.id == 71 ? QStringLiteral("新增人员") : QStringLiteral("属性"), on);
        ASSERT_EQ(PersonWindowStandIn::made.size(), 1);
        const PersonWindowStandIn::Record &made = PersonWindowStandIn::made.first();
        EXPECT_EQ(made.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(made.tag, QString::fromUtf8(c.tag));
        EXPECT_EQ(made.initialized, c.initialized);
        EXPECT_TRUE(made.shown);
        EXPECT_TRUE(made.modal);
    }
    // Still the one balloon from before the cases: neither the new person nor the two selected
    // ones raised another.
    EXPECT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(w.listModel()->rowCount(), 4); // not read again after the person window
}

TEST_P(PicTableWindowTest, TheBannerSlidesThePanelInThreeSteps)
{
    Frm_PicTable &w = openWindow();
    // A click moves the panel by a third of the full width: 2535 closes over 1690 and 845 to 0.
    // Closing saves the width, opening goes back to it and leaves 0 saved. A width of 100 counts
    // as closed, and with nothing saved the panel opens to 1965 in steps of 655. A width of 150
    // counts as open and closes in steps of 50. The cases share one window, so their order
    // matters.
    const struct
    {
        int startWidth; // -1: as opened
        QList<int> steps;
        int saved;
        const char *tip;
        const char *text;
    } cases[] = {
        {-1, {1690, 845, 0}, 2535, "单击显示面板", "点击打开分类面板"},
        {-1, {845, 1690, 2535}, 0, "单击隐藏面板", "点击隐藏分类面板"},
        {100, {655, 1310, 1965}, 0, "单击隐藏面板", "点击隐藏分类面板"},
        {150, {100, 50, 0}, 150, "单击显示面板", "点击打开分类面板"},
        {-1, {50, 100, 150}, 0, "单击隐藏面板", "点击打开分类面板"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startWidth);
        if (c.startWidth >= 0)
            w.setPanelWidth(c.startWidth);
        EXPECT_EQ(clickBanner(w), c.steps);
        EXPECT_EQ(w.panelWidth(), c.steps.last());
        EXPECT_EQ(w.pic_Panel->width(), tw(c.steps.last()));
        // The banner stands directly at the panel's right edge and moves with it.
        EXPECT_EQ(w.pic_Banner->x(), tw(c.steps.last()));
        EXPECT_EQ(w.PanelSavedWidth(), c.saved);
        EXPECT_EQ(w.pic_Banner->toolTip(), QString::fromUtf8(c.tip));
        EXPECT_EQ(w.BannerText(), QString::fromUtf8(c.text));
        // The list side follows: its width is what the panel, banner and slider leave.
        EXPECT_EQ(w.Pic_right->width(), tw(w.width() * 15 - (c.steps.last() + 240 + 105 + 100)));
    }
}

TEST(PanelBannerColumns, TheGradientClimbsTurnsAndSkipsNegativeColumns)
{
    // Red and green move by 15 a column and blue by 20, and values above 255 are cut when the
    // colour is made. From 236 the blue goes 256, 276, 256 and reads 255 each time. From 0 the red
    // climbs to 60 at column 3, turns, is 0 at column 7 and would be -15 at column 8.
    const struct
    {
        QColor face;
        int column;
        QColor expected; // invalid: no line
    } cases[] = {
        {QColor(236, 236, 236), 0, QColor(251, 251, 255)}, // blue already past 255
        {QColor(236, 236, 236), 1, QColor(255, 255, 255)},
        {QColor(236, 236, 236), 2, QColor(251, 251, 255)}, // red passed the top: turned down
        {QColor(236, 236, 236), 8, QColor(161, 161, 136)},
        {QColor(236, 236, 236), 9, QColor(146, 146, 116)},
        {QColor(236, 236, 236), 10, QColor(161, 161, 136)}, // 100 below the top: up again
        {QColor(100, 100, 100), 0, QColor(115, 115, 120)},
        {QColor(100, 100, 100), 3, QColor(160, 160, 180)},
        {QColor(100, 100, 100), 4, QColor(145, 145, 160)}, // the top is 150 here
        {QColor(0, 0, 0), 3, QColor(60, 60, 80)},
        {QColor(0, 0, 0), 8, QColor()}, // red below zero: no line
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.face.name().toStdString() + " " + std::to_string(c.column));
        const QList<QColor> columns = PanelBannerColumns(c.face, 20);
        // A width of 20 gives 21 columns, as both ends are counted.
        ASSERT_EQ(columns.size(), 21);
        EXPECT_EQ(columns.at(c.column).isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(columns.at(c.column), c.expected);
        }
    }
}

TEST_P(PicTableWindowTest, TheBannerIsDrawnAfterAClickWithItsFirstSixCharacters)
{
    Frm_PicTable &w = openWindow();
    QPalette palette = w.pic_Banner->palette();
    // A fixed face colour makes the gradient the same on every desktop style, so it can be worked
    // out again below.
    palette.setColor(QPalette::Active, QPalette::Button, QColor(100, 100, 100));
    w.pic_Banner->setPalette(palette);
    clickWidget(w.pic_Banner);
    const QImage picture = w.pic_Banner->picture().toImage();
    ASSERT_EQ(picture.size(), w.pic_Banner->size());
    // The list has one entry more than the picture has columns, so x stays in range in the loops
    // below.
    const QList<QColor> columns = PanelBannerColumns(QColor(100, 100, 100), picture.width());
    for (int x : {0, 5, picture.width() - 1})
        EXPECT_EQ(picture.pixelColor(x, 5), columns.at(x)) << x; // above the first character
    // Ink where the six characters stand, none below them.
    const auto inkIn = [&](int top, int bottom) {
        for (int y = top; y < bottom && y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixelColor(x, y) != columns.at(x))
                    return true;
            }
        }
        return false;
    };
    // This click closes the panel, and the text then has eight characters. Six of them at about 30
    // pixels each fill the rows from 30 to 210; a seventh would leave ink below 215.
    EXPECT_TRUE(inkIn(30, 60));
    EXPECT_TRUE(inkIn(180, 210));
    EXPECT_FALSE(inkIn(215, picture.height()));
}

// Runs the TEST_P cases on the engines. The gradient test is a plain TEST and runs once, as it
// needs neither a window nor a database.
KORVANE_INSTANTIATE_ON_ENGINES(PicTableWindowTest);

} // namespace

#include "PicTableWindowTest.moc"
