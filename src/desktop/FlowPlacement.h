#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

// Where the flow desktop puts a main menu's function buttons on its canvas, in canvas twips: a
// button with a stored place stands there, pulled into the frame; the others fill the frame from
// its bottom right corner leftwards and then row by row upwards, 120 twips apart in a row and 90
// between rows. A button never takes a place whose upper left corner lies within 90 twips of a
// visible button's; it moves one step to the left of that button instead, or one row above it, or
// back to the bottom right corner. Rounding goes half to even.
namespace FlowPlacement {

// One slot of the button arrays; slot 0 is the hidden template.
struct Slot
{
    bool visible = false;
    QRectF place;          // the panel's place and size as it stands
    bool stored = false;   // its function node has a stored place
    QPointF storedPlace;   // the node's place; pulled into the frame and moved off taken places
};

// The start of the default arrangement: the bottom right corner of the frame with a margin of 200.
QPointF DefaultStart(const QRectF &frame, const QSizeF &templateSize);

// Whether the place (x, y) of slot `n` is free of the other visible buttons. When it is taken the
// proposal moves one step and the answer is false; `node`, when given, takes the new place.
bool MoveOffTakenPlace(const QRectF &frame, const QVector<Slot> &buttons, int n, qint32 &x, qint32 &y,
                       QPointF *node);

// Places the visible buttons from 1 up: their `place` and, for stored places, their `storedPlace`
// change. The template's top becomes the first row's top. When the search for a free place comes
// back to a place it tried already (a frame full of buttons), the button takes that proposal.
void PlaceFunctionButtons(const QRectF &frame, QVector<Slot> &buttons);

} // namespace FlowPlacement
