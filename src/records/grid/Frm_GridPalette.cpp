// The record window's row colour palette: 40 swatches drawn once into PicColor, opened below the
// function button of function 119 when that button takes the focus, closed when the palette loses
// it; a click paints the active grid row in the colour under the mouse. Nothing of it is stored.

#include "records/grid/Frm_Grid.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "records/grid/GridEventHook.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kPaletteWidth = 1905; // twips
constexpr int kPaletteHeight = 1395;
constexpr int kSwatchSize = 180;
constexpr int kSwatchStep = 230;
constexpr int kRowStep = 250;

} // namespace

void Frm_Grid::InitColorTools()
{
    static const QRgb colours[40] = {
        qRgb(255, 255, 255), qRgb(255, 192, 192), qRgb(255, 224, 192), qRgb(255, 255, 192),
        qRgb(192, 255, 192), qRgb(192, 255, 255), qRgb(192, 192, 255), qRgb(255, 192, 255),
        qRgb(224, 224, 224), qRgb(255, 128, 128), qRgb(255, 192, 128), qRgb(255, 255, 128),
        qRgb(128, 255, 128), qRgb(128, 255, 255), qRgb(128, 128, 255), qRgb(255, 128, 255),
        qRgb(192, 192, 192), qRgb(255, 0, 0),     qRgb(255, 128, 0),   qRgb(255, 255, 0),
        qRgb(0, 255, 0),     qRgb(0, 255, 255),   qRgb(0, 0, 255),     qRgb(255, 0, 255),
        qRgb(128, 128, 128), qRgb(192, 0, 0),     qRgb(192, 64, 0),    qRgb(128, 128, 0),
        qRgb(0, 192, 0),     qRgb(0, 128, 128),   qRgb(0, 0, 192),     qRgb(192, 0, 192),
        qRgb(0, 0, 0),       qRgb(64, 0, 0),      qRgb(128, 64, 64),   qRgb(64, 64, 0),
        qRgb(0, 64, 0),      qRgb(0, 64, 64),     qRgb(0, 0, 64),      qRgb(64, 0, 64),
    };
    std::copy(std::begin(colours), std::end(colours), std::begin(PaletteColors));
}

void Frm_Grid::InitColorPic()
{
    if (PalettePicture.isNull()) {
        PicColor->resize(tw(kPaletteWidth), tw(kPaletteHeight));
        PicColor->setFocusPolicy(Qt::ClickFocus);
        PalettePicture = QPixmap(PicColor->size());
        PalettePicture.fill(Qt::white);
        GridEventHook::install(PicColor, [this](QEvent *e) {
            if (e->type() == QEvent::MouseButtonRelease) {
                PicColor_MouseUp(static_cast<QMouseEvent *>(e)->position().toPoint());
                return true;
            }
            // A switch to another window is no loss of the focus within this one.
            if (e->type() == QEvent::FocusOut
                && static_cast<QFocusEvent *>(e)->reason() != Qt::ActiveWindowFocusReason)
                PicColor->hide();
            return false;
        });
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (auto *button = qobject_cast<QvButton *>(now); button && QvBut_Option.contains(button))
                QvBut_Option_GotFocus(button);
        });
    }
    if (PaletteColors[1] == 0)
        InitColorTools();
    for (const QRgb colour : PaletteColors)
        PaintBackGround(PicColor, QColor(colour));
    QPalette background = PicColor->palette();
    background.setBrush(QPalette::Window, QBrush(PalettePicture));
    PicColor->setPalette(background);
    PicColor->setAutoFillBackground(true);
}

void Frm_Grid::PaintBackGround(QWidget *picture, const QColor &colour)
{
    if (!picture)
        return;
    // The room test uses the left of the swatch drawn last, so a row holds eight swatches.
    if (twipsOf(picture->width()) >= SwatchLeft + kRowStep) {
        if (SwatchLeft == 0) {
            SwatchLeft = 50;
            SwatchTop = 20;
        } else {
            SwatchLeft += kSwatchStep;
        }
    } else {
        SwatchLeft = 50;
        SwatchTop += kRowStep;
    }
    if (picture != PicColor || PalettePicture.isNull())
        return;
    QPainter painter(&PalettePicture);
    const QPoint corner(tw(SwatchLeft), tw(SwatchTop));
    painter.fillRect(QRect(corner, QPoint(tw(SwatchLeft + kSwatchSize), tw(SwatchTop + kSwatchSize))), colour);
    painter.setPen(QApplication::palette().color(QPalette::Dark));
    // A one-pixel outline covers its rectangle's right and bottom edges plus one: drawn one short.
    painter.drawRect(QRect(QPoint(tw(SwatchLeft - 2), tw(SwatchTop - 2)),
                           QPoint(tw(SwatchLeft + kSwatchSize + 2), tw(SwatchTop + kSwatchSize + 2)))
                         .adjusted(0, 0, -1, -1));
}

void Frm_Grid::QvBut_Option_GotFocus(QvButton *button)
{
    if (button->property("Tag").toString().trimmed().toInt() != 119)
        return;
    PicColor->move(button->x() - PicColor->width() + tw(300), button->y() + tw(350));
    PicColor->raise();
    PicColor->show();
    PicColor->setFocus(Qt::OtherFocusReason);
}

void Frm_Grid::PicColor_MouseUp(const QPoint &pos)
{
    const int row = fpSpd_Grid->activeRow();
    if (row <= 0 || !PalettePicture.rect().contains(pos))
        return;
    // The colour applied is the one shown under the mouse, between swatches the background's.
    const QColor colour = PalettePicture.copy(QRect(pos, QSize(1, 1))).toImage().pixelColor(0, 0);
    fpSpd_Grid->sheet()->setBackColor(spread::SheetRange(-1, row), colour);
}
