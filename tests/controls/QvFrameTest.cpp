/*
 * The tests cover the parts that the controls have in common: library identity strings,
 * enumeration names, the property store and the about window. The enumerations are compared with
 * Qt's meta-object data, so the hand-kept name table and the C++ values cannot drift apart
 * unnoticed. The store is checked in memory first and then through its byte form, including input
 * it has to refuse. The about window is driven by events sent straight to its widgets and never
 * needs to be shown.
 */
#include "controls/QvFormEnums.h"
#include "controls/QvFormLibrary.h"
#include "controls/QvPropertyBag.h"
#include "controls/frmAbout.h"

#include "core/VbColor.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(QvFormLibraryFrame, Identity)
{
    EXPECT_EQ(QvFormLibrary::name(), QStringLiteral("QvFormControl"));
    EXPECT_EQ(QvFormLibrary::internalName(), QStringLiteral("QvForm"));
    EXPECT_EQ(QvFormLibrary::version(), QStringLiteral("1.05"));
    EXPECT_EQ(QvFormLibrary::productName(), QStringLiteral("QvFormControl(界面控件)"));
    EXPECT_EQ(QvFormLibrary::typeLibraryVersion(), QStringLiteral("2.0"));
}

TEST(QvFormLibraryFrame, EnumerationNamesMatchTheirValues)
{
    // Every named member is a value of the C++ enumeration of the same name, and the other way round.
    const QMetaObject &meta = QvFormControl::staticMetaObject;
    // An enumeration left out of this list is not compared, so a new one has to be added here.
    for (const char *name : {"MnuStyle", "BdStyle", "BackStyles", "FillStyleS", "Shapes", "State", "ButtonTypes",
                             "ColorTypes", "PicPositions", "fx", "sOrientationConstants", "sRailStyleConstants",
                             "IconMode", "XPContainerStyles", "XPContainerThemes"}) {
        SCOPED_TRACE(name);
        const int index = meta.indexOfEnumerator(name);
        // An unknown name gives -1, which must not be used to fetch the enumeration.
        ASSERT_GE(index, 0);
        const QMetaEnum e = meta.enumerator(index);
        const auto members = QvFormControl::members(name);
        // Equal sizes are required before the loop, which indexes both lists with the same number.
        // The members must therefore also be in the same order.
        ASSERT_EQ(qsizetype(members.size()), qsizetype(e.keyCount()));
        for (std::size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(members[i].value, e.value(int(i)));
    }

    struct Case
    {
        const char *enumName;
        qint32 value;
        const char *shown;
    };
    // Spaces are part of the names: two of the three Transparents end in one, the third does not.
    // An unknown enumeration gives an empty string and no error.
    const Case cases[] = {
        {"BdStyle", 0, "Transparents "},   {"BackStyles", 0, "Transparents "}, {"FillStyleS", 1, "Transparents"},
        {"BdStyle", 5, "Dash -Dot- Dot"},  {"MnuStyle", 0, "蓝色经典1"},       {"MnuStyle", 23, "水晶巧克力"},
        {"ButtonTypes", 15, "Windows XP Press"}, {"ButtonTypes", 0, ""},      {"fx", 3, "cbShadowed"},
        {"NoSuchEnum", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.enumName) + " " + std::to_string(c.value));
        EXPECT_EQ(QvFormControl::memberName(c.enumName, c.value), QString::fromUtf8(c.shown));
    }
}

TEST(QvPropertyBagStore, KeysIgnoreCaseAndDefaultsAreNotKept)
{
    QvPropertyBag bag;
    // The first spelling of a key is kept. The second write changes the value to 6 and leaves BCOL
    // as the listed name.
    bag.write(QStringLiteral("BCOL"), 5);
    bag.write(QStringLiteral("bcol"), 6);
    EXPECT_EQ(bag.keys(), QStringList({QStringLiteral("BCOL")}));
    EXPECT_EQ(bag.read(QStringLiteral("Bcol")).toInt(), 6);
    EXPECT_EQ(bag.read(QStringLiteral("MISSING"), 42).toInt(), 42);
    // The third argument is the default. A value equal to it is not stored, and writing it over an
    // existing entry removes that entry, as the last write shows.
    bag.write(QStringLiteral("Caption"), QStringLiteral("Label1"), QStringLiteral("Label1"));
    EXPECT_FALSE(bag.contains(QStringLiteral("Caption")));
    bag.write(QStringLiteral("BCOL"), 1, 1); // back to its default: dropped
    EXPECT_TRUE(bag.isEmpty());
}

TEST(QvPropertyBagStore, BytesRoundTripAndForeignBytesAreRefused)
{
    QvPropertyBag bag;
    QFont font(QStringLiteral("WenQuanYi Micro Hei"), 11);
    font.setBold(true);
    QPixmap picture(3, 2);
    picture.fill(Qt::blue);
    bag.write(QStringLiteral("FONT"), font);
    bag.write(QStringLiteral("PICN"), picture);
    // As a signed number this is negative. Reading it back unsigned checks that all 32 bits
    // survive.
    bag.write(QStringLiteral("BCOL"), qint32(0x80000005));
    bag.write(QStringLiteral("Caption"), QStringLiteral("确定(&O)"));

    QvPropertyBag back;
    ASSERT_TRUE(QvPropertyBag::fromBytes(bag.toBytes(), back));
    EXPECT_EQ(back.keys(), bag.keys());
    EXPECT_EQ(back.read(QStringLiteral("FONT")).value<QFont>(), font);
    // Pixmaps have no comparison by content, so both are turned into images first.
    EXPECT_EQ(back.read(QStringLiteral("PICN")).value<QPixmap>().toImage(), picture.toImage());
    EXPECT_EQ(back.read(QStringLiteral("BCOL")).toUInt(), 0x80000005u);
    EXPECT_EQ(back.read(QStringLiteral("Caption")).toString(), QStringLiteral("确定(&O)"));

    // The three inputs are nothing at all, foreign text, and a real bag cut off after 12 bytes.
    for (const QByteArray &junk : {QByteArray(), QByteArray("not a bag"), bag.toBytes().left(12)}) {
        // The target starts as a filled copy, so finding it empty proves that a refusal also
        // clears what was there.
        QvPropertyBag refused = bag;
        EXPECT_FALSE(QvPropertyBag::fromBytes(junk, refused));
        EXPECT_TRUE(refused.isEmpty());
    }
}

TEST(QvAboutWindow, LabelColourFollowsThePointer)
{
    QvFormControl::frmAbout about;
    EXPECT_EQ(about.size(), QSize(336, 164));
    // The window is not shown, so plain visibility would be false in any case. This asks whether
    // the label would appear if its window did.
    EXPECT_FALSE(about.Label1->isVisibleTo(&about));
    EXPECT_EQ(about.Label1->text(), QStringLiteral("关闭"));
    const auto colour = [&] { return about.Label1->palette().color(QPalette::WindowText); };
    EXPECT_EQ(colour(), QColor(192, 192, 192));

    struct Step
    {
        QWidget *target;
        QEvent::Type type;
        QColor expected;
    };
    // The order matters, since the colour carries over from step to step. The release expects the
    // same colour as the press because it changes nothing.
    const Step steps[] = {
        {about.Label1, QEvent::MouseMove, QColor(255, 0, 0)},
        {&about, QEvent::MouseMove, vb::colorFromVb(0x80000005)},
        {about.Label1, QEvent::MouseButtonPress, vb::colorFromVb(0x80000015)},
        {about.Label1, QEvent::MouseButtonRelease, vb::colorFromVb(0x80000015)},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(int(s.type));
        // A plain move carries no button, while press and release are sent with the left one.
        const Qt::MouseButton button = s.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(s.type, QPointF(2, 2), QPointF(2, 2), button, button, Qt::NoModifier);
        // The event is delivered before the call returns, so the colour can be read at once and
        // the event can live on the stack.
        QApplication::sendEvent(s.target, &event);
        EXPECT_EQ(colour(), s.expected);
    }
}

} // namespace
