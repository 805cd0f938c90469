#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The picture of a popup or bar command that has no picture file of its own: a 20 x 20 rounded tile
// in the colour of its subject with a short white glyph naming it.
QIcon commandTile(const QColor &colour, const QString &glyph);
