// The wizard's step bar: labels and tips from the label text, built only once, spread down the
// control by its height, and the mark following the current step.

#include "ledger/windows/UCont_Setup.h"

#include "core/Twips.h"

#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

QStringList texts(const UCont_Setup &bar)
{
    QStringList all;
    for (const QLabel *label : bar.Lab_Exp)
        all << label->text();
    return all;
}

QStringList tips(const UCont_Setup &bar)
{
    QStringList all;
    for (const QLabel *label : bar.Lab_Exp)
        all << label->toolTip();
    return all;
}

TEST(UCont_Setup, LabelsAndTipsFromTheLabelText)
{
    const struct
    {
        qint16 count;
        const char *labels;
        QStringList texts;
    } cases[] = {
        {4, "台帐名称|台帐栏目设定|台帐结构总览|完成", {"台帐名称", "台帐栏目设定", "台帐结构总览", "完成"}},
        {4, "甲||丙", {"甲", "步骤[2]", "丙", "步骤[4]"}},
        {3, "", {"步骤[1]", "步骤[2]", "步骤[3]"}},
        {2, "甲|乙|丙", {"甲", "乙"}},
        {1, "", {"步骤[1]"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.labels);
        UCont_Setup bar;
        EXPECT_EQ(texts(bar), QStringList{"Label1"});
        EXPECT_TRUE(bar.SetSetupCount(c.count, QString::fromUtf8(c.labels)));
        EXPECT_EQ(texts(bar), c.texts);
        QStringList expectedTips;
        for (int i = 0; i < c.texts.size(); ++i)
            expectedTips << QStringLiteral("[%1]").arg(i + 1) + c.texts.at(i);
        EXPECT_EQ(tips(bar), expectedTips);
        EXPECT_EQ(bar.SetupCount, c.count);
        EXPECT_EQ(bar.CurrSetp(), 1);
    }
}

// Relative luminance and contrast ratio as accessibility guidelines define them.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The marked step stands on a background of its own; the others on the bar's dark band.
TEST(UCont_Setup, EveryStepLabelIsReadable)
{
    UCont_Setup bar;
    bar.resize(tw(1635), tw(6315));
    bar.SetSetupCount(4, QStringLiteral("台帐名称|台帐栏目设定|台帐结构总览|完成"));
    const QImage band = bar.grab().toImage();
    for (qint16 step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        bar.setCurrSetp(step);
        for (int i = 0; i < bar.Lab_Exp.size(); ++i) {
            const QLabel *label = bar.Lab_Exp.at(i);
            const QColor text = label->palette().color(QPalette::WindowText);
            const QColor back = label->autoFillBackground()
                                    ? label->palette().color(QPalette::Window)
                                    : band.pixelColor(bar.width() - 2, label->geometry().center().y());
            EXPECT_EQ(label->autoFillBackground(), i == step - 1);
            EXPECT_GE(contrast(text, back), 4.5) << label->text().toStdString();
        }
    }
}

TEST(UCont_Setup, LabelsAreBuiltOnceButTheCountFollows)
{
    UCont_Setup bar;
    ASSERT_TRUE(bar.SetSetupCount(4, "a|b|c|d"));
    bar.setCurrSetp(3);
    EXPECT_FALSE(bar.SetSetupCount(2, "x|y"));
    EXPECT_EQ(texts(bar), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(bar.SetupCount, 2);
    EXPECT_EQ(bar.CurrSetp(), 1); // laying out marks the first step again
}

// Labels in twips for a control height: centred across the control; packed from 20 with gaps of 10
// when they do not fit, centred with gaps of 50 for up to 1000 twips to spare, else from 500 with the
// rest shared out between them.
TEST(UCont_Setup, LabelsSpreadByTheControlsHeight)
{
    UCont_Setup bar;
    bar.show();
    bar.SetSetupCount(4, "台帐名称|台帐栏目设定|台帐结构总览|完成");
    const int h = bar.Lab_Exp.first()->height() * 15; // every label has the one font
    const int total = 4 * (h + 50);
    int widest = 0;
    for (const QLabel *label : bar.Lab_Exp)
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->text()) * 15);
    const struct
    {
        const char *name;
        int spare; // twips above the labels' own height; the total is whole pixels
        int firstTop, gap;
    } cases[] = {
        {"too low", -200, 20, 10},
        {"a little spare", 610, 305, 50},
        {"tall", 3010, 500, 552},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bar.resize(tw(1635), (total + c.spare) / 15);
        ASSERT_EQ(bar.height() * 15, total + c.spare);
        int top = c.firstTop;
        for (const QLabel *label : bar.Lab_Exp) {
            EXPECT_EQ(label->y(), tw(top)) << label->text().toStdString();
            EXPECT_EQ(label->x(), tw((1635 - widest) / 2));
            top += h + c.gap;
        }
    }
}

TEST(UCont_Setup, MarkFollowsTheCurrentStep)
{
    UCont_Setup bar;
    bar.show();
    bar.SetSetupCount(4, "a|b|c|d");
    for (qint16 step : {qint16(2), qint16(4), qint16(1)}) {
        bar.setCurrSetp(step);
        EXPECT_EQ(bar.CurrSetp(), step);
        for (int i = 0; i < bar.Lab_Exp.size(); ++i)
            EXPECT_EQ(bar.Lab_Exp.at(i)->autoFillBackground(), i == step - 1);
        const QLabel *label = bar.Lab_Exp.at(step - 1);
        EXPECT_EQ(bar.Img_Curr->y(), tw(label->y() * 15 - (label->height() * 15 - 240)));
    }
    bar.setCurrSetp(6); // no such label: stored, the mark stays
    EXPECT_EQ(bar.CurrSetp(), 6);
    EXPECT_TRUE(bar.Lab_Exp.at(0)->autoFillBackground());
}

} // namespace
