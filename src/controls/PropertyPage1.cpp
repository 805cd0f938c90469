/*
 * Builds a static help page from a table of notes. The constructor makes one label per table row
 * inside a titled group box, colours it if the row asks for that, and stacks the labels in table
 * order. Nothing is kept afterwards, as the widgets belong to the page through their Qt parents.
 */
#include "controls/PropertyPage1.h"

#include "core/VbColor.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

struct UsageNote {
    const char *text;
    // The wide signed type keeps -1 apart from any 32-bit colour value.
    qint64 colour; // -1: the page's own text colour
};

// Top to bottom; the last one wraps.
const UsageNote kUsageNotes[] = {
    {"  请将控件放置在你所要更改界面的窗体上面(注意:本控件是直接更改所在窗体界面的,所以,你不能从别的窗体中调用控件,"
     "必须在每个要更改界面的窗体上放置一个控件)",
     0x000000},
    {"LoadSkin 方法代码说明: 它用于改变窗体的界面样式", 0x0000FF},
    {"LoadSkin的参数为数字(0-23),每个数字代表一个不同的界面,如果想要想每个窗体的界面都一样,"
     "你可以先将主窗口的界面和菜单样式设为一样的,再将LoadSkin方法的参数设为(主窗口名.MnuStyleIdx)这样,"
     "就可以使所有窗口的界面保持一样了.",
     0x000000},
    {"MnuStyleIdx 属性说明: 用于设置菜单样式:", 0xFF0000},
    {"设置 MnuStyleIdx 这个属性(值域在0-30之内,每个数字代表一个不同的菜单样式,前24个菜单样式与数字所对应的界面是配套的,"
     "后面剩下的还没有整理,当然你也可以随意调配),如果要使用上一次的样式,请设为 -1",
     0x000000},
    {"CloseSkin 方法代码说明: 它用于关闭界面样式", 0x0000FF},
    {"AddToTry 方法代码说明: 将程序图标放到系统托盘", 0xFF0000},
    {"参数1 Menu用于设置托盘图标的弹出菜单 请将它设为一个主菜单在菜单名,参数2 ToolTip用于设置托盘图标的工具提示内容", -1},
    {"UnloadTryIcon 方法代码说明: 用于在退出程序时移除托盘图标", 0x0000FF},
    {"MiniSize 方法代码说明: 参数设为True缩小窗口,False还原还来大小", 0xFF0000},
    {"DoRndForm 在XP中，用户如对Windows应用了界面如蓝色哪个界面，窗口在四个边角就会变成椭圆在，这样对程序软件有所影响，"
     "所以请在窗体的Resize事件中加入QvForm1.DoRndForm 这样就可以了",
     0x0000FF},
    {"AutoSkinControl 方法说明:用于自动找查相关的控件,并设置这些控件的Style属性值,使Style值等于QvForm的MnuStyleIdx的值,"
     "使用它后你就可以不再另用代码设置其它控件的界面了.",
     0xFF0000},
};

} // namespace

// A note added to the table appears here without further changes, but one inserted in the middle
// renumbers the object names of the labels after it.
PropertyPage1::PropertyPage1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertyPage1"));
    setWindowTitle(QStringLiteral("怎样使用控件"));
    auto *page = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("属性/方法 说明"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    page->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    int n = 0;
    for (const UsageNote &note : kUsageNotes) {
        auto *label = new QLabel(QString::fromUtf8(note.text), frame);
        // Counted up before use, so the names begin with Label1.
        label->setObjectName(QStringLiteral("Label%1").arg(++n));
        // Zero is a real colour here, so the test must let it through; only negative values keep
        // the palette untouched.
        if (note.colour >= 0) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, vb::colorFromVb(note.colour));
            label->setPalette(palette);
        }
        column->addWidget(label);
    }
    // Notes wrap within the page, as fixed-width labels do.
    for (QLabel *label : frame->findChildren<QLabel *>())
        label->setWordWrap(true);
    resize(520, 560);
}
