// The flow desktop's line options: the option column over the design bar, the type lists, the
// width slider and the colour box; each choice goes to the current line and to lines drawn later.

#include "shell/Frm_StartTwo.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "controls/QvSlider.h"
#include "core/VbColor.h"
#include "core/VbRound.h"
#include "desktop/DrawGragh.h"
#include "desktop/LinePalette.h"
#include "rights/CUser_cls.h"

#include <QCursor>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// One choice of an option list. The id travels as text in the button's Tag, and the caption is
// UTF-8, so it has to be read with fromUtf8.
struct LineOptionEntry
{
    const char *caption;
    qint32 id;
};

// The option column from the bottom up; the tags are the design popup's command ids.
constexpr LineOptionEntry kLineOptions[] = {
    {"颜色", 308}, {"线条大小", 309}, {"箭头类型", 310}, {"线条类型", 311}, {"箭头宽度", 312},
};
// BuildTypeListButtons makes as many list buttons as this table has rows, and the line styles
// share them, so this must stay the longer table. ApplyLineTypeChoice turns the ids into line
// kinds.
constexpr LineOptionEntry kLineArrowTypes[] = {{"直线", 319}, {"实心箭头", 318}, {"空心箭头", 317}, {"矩形", 316}};
constexpr LineOptionEntry kLineStyleTypes[] = {{"实线", 315}, {"虚线", 314}, {"点线", 313}};

constexpr double kLineOptionHeight = 300;
// The one slider serves both widths; its Tag holds one of these two texts, and QvSlider_Change
// reads it to know which value to set.
const QString kLineWidthSlider = QStringLiteral("4");
const QString kLineArrowWidthSlider = QStringLiteral("7");

// The slider position of a value: value / step, halves to even, within the slider's range.
qint32 optionSliderValue(double value, double step)
{
    // A width of 5 at step 2 gives 2.5 and so position 2; 1200 at step 100 gives 12 and is held at
    // 10. The narrowest arrow head, 50 at step 100, gives 0.5 and returns to position 0.
    return std::clamp(qint32(vb::roundBankers(value / step)), 0, 10);
}

bool optionsSuperUser()
{
    return gCurrUser && gCurrUser->IsSupMan();
}

} // namespace

// The column is built at the first click in design mode (DeskMode 4) and only shown again later.
// Fewer than two buttons counts as not built; BuildLineOptionBar keeps one that is already there.
void Frm_StartTwo::ImgDesigned_Click()
{
    if (DeskMode != 4)
        return;
    if (QvButSub.size() < 2)
        BuildLineOptionBar();
    else
        ShowLineOptionBar();
}

void Frm_StartTwo::BuildLineOptionBar()
{
    const QRectF bar = TwipsRect(Pic_ViewChange);
    const QRectF enter = TwipsRect(QvBon_ViewChange[1]);
    const double width = TwipsRect(ImgDesigned).width() + enter.width();
    // The row number becomes the button's index, which openOptionPicker switches on, so the order
    // of kLineOptions and the cases there must change together.
    for (int i = 0; i < int(std::size(kLineOptions)); ++i) {
        if (i >= QvButSub.size()) {
            auto *button = new QvButton(Pic_Under);
            button->setObjectName(QStringLiteral("QvButSub_%1").arg(i));
            const qint16 index = qint16(i);
            // Connected only when the button is made, so placing the column again does not make
            // one click count twice.
            connect(button, &QvButton::Click, this, [this, index] { QvButSub_Click(index); });
            QvButSub << button;
        }
        QvButton *button = QvButSub[i];
        // Button i stands i + 1 heights above the bar's top: with the bar at 6000 the tops are
        // 5700, 5400, 5100 and so on.
        setTwips(button, QRectF(enter.left() + bar.left(), bar.top() - kLineOptionHeight * (i + 1), width, kLineOptionHeight));
        button->setCaption(QString::fromUtf8(kLineOptions[i].caption));
        button->setProperty("Tag", QString::number(kLineOptions[i].id));
        button->setStyle(QvFormControl::MnuStyle(16));
        button->setEnabled(true);
        button->show();
        button->raise();
    }
    BuildTypeListButtons();
}

// Needs QvButSub[0], whose place and width set the list's column to its right. The entries stay
// hidden and without a caption until openOptionPicker fills them.
void Frm_StartTwo::BuildTypeListButtons()
{
    const QRectF first = TwipsRect(QvButSub[0]);
    for (int k = QvButSSub.size(); k < int(std::size(kLineArrowTypes)); ++k) {
        auto *button = new QvButton(Pic_Under);
        button->setObjectName(QStringLiteral("QvButSSub_%1").arg(k));
        button->setStyle(QvFormControl::MnuStyle(16));
        // The Tag is read at the click, not now, because the same button stands for an arrow type
        // or a line style depending on the list last opened.
        connect(button, &QvButton::Click, this,
                [this, button] { ApplyLineTypeChoice(Tag(button).toInt()); });
        QvButSSub << button;
    }
    for (QvButton *button : QvButSSub) {
        setTwips(button, QRectF(first.left() + first.width(), first.top(), first.width(), first.height()));
        button->hide();
    }
}

// Enables every button again, since openOptionPicker leaves the one it opened disabled.
void Frm_StartTwo::ShowLineOptionBar()
{
    for (QvButton *button : QvButSub) {
        button->setEnabled(true);
        button->show();
    }
}

void Frm_StartTwo::QvButSub_Click(qint16 index)
{
    openOptionPicker(index, false);
}

// Moves the picker's bottom left corner and keeps its size, so it opens upwards. From the popup
// the corner goes to m_popupPoint, turned from screen pixels into the container's twips at 15 to a
// pixel.
void Frm_StartTwo::placePicker(QWidget *picker, QWidget *button, bool fromPopup)
{
    QRectF place = TwipsRect(picker);
    QWidget *container = picker->parentWidget();
    if (fromPopup || !button) {
        const QPointF at = QPointF(container->mapFromGlobal(m_popupPoint)) * 15.0;
        place.moveBottomLeft(at);
    } else {
        // Beside the button, bottoms level; the button stands on the panel under the banner.
        QRectF beside = TwipsRect(button);
        // With different parents the button's place needs its panel's offset: right 1500 and
        // bottom 3000 on a panel at (0, 900) become (1500, 3900).
        if (container != button->parentWidget())
            beside.translate(TwipsRect(button->parentWidget()).topLeft());
        place.moveBottomLeft(QPointF(beside.right(), beside.bottom()));
    }
    setTwips(picker, place);
}

// Opens the picker of one option and disables its button while the others stay enabled. The popup
// passes fromPopup because it may come before the column is built; button is then null and
// placePicker uses the pointer instead.
void Frm_StartTwo::openOptionPicker(qint16 index, bool fromPopup)
{
    for (int j = 0; j < QvButSub.size(); ++j)
        QvButSub[j]->setEnabled(j != index);
    QvButton *button = index >= 0 && index < QvButSub.size() ? QvButSub[index] : nullptr;
    DrawGragh *line = currentLine();
    switch (index) {
    case 0:
        CloseOptionPickers();
        if (line) {
            line->setBackColorHandle(&canvasImage());
            line->setWriteGraghORNot(true);
        }
        placePicker(PicColor, button, fromPopup);
        PicColor->show();
        PicColor->raise();
        PicColor->setFocus();
        break;
    case 1:
    case 4: {
        CloseOptionPickers();
        if (line && index == 1) {
            line->setBackColorHandle(&canvasImage());
            line->setWriteGraghORNot(true);
        }
        resizeTwips(QvSlider, 320, 2100);
        placePicker(QvSlider, button, fromPopup);
        QvSlider->setProperty("Tag", index == 1 ? kLineWidthSlider : kLineArrowWidthSlider);
        {
            // Opening shows the option's value; only the user's move changes the line.
            const QSignalBlocker quiet(QvSlider);
            QvSlider->setValue(index == 1 ? optionSliderValue(NewLineWidth, 2)
                                          : optionSliderValue(NewLineArrowWidth, 100));
        }
        QvSlider->show();
        QvSlider->raise();
        break;
    }
    case 2:
    case 3: {
        // These lists stand beside their button; the popup chooses a type directly through
        // FShowTypeByCaption.
        if (fromPopup || !button)
            break;
        const bool arrows = index == 2;
        const int count = arrows ? int(std::size(kLineArrowTypes)) : int(std::size(kLineStyleTypes));
        const QRectF beside = TwipsRect(button);
        for (int k = 0; k < QvButSSub.size(); ++k) {
            QvButton *entry = QvButSSub[k];
            if (k >= count) {
                entry->hide();
                continue;
            }
            const LineOptionEntry &choice = arrows ? kLineArrowTypes[k] : kLineStyleTypes[k];
            entry->setCaption(QString::fromUtf8(choice.caption));
            entry->setProperty("Tag", QString::number(choice.id));
            // Of the line styles only the first can be clicked, in step with ApplyLineTypeChoice,
            // which ignores ids 313 and 314.
            entry->setEnabled(arrows || k == 0);
            // Stacks upwards from the option button: with its top at 5000 and its height 300,
            // entries go to 5000, 4700 and 4400.
            moveTwips(entry, TwipsRect(entry).left(), beside.top() + beside.height() - kLineOptionHeight * (k + 1));
            entry->show();
            entry->raise();
        }
        break;
    }
    default:
        break;
    }
}

// Sets the default for new lines and, when there is one, the current line. Position 3 means a line
// width of 6 or an arrow head of 300, by the slider's Tag.
void Frm_StartTwo::QvSlider_Change()
{
    const QString kind = Tag(QvSlider);
    const qint32 v = QvSlider->Value();
    DrawGragh *line = currentLine();
    if (kind == kLineWidthSlider) {
        NewLineWidth = qint16(2 * v);
        if (line)
            line->setLineWidth(2 * v);
    } else if (kind == kLineArrowWidthSlider) {
        // The narrowest head is 50, not none.
        NewLineArrowWidth = v == 0 ? 50 : 100 * v;
        if (line)
            line->setArrowHeadWid(NewLineArrowWidth);
    }
}

void Frm_StartTwo::PicColor_MouseUp(float x, float y)
{
    CloseLineOptions();
    PicColor->hide();
    const QImage &palette = LinePalette::image();
    const QPoint at{int(x), int(y)};
    // A click outside the palette image closes the options and leaves the colour as it was.
    if (!palette.valid(at))
        return;
    NewLineColor = qint32(vb::vbFromColor(palette.pixelColor(at)));
    if (DrawGragh *line = currentLine())
        line->setLineColor(NewLineColor);
}

// Id 315 sets the solid style and 316 to 319 the line kind; any other id returns before the
// options are closed.
void Frm_StartTwo::ApplyLineTypeChoice(qint32 id)
{
    if (id < 315 || id > 319)
        return;
    CloseLineOptions();
    DrawGragh *line = currentLine();
    if (id == 315) {
        NewLineStyle = 0;
        if (line)
            line->setLineStype(0);
        return;
    }
    static constexpr qint32 kinds[] = {DrawGragh::RoundedRectangle, DrawGragh::HollowArrow, DrawGragh::SolidArrow,
                                       DrawGragh::PlainLine};
    // The table runs upwards from id 316, so 318 takes entry 2, the solid arrow. A new id needs
    // its entry at the matching place and the range check above widened.
    NewLineArrowType = kinds[id - 316];
    if (line)
        line->setDrawGType(NewLineArrowType);
}

// Hides the pickers but leaves the option column, so another picker can open in their place;
// CloseLineOptions hides both.
void Frm_StartTwo::CloseOptionPickers()
{
    for (QvButton *button : QvButSSub)
        button->hide();
    QvSlider->hide();
    PicColor->hide();
}

void Frm_StartTwo::CloseLineOptions()
{
    for (QvButton *button : QvButSub)
        button->hide();
    CloseOptionPickers();
}

void Frm_StartTwo::FSetColor(qint16 index)
{
    if (!optionsSuperUser())
        return;
    // The pointer is noted before the mode changes, so the picker opens where the popup was used.
    m_popupPoint = QCursor::pos();
    if (DeskMode != 4)
        QvBon_ViewChange_Click(1);
    // The click handler may leave the mode unchanged, so it is tested again before anything opens.
    if (DeskMode != 4)
        return;
    openOptionPicker(index, true);
}

void Frm_StartTwo::FShowTypeByCaption(qint32 id)
{
    if (!optionsSuperUser())
        return;
    if (DeskMode != 4)
        QvBon_ViewChange_Click(1);
    if (DeskMode != 4)
        return;
    ApplyLineTypeChoice(id);
}
