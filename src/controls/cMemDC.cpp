/*
 * Keeps one RGB32 image for reuse as a drawing buffer; growth goes through CreateSurface, which
 * starts again in black.
 */
#include "controls/cMemDC.h"

#include <QPainter>

void cMemDC::setWidth(qint32 width)
{
    if (width > Width())
        CreateSurface(width, Height());
}

void cMemDC::setHeight(qint32 height)
{
    if (height > Height())
        CreateSurface(Width(), height);
}

void cMemDC::CreateFromPicture(const QImage &sPic)
{
    if (sPic.isNull())
        return;
    setWidth(sPic.width());
    setHeight(sPic.height());
    if (!m_surface.isNull()) {
        QPainter p(&m_surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, sPic);
    }
}

void cMemDC::CreateSurface(qint32 width, qint32 height)
{
    ReleaseSurface();
    m_width = qMax(width, 0);
    m_height = qMax(height, 0);
    // The first side set only records its size, since the other is still 0; setting the second
    // makes the pixels.
    if (m_width == 0 || m_height == 0)
        return;
    m_surface = QImage(m_width, m_height, QImage::Format_RGB32);
    if (m_surface.isNull()) {
        // Resets the sizes too, so the next setWidth or setHeight tries again.
        ReleaseSurface();
        return;
    }
    m_surface.fill(Qt::black);
}

void cMemDC::ReleaseSurface()
{
    m_surface = QImage();
    m_width = 0;
    m_height = 0;
}
