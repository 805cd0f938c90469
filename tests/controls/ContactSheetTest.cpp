/*
 * Takes pictures of the form controls in their various states and lays them out on one PNG sheet
 * for a person to look at. shoot() builds a control in its own window, applies a look and returns
 * the grabbed image as a Shot. The test gathers the shots into rows under headings, checks that
 * they are not blank where a blank face is not allowed, and passes the rows to composeSheet(). The
 * sheet is saved beside the test program. The mouse cursor is shared by all the shots, so the code
 * that moves it also puts it back.
 */
#include "QvButtonHarness.h"

#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "controls/QvFormEnums.h"
#include "controls/QvOption.h"
#include "controls/QvPressBar.h"
#include "controls/QvSlider.h"
#include "controls/QvToolTip.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <vector>

namespace {

using namespace QvFormControl;

// One picture of the sheet: a control in one state, with its name under it.
struct Shot
{
    QString label;
    QImage image;
    bool blankAllowed = false; // some button looks show a plain face when pressed or disabled
};

const QFont &sheetFont()
{
    // Being local and static, the font is built at the first call and not during static
    // initialisation. The controls and the sheet's labels share it, and composeSheet measures with
    // it too.
    static const QFont font(QStringLiteral("WenQuanYi Micro Hei"), 9);
    return font;
}

// The states every control is shown in; `apply` puts a shown control into its state, pointing at
// `at` (the glyph of a check box or option button: their captions show no hover look).
struct Look
{
    const char *name;
    std::function<void(QWidget *, QPoint)> apply;
};

const std::vector<Look> &looks()
{
    static const std::vector<Look> all = {
        {"normal", [](QWidget *, QPoint) {}},
        {"hover",
         [](QWidget *w, QPoint at) {
             // The real cursor is moved as well as the event sent, so code that asks for the
             // cursor position and code that handles the event see the same point.
             QCursor::setPos(w->mapToGlobal(at));
             sendMouseTo(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
         }},
        {"pressed",
         [](QWidget *w, QPoint at) {
             QCursor::setPos(w->mapToGlobal(at));
             // No release follows, so the button is still held down when the picture is taken.
             sendMouseTo(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
         }},
        {"disabled", [](QWidget *w, QPoint) { w->setEnabled(false); }},
    };
    return all;
}

// Builds a control in a shown window of its own, puts it into `look` and takes its picture.
template<typename Control>
Shot shoot(const QString &label, QSize size, const std::function<void(Control &)> &setUp, const Look *look = nullptr,
           QPoint at = QPoint(-1, -1))
{
    // The window owns the control and both end with this function; the returned shot keeps only
    // the image.
    QWidget host;
    host.setFont(sheetFont());
    host.setGeometry(200, 200, size.width() + 20, size.height() + 20);
    auto *control = new Control(&host);
    control->setGeometry(10, 10, size.width(), size.height());
    // This runs after the default geometry is set and before the window is shown, so a caller may
    // still change the size, as the vertical slider does.
    setUp(*control);
    host.show();
    // A negative x, the default, stands for the middle of the control. The look comes after show()
    // because it needs the control on the screen to point at it.
    if (look)
        look->apply(control, at.x() < 0 ? control->rect().center() : at);
    Shot shot{label, control->grab().toImage()};
    // Each window opens at the same place. A cursor left there would lie over the next control and
    // could give its normal picture a hover look.
    QCursor::setPos(QPoint(0, 0));
    return shot;
}

bool hasDetail(const QImage &image)
{
    // The top left pixel is the reference, and one pixel of another colour is enough. Converting
    // first leaves a single format to compare.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) != rgb.pixel(0, 0))
                return true;
    return false;
}

// Lays the rows of shots out on a white sheet, each row under a heading.
QImage composeSheet(const std::vector<std::pair<QString, std::vector<Shot>>> &rows)
{
    const QFontMetrics metrics(sheetFont());
    const int gap = 8;
    const int labelHeight = metrics.height();
    int width = 0;
    int height = gap;
    for (const auto &[heading, shots] : rows) {
        // 140 is the column kept for the heading and must match the x at which the drawing pass
        // starts. The heading's box ends at 8 + 130 = 138, just short of the first picture.
        int rowWidth = 140;
        int rowHeight = 0;
        for (const Shot &shot : shots) {
            // A shot takes the wider of its picture and its label, so long labels do not run into
            // each other. The drawing loop must advance by the same amount, or pictures would run
            // off the sheet.
            rowWidth += std::max(shot.image.width(), metrics.horizontalAdvance(shot.label)) + gap;
            rowHeight = std::max(rowHeight, shot.image.height());
        }
        width = std::max(width, rowWidth);
        height += rowHeight + labelHeight + gap;
    }
    // The gap added here is the right margin. A single 90 px picture with a shorter label needs
    // 140 + 90 + 8 = 238, so the sheet is at least 246 wide.
    QImage sheet(width + gap, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(sheetFont());
    int y = gap;
    for (const auto &[heading, shots] : rows) {
        int rowHeight = 0;
        for (const Shot &shot : shots)
            rowHeight = std::max(rowHeight, shot.image.height());
        painter.setPen(Qt::black);
        painter.drawText(QRect(gap, y, 130, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, heading);
        int x = 140;
        for (const Shot &shot : shots) {
            painter.drawImage(x, y, shot.image);
            painter.setPen(Qt::darkGray);
            // drawText() with a point takes the baseline, so the ascent is added to put the top of
            // the label right under the row's tallest picture.
            painter.drawText(QPoint(x, y + rowHeight + metrics.ascent()), shot.label);
            x += std::max(shot.image.width(), metrics.horizontalAdvance(shot.label)) + gap;
        }
        y += rowHeight + labelHeight + gap;
    }
    return sheet;
}

TEST(ContactSheet, ShowsEveryControlInEveryStateAndIsWrittenAsPng)
{
    std::vector<std::pair<QString, std::vector<Shot>>> rows;

    // The rows follow the list that members() returns, so a button type added there gets its row
    // without a change here.
    for (const EnumMember &type : members("ButtonTypes")) {
        std::vector<Shot> shots;
        for (const Look &look : looks()) {
            shots.push_back(shoot<QvButton>(QString::fromLatin1(look.name), QSize(90, 28), [&](QvButton &b) {
                b.setButtonType(ButtonTypes(type.value));
                b.setCaption(QStringLiteral("确定(&O)"));
            }, &look));
            // The names are plain char pointers; comparing with a std::string compares their text
            // and not their addresses. The pressed and disabled looks are the ones that may be
            // blank.
            shots.back().blankAllowed = look.name != std::string("normal") && look.name != std::string("hover");
        }
        rows.emplace_back(QString::fromUtf8(type.name), std::move(shots));
    }

    const struct
    {
        State value;
        const char *name;
    } checkValues[] = {{State::Unchecked, "Unchecked"}, {State::Checked, "Checked"}, {State::Mixed, "Mixed"}};
    for (const auto &value : checkValues) {
        std::vector<Shot> shots;
        // The point (6, 6) is given because the default, the middle of a 90 by 16 control at (44,
        // 7), would miss the glyph.
        for (const Look &look : looks())
            shots.push_back(shoot<QvCheck>(QString::fromLatin1(look.name), QSize(90, 16), [&](QvCheck &c) {
                c.setCaption(QStringLiteral("记住密码"));
                c.setValue(value.value);
            }, &look, QPoint(6, 6)));
        rows.emplace_back(QStringLiteral("QvCheck ") + QString::fromLatin1(value.name), std::move(shots));
    }
    for (bool value : {false, true}) {
        std::vector<Shot> shots;
        for (const Look &look : looks())
            shots.push_back(shoot<QvOption>(QString::fromLatin1(look.name), QSize(90, 16), [&](QvOption &o) {
                o.setCaption(QStringLiteral("按月统计"));
                o.setValue(value);
            }, &look, QPoint(6, 6)));
        rows.emplace_back(QStringLiteral("QvOption ") + (value ? QStringLiteral("true") : QStringLiteral("false")),
                          std::move(shots));
    }

    std::vector<Shot> skins;
    // No look is passed here, so these samples of the styles are taken in the normal state.
    for (int style : {0, 5, 11, 19, 23}) {
        skins.push_back(shoot<QvCheck>(QStringLiteral("Style %1").arg(style), QSize(60, 16), [&](QvCheck &c) {
            c.setStyle(MnuStyle(style));
            c.setValue(State::Checked);
            c.setCaption(QStringLiteral("选项"));
        }));
    }
    rows.emplace_back(QStringLiteral("QvCheck skins"), std::move(skins));

    std::vector<Shot> bars;
    const struct
    {
        qint32 value, max;
        // -1 means that setStyle() is not called, which leaves the bar with its built-in fill.
        int style;
    } barCases[] = {{0, 100, -1}, {42, 100, -1}, {1, 3, 2}, {2, 3, 7}, {100, 100, 21}};
    for (const auto &c : barCases) {
        bars.push_back(shoot<QvPressBar>(c.style < 0 ? QStringLiteral("built-in fill") : QStringLiteral("Style %1").arg(c.style),
                                         QSize(153, 17), [&](QvPressBar &bar) {
                                             if (c.style >= 0)
                                                 bar.setStyle(MnuStyle(c.style));
                                             bar.setMax(c.max);
                                             bar.setValue(c.value);
                                         }));
    }
    rows.emplace_back(QStringLiteral("QvPressBar"), std::move(bars));

    std::vector<Shot> sliders;
    sliders.push_back(shoot<QvSlider>(QStringLiteral("Horizontal, Value 3"), QSize(150, 21), [](QvSlider &s) {
        s.setStyle(MnuStyle(0));
        s.setValue(3);
    }));
    sliders.push_back(shoot<QvSlider>(QStringLiteral("Sunken, Style 6"), QSize(150, 21), [](QvSlider &s) {
        s.setStyle(MnuStyle(6));
        s.setRailStyle(sRailStyleConstants::Sunken);
        s.setValue(8);
    }));
    sliders.push_back(shoot<QvSlider>(QStringLiteral("Vertical, Value 7"), QSize(21, 90), [](QvSlider &s) {
        s.setOrientation(sOrientationConstants::Vertical);
        s.setStyle(MnuStyle(2));
        // The height is set again after the orientation and the style, so the picture is 90 high
        // whatever those setters do to the size. The width stays as they left it.
        s.resize(s.width(), 90);
        s.setValue(7);
    }));
    rows.emplace_back(QStringLiteral("QvSlider"), std::move(sliders));

    // The balloon, shown over a widget of its window.
    {
        QWidget host;
        host.setFont(sheetFont());
        host.setGeometry(200, 300, 300, 200);
        auto *anchor = new QWidget(&host);
        anchor->setGeometry(20, 20, 200, 100);
        auto *tip = new QvToolTip(&host);
        tip->setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
        tip->setTitleText(QStringLiteral("保存成功"));
        tip->setTipText(QStringLiteral("凭证 2026-0042 已保存。\n请在审核后过账。"));
        tip->setIcon(IconMode::Information);
        host.show();
        // The cursor is put inside the anchor before ShowTip(), so the tip has a widget of its own
        // window under the mouse.
        QCursor::setPos(anchor->mapToGlobal(QPoint(100, 80)));
        tip->ShowTip();
        QWidget *balloon = QvToolTip::balloon();
        ASSERT_NE(balloon, nullptr);
        // The timer's signal is raised by hand, so what hangs on it runs at once and the test does
        // not have to wait.
        QMetaObject::invokeMethod(balloon->findChild<QTimer *>(QStringLiteral("tmrToolTip")), "timeout");
        ASSERT_TRUE(balloon->isVisible());
        // The balloon is painted over white so that any transparent parts of it match the sheet.
        QImage picture(balloon->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        {
            // The inner block ends the painter before the picture is copied into the row.
            QPainter painter(&picture);
            painter.drawImage(0, 0, balloon->grab().toImage());
        }
        rows.emplace_back(QStringLiteral("QvToolTip"), std::vector<Shot>{{QStringLiteral("Information"), picture}});
        // The balloon is deleted here, while its host still exists; the row already holds its own
        // copy of the picture.
        delete balloon;
        QCursor::setPos(QPoint(0, 0));
    }

    for (const auto &[heading, shots] : rows) {
        for (const Shot &shot : shots) {
            SCOPED_TRACE((heading + QLatin1Char(' ') + shot.label).toStdString());
            // A null image ends the test at once, while a blank one is just recorded as a failure,
            // so the sheet is still written and can be looked at.
            ASSERT_FALSE(shot.image.isNull());
            if (!shot.blankAllowed) {
                EXPECT_TRUE(hasDetail(shot.image));
            }
        }
    }
    const QImage sheet = composeSheet(rows);
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("controls-contact-sheet.png"));
    ASSERT_TRUE(sheet.save(path, "PNG")) << path.toStdString();
    std::cout << "contact sheet: " << path.toStdString() << std::endl;
}

} // namespace
