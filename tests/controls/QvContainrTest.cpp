/*
 * The tests check how a container panel turns its colours, style and caption into painted rows,
 * layout and stored properties. Colours travel as numbers with red in the low byte, and a helper
 * converts them so that they can be compared with pixels of a grabbed picture. Gradient rows are
 * first checked as plain numbers, then as drawn pixels, because the drawing tests take their
 * expected values from the same row calculation or from fixed colours. Property writes are watched
 * through the change signal, whose order matters. Each test builds its own panels, so no state
 * passes from one to the next.
 */
#include "controls/QvContainr.h"
#include "controls/QvPropertyBag.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <gtest/gtest.h>

using QvFormControl::XPContainerStyles;
using QvFormControl::XPContainerThemes;

namespace {

// Grabbing renders the widget into a pixmap, so the panel need not be shown first. The conversion
// to RGB32 makes every pixel opaque, which lets it compare equal to a value built by qRgb.
QImage containrPicture(QvContainr &panel)
{
    return panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Red sits in the low byte and blue in the third, the reverse of QRgb. 0xDCC1AD therefore becomes
// red 0xAD, green 0xC1, blue 0xDC. Bits above the third byte are dropped, so system colour numbers
// must not be passed in.
QRgb vbRgb(quint32 color)
{
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Returns the keys in the order they were signalled, repeats included, so a comparison also proves
// that nothing else was announced. The lambda holds a reference to the local list, so the
// connection has to be cut before the function returns.
QStringList changedKeys(QvContainr &panel, const std::function<void()> &write)
{
    QStringList keys;
    const auto connection = QObject::connect(&panel, &QvContainr::PropertyChanged,
                                             [&keys](const QString &key) { keys.append(key); });
    write();
    QObject::disconnect(connection);
    return keys;
}

TEST(QvContainrGradient, StepsPerComponentWithHalvesRoundedToEven)
{
    struct Case
    {
        quint32 top, bottom;
        // rows is how many colours are asked for, while stepRows sets the size of a step: the
        // difference between the two ends divided by stepRows - 1. From 0 to 4 with stepRows 3,
        // that is a step of 2.
        int rows, stepRows;
        // An empty list means that no gradient can be given for the input.
        std::vector<QRgb> colors;
    };
    const Case cases[] = {
        // red 0 -> 5 in steps of 2.5: 2.5 goes to 2; green 10 -> 0; blue stays
        {0x64'0A'00, 0x64'00'05, 3, 3, {qRgb(0, 10, 100), qRgb(2, 5, 100), qRgb(5, 0, 100)}},
        // more rows than steps: the row after the last step goes one step on (clamped)
        {0x000000, 0x000004, 4, 3, {qRgb(0, 0, 0), qRgb(2, 0, 0), qRgb(4, 0, 0), qRgb(6, 0, 0)}},
        {0x0000FF, 0x000000, 3, 2, {qRgb(255, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)}},
        {0x336699, 0x336699, 2, 2, {qRgb(0x99, 0x66, 0x33), qRgb(0x99, 0x66, 0x33)}},
        {0x336699, 0x000000, 5, 1, {}},  // a step over one row cannot be worked out
        {0x01000005, 0x000000, 3, 3, {}}, // a colour number that does not translate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.top << " to " << c.bottom);
        // The two counts are separate arguments because the drawn area can have more rows than the
        // one the step was worked out from. With 255 falling to 0 over 2 step rows, row 2 would
        // reach -255 and is held at 0.
        const QList<QRgb> rows = QvContainr::gradientRows(c.top, c.bottom, c.rows, c.stepRows);
        EXPECT_EQ(std::vector<QRgb>(rows.begin(), rows.end()), c.colors);
    }
}

TEST(QvContainrTheme, ATheme0To11WritesItsSixColoursAnyOtherValueIsOnlyKept)
{
    QvContainr panel;
    // The theme key is announced before the six colours, and the list comparison fails if that
    // order changes.
    EXPECT_EQ(changedKeys(panel, [&] { panel.setTheme(XPContainerThemes::XPOrange); }),
              QStringList({"Theme", "HeaderLightColor", "HeaderDarkColor", "BackLightColor", "BackDarkColor",
                           "BorderColor", "TextColor"}));
    const quint32 orange[] = {0xD2E2FD, 0xA7C6FA, 0xEFF5FE, 0xDDE9FD, 0x9FC0FA, 0x16366D};
    const quint32 shown[] = {panel.HeaderLightColor(), panel.HeaderDarkColor(), panel.BackLightColor(),
                             panel.BackDarkColor(), panel.BorderColor(), panel.TextColor()};
    EXPECT_TRUE(std::equal(std::begin(orange), std::end(orange), std::begin(shown)));

    // One colour after a theme: the theme stays as set.
    panel.setBorderColor(0x123456);
    EXPECT_EQ(panel.Theme(), XPContainerThemes::XPOrange);
    EXPECT_EQ(panel.BorderColor(), 0x123456u);

    // These are the values just outside 0 to 11. The panel still carries the orange header and the
    // single border colour from above, so the checks show that neither is touched.
    for (const int theme : {12, -1}) {
        SCOPED_TRACE(theme);
        EXPECT_EQ(changedKeys(panel, [&] { panel.setTheme(XPContainerThemes(theme)); }), QStringList({"Theme"}));
        EXPECT_EQ(int(panel.Theme()), theme);
        EXPECT_EQ(panel.HeaderLightColor(), 0xD2E2FDu);
        EXPECT_EQ(panel.BorderColor(), 0x123456u);
        QvPropertyBag bag;
        panel.writeProperties(bag);
        // The number is stored as given, without being forced into the range of the named themes.
        EXPECT_EQ(bag.read(QStringLiteral("Theme")).toInt(), theme);
    }
}

TEST(QvContainrDrawing, HeaderBodyAndBorderRows)
{
    QvContainr panel;
    panel.setCaption(QStringLiteral("标题"));
    // Of the 60 rows, one at each end is border and 23 are header. That leaves 35 for the body, y
    // 24 to 58, which is why the last body row has exactly the dark colour.
    panel.resize(300, 60);
    const QImage picture = containrPicture(panel);
    const int x = 250; // clear of the caption
    struct Case
    {
        int x, y;
        quint32 color;
    };
    const Case cases[] = {
        {0, 0, 0xDCC1AD},   {299, 59, 0xDCC1AD}, {0, 30, 0xDCC1AD}, {299, 30, 0xDCC1AD}, // border
        {x, 1, 0xF7E0D3},   {x, 23, 0xEDC5A7},                                          // header rows 0 and 22
        {x, 24, 0xFCF4EF},                                                             // body starts below it
        {x, 58, 0xFAE8DC},  // the body reaches its dark colour after the measuring box's 35 rows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(picture.pixel(c.x, c.y), vbRgb(c.color));
    }
    const auto *header = panel.findChild<QWidget *>(QStringLiteral("picHeader"));
    const auto *caption = panel.findChild<QLabel *>(QStringLiteral("lblCaption"));
    ASSERT_TRUE(header && caption);
    EXPECT_EQ(header->geometry(), QRect(1, 1, 298, 23));
    EXPECT_EQ(caption->x(), 10);
    // The label is centred in the header's 23 rows with whole-number division, so an odd remainder
    // puts the extra row below it.
    EXPECT_EQ(caption->y(), (23 - caption->height()) / 2);
    EXPECT_EQ(caption->text(), QStringLiteral("标题"));
    EXPECT_EQ(caption->palette().color(QPalette::WindowText).rgb(), vbRgb(0x7B2D02));
}

TEST(QvContainrDrawing, AnyStyleButZeroHidesTheHeaderAndTheBodyFillsTheControl)
{
    QvContainr panel;
    panel.resize(120, 40);
    // 5 is not a style the other tests use by name. It shows that the check is for zero and not
    // for one particular hidden value.
    const QStringList keys = changedKeys(panel, [&] { panel.setStyle(XPContainerStyles(5)); });
    EXPECT_EQ(keys, QStringList({"Style"}));
    EXPECT_TRUE(panel.findChild<QWidget *>(QStringLiteral("picHeader"))->isHidden());
    const QImage picture = containrPicture(panel);
    EXPECT_EQ(picture.pixel(60, 0), vbRgb(0xDCC1AD));
    // 40 rows from light to dark: row 1 is one step on, row 38 one step short of the dark end.
    const QList<QRgb> rows = QvContainr::gradientRows(0xFCF4EF, 0xFAE8DC, 40, 40);
    // Without a header the gradient is counted from the top edge of the control, under the border,
    // so the y of a pixel is also its row in the list.
    EXPECT_EQ(picture.pixel(60, 1), rows.at(1));
    EXPECT_EQ(picture.pixel(60, 38), rows.at(38));
}

TEST(QvContainrDrawing, SystemAndEqualColoursGiveAPlainFill)
{
    QvContainr panel;
    panel.resize(80, 50);
    panel.setStyle(XPContainerStyles::HeaderInvisible);
    panel.setBackLightColor(0x8000000F); // the button face
    panel.setBackDarkColor(0x8000000F);
    const QImage picture = containrPicture(panel);
    // The expected colour is read from the application's palette because a system colour depends
    // on the running style and has no fixed number.
    const QRgb face = QApplication::palette().color(QPalette::Active, QPalette::Button).rgb();
    // Rows 0 and 49 are the border and are left out.
    for (int y = 1; y < 49; ++y)
        ASSERT_EQ(picture.pixel(40, y), face) << "row " << y;
}

TEST(QvContainrLayout, AControlWithoutWidthKeepsItsLayoutButStillRedraws)
{
    QvContainr panel;
    panel.resize(200, 100);
    // Qt holds back resize events while a widget is hidden. Once it is shown, each resize below
    // reaches the panel's layout at once.
    panel.show();
    auto *header = panel.findChild<QWidget *>(QStringLiteral("picHeader"));
    auto *measure = panel.findChild<QWidget *>(QStringLiteral("picMeasure"));
    EXPECT_EQ(header->width(), 198);
    // The measuring box takes what border and header leave: 200 - 2 wide and 100 - 2 - 23 high.
    EXPECT_EQ(measure->size(), QSize(198, 75));
    // With width 0 the layout step is passed over, so the children keep the sizes from the 200 by
    // 100 layout although the height changed too.
    panel.resize(0, 50);
    EXPECT_EQ(header->width(), 198);
    EXPECT_EQ(measure->size(), QSize(198, 75));
    panel.setCaption(QStringLiteral("新"));
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("lblCaption"))->text(), QStringLiteral("新"));
}

TEST(QvContainrBag, AllNineKeysRoundTripAndTheThemeIsNotAppliedOnLoad)
{
    QvContainr saved;
    // The theme has to come first, since setting it overwrites all six colours and would undo the
    // single colours written next.
    saved.setTheme(XPContainerThemes::XPSilver);
    saved.setHeaderLightColor(0x010203);
    saved.setBackDarkColor(0x8000000F);
    saved.setCaption(QStringLiteral("部门"));
    saved.setStyle(XPContainerStyles::HeaderInvisible);
    QvPropertyBag bag;
    saved.writeProperties(bag);
    // The keys are the theme, six colours, caption and style. A value equal to its default is not
    // stored, so the count also shows that all nine differ from the defaults here.
    EXPECT_EQ(bag.keys().size(), 9);

    QvContainr loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.Theme(), XPContainerThemes::XPSilver);
    EXPECT_EQ(loaded.HeaderLightColor(), 0x010203u); // not the theme's
    EXPECT_EQ(loaded.HeaderDarkColor(), 0xD9D6D3u);
    EXPECT_EQ(loaded.BackLightColor(), 0xF8F7F7u);
    EXPECT_EQ(loaded.BackDarkColor(), 0x8000000Fu);
    EXPECT_EQ(loaded.BorderColor(), 0xD6D2CFu);
    EXPECT_EQ(loaded.TextColor(), 0x4A4744u);
    EXPECT_EQ(loaded.Caption(), QStringLiteral("部门"));
    EXPECT_EQ(loaded.Style(), XPContainerStyles::HeaderInvisible);

    // An empty bag gives the defaults: theme 0.
    QvContainr fresh;
    // Starting from another theme makes sure that the blue values come from the read and were not
    // simply left over from construction.
    fresh.setTheme(XPContainerThemes::XPRed);
    fresh.readProperties(QvPropertyBag());
    EXPECT_EQ(fresh.Theme(), XPContainerThemes::XPBlue);
    EXPECT_EQ(fresh.HeaderLightColor(), 0xF7E0D3u);
    EXPECT_EQ(fresh.Caption(), QStringLiteral("QvContainr"));
    QvPropertyBag defaults;
    fresh.writeProperties(defaults);
    EXPECT_TRUE(defaults.isEmpty());
}

TEST(QvContainrScreenshot, TheTwelveThemesAndAHiddenHeader)
{
    const char *names[] = {"蓝色", "深蓝", "深绿", "绿色", "浅蓝", "浅绿",
                           "橙色", "淡绿", "紫色", "红色", "银色", "黄色"};
    QWidget sheet;
    QPalette white = sheet.palette();
    white.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(white);
    sheet.setAutoFillBackground(true);
    auto *grid = new QGridLayout(&sheet);
    // The extra pass with 12 adds the panel with the hidden header. Four columns put it alone in
    // row 3, column 0. The sheet is the parent and deletes the panels.
    for (int theme = 0; theme <= 12; ++theme) {
        auto *panel = new QvContainr(&sheet);
        panel->setMinimumSize(170, 90);
        if (theme < 12) {
            panel->setTheme(XPContainerThemes(theme));
            panel->setCaption(QStringLiteral("主题 %1 %2").arg(theme).arg(QString::fromUtf8(names[theme])));
        } else {
            panel->setStyle(XPContainerStyles::HeaderInvisible);
        }
        grid->addWidget(panel, theme / 4, theme % 4);
    }
    sheet.resize(720, 420);
    sheet.show();
    EXPECT_TRUE(saveScreenshot(&sheet, QStringLiteral("QvContainr")));
}

} // namespace
