#pragma once

#include "controls/QvForm_global.h"

#include <QImage>

// A drawing surface that only grows: asking for a larger size makes a new, larger surface (the
// content is lost), asking for a smaller or equal one keeps the surface as it is.
class QVFORM_EXPORT cMemDC
{
public:
    // The surface; null before the first size is set.
    QImage *hDC() { return m_surface.isNull() ? nullptr : &m_surface; }
    const QImage &image() const { return m_surface; }

    qint32 Width() const { return m_width; }
    void setWidth(qint32 width);
    qint32 Height() const { return m_height; }
    void setHeight(qint32 height);

    // Grows the surface to the picture's size and copies the picture in at (0, 0). A null picture
    // leaves the surface as it is.
    void CreateFromPicture(const QImage &sPic);

    // A new surface of the given size; a side of 0 is kept as the size, with no pixels yet.
    void CreateSurface(qint32 width, qint32 height);
    void ReleaseSurface();

private:
    QImage m_surface;
    qint32 m_width = 0;
    qint32 m_height = 0;
};
