#pragma once

#include <QPixmap>

// The pictures of the about box and the contact card, drawn for this program.
namespace AboutPictures {
QPixmap background(const QSize &size);
QPixmap logo(const QSize &size);
QPixmap contactCard(const QSize &size);
} // namespace AboutPictures
