/*
 * Paints a banner with a shaded background and a short text running downwards, and reports clicks
 * on it. Redraw renders the whole picture into a pixmap from the size, palette and text, and
 * painting only copies that pixmap, so a change to any of these shows after the next Redraw.
 * Resizing calls it.
 */
#include "organisation/windows/PanelBanner.h"

#include "core/VbColor.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBannerCharacters = 6;
constexpr int kBannerLineStep = 30; // pixels between the characters

QColor bannerPaletteColour(const QPalette &palette, int systemIndex)
{
    const vb::SystemColorRole role = vb::systemColorRole(systemIndex);
    return palette.color(role.group, role.role);
}

} // namespace

QList<QColor> PanelBannerColumns(const QColor &face, int columns)
{
    int r = face.red();
    int g = face.green();
    int b = face.blue();
    // The red channel steers the shading: it climbs past top, falls below top - 100, then climbs
    // again. From 240, top is 255 and the stored reds run 255, 255 (270 clamped), 255, 240 and on
    // down to 150 before rising.
    const int top = r + 100 > 255 ? 255 : r + 50;
    bool upwards = true;
    bool turned = false;
    QList<QColor> colours;
    colours.reserve(std::max(0, columns + 1));
    for (int i = 0; i <= columns; ++i) {
        if (r > top && !turned) {
            turned = true;
            upwards = !upwards;
        } else if (r < top - 100 && turned) {
            turned = false;
            upwards = !upwards;
        }
        const int sign = upwards ? 1 : -1;
        r += sign * 15;
        g += sign * 15;
        b += sign * 20;
        // A channel below zero gives an invalid colour, which the picture skips, leaving the plain
        // fill in that column.
        if (r < 0 || g < 0 || b < 0)
            colours.append(QColor());
        else
            colours.append(QColor(std::min(r, 255), std::min(g, 255), std::min(b, 255)));
    }
    return colours;
}

QPixmap PanelBannerPicture(const QSize &pixels, const QPalette &palette, const QString &text)
{
    // An empty size still gets a pixmap of one pixel, so that the painter has a surface.
    QPixmap picture(pixels.expandedTo(QSize(1, 1)));
    picture.fill(bannerPaletteColour(palette, 15));
    QPainter painter(&picture);
    const QList<QColor> colours = PanelBannerColumns(bannerPaletteColour(palette, 15), pixels.width());
    for (int i = 0; i < colours.size(); ++i) {
        if (!colours.at(i).isValid())
            continue;
        painter.setPen(colours.at(i));
        painter.drawLine(i, 0, i, pixels.height());
    }
    const QString shown = text.left(kBannerCharacters);
    const struct
    {
        int systemIndex;
        int dx;
        int dy;
    } passes[] = {{16, 2, 0}, {5, 3, 1}}; // button shadow, then window background
    for (const auto &pass : passes) {
        painter.setPen(bannerPaletteColour(palette, pass.systemIndex));
        for (int k = 1; k <= shown.size(); ++k) {
            // Character k starts 30 * k pixels down: the first at 30, the sixth at 180.
            const QRect cell(pass.dx, kBannerLineStep * k + pass.dy, pixels.width() + kBannerLineStep,
                             kBannerLineStep);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop, shown.mid(k - 1, 1));
        }
    }
    return picture;
}

PanelBanner::PanelBanner(QWidget *parent)
    : QWidget(parent)
{
}

void PanelBanner::Redraw()
{
    if (width() <= 0 || height() <= 0)
        return;
    m_picture = PanelBannerPicture(size(), palette(), m_text);
    update();
}

void PanelBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_picture);
}

void PanelBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Redraw();
}

void PanelBanner::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void PanelBanner::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs the left button both pressed and released inside the widget.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}
