#pragma once

// The designer over the stored form, shown offscreen, with its tree drags driven by the test: a
// drag that starts runs the steps the test gives it (drag events sent to the sheet) instead of
// waiting for the pointer.

#include "GridDesTest.h"

#include "platform/spread/SheetView.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>

class GridDesBindingStandIn : public GridDesStandIn
{
public:
    using Frm_GridDes::DragZone;
    using Frm_GridDes::GetCellproByGrid;
    using Frm_GridDes::kNoBorderColour;
    using Frm_GridDes::ImportExcelFile;
    using Frm_GridDes::LoadCellPicture;
    using Frm_GridDes::LoadSheetFile;
    using Frm_GridDes::SetButtonCells;
    using Frm_GridDes::SetCellBorders;
    using Frm_GridDes::SetCellLock;
    using Frm_GridDes::SetCellType;
    using Frm_GridDes::SetGridLines;
    using Frm_GridDes::TreeV_DblClick;
    using Frm_GridDes::TreeV_MouseMove;
    using Frm_GridDes::TreeV_MouseUp;
    using Frm_GridDes::TreeDragMimeType;
    using Frm_GridDes::TreeV_NodeClick;

    void realInitSheetLayout(bool newSheet) { Frm_GridDes::InitSheetLayout(newSheet); }
    void InitSheetLayout(bool newSheet) override
    {
        if (realLayout)
            Frm_GridDes::InitSheetLayout(newSheet);
        else
            GridDesStandIn::InitSheetLayout(newSheet);
    }

    // The real bars: the tree menu is one of them.
    void InitCommandBars() override { Frm_GridDes::InitCommandBars(); }

    void RunTreeDrag() override
    {
        ++dragsRun;
        if (duringDrag)
            duringDrag();
    }

    bool realLayout = false;
    int dragsRun = 0;
    std::function<void()> duringDrag;
};

class GridDesBindingTest : public GridDesTest
{
protected:
    GridDesBindingStandIn *open(bool onlyFormat = false)
    {
        auto window = std::make_unique<GridDesBindingStandIn>();
        GridDesBindingStandIn *d = window.get();
        m_windows.push_back(std::move(window));
        QString key = formKey;
        d->InitGridSheet(key, 6, onlyFormat);
        d->resize(1200, 800);
        d->show();
        QApplication::processEvents();
        return d;
    }

    static spread::SheetModel &sheetOf(Frm_GridDes *d) { return *d->fpSprCell->sheet(); }

    // Clicks a data-set node so that it gets its field nodes; the node is left selected.
    static void openDataSet(GridDesBindingStandIn *d, const QString &key)
    {
        clickNode(d, key);
    }

    // Sends a drag event from the tree to the sheet at a point of the sheet widget, to the part of
    // the sheet under it (cells or a header) as the window system would: a move onto another part
    // leaves the one before and enters the new one.
    static bool dragAt(Frm_GridDes *d, QEvent::Type type, const QPoint &pointInSheet)
    {
        static QPointer<QWidget> lastTarget;
        QMimeData data;
        data.setData(GridDesBindingStandIn::TreeDragMimeType(), "node");
        data.setProperty("source", QVariant::fromValue<QObject *>(d->TreeV));
        spread::SheetView *view = d->fpSprCell;
        const auto leave = [](QWidget *target) {
            QDragLeaveEvent leaving;
            QApplication::sendEvent(target, &leaving);
        };
        if (type == QEvent::DragLeave) {
            leave(lastTarget ? lastTarget.data() : view->viewport());
            lastTarget.clear();
            QApplication::processEvents();
            return true;
        }
        QWidget *target = view->viewport();
        for (QWidget *header : {static_cast<QWidget *>(view->horizontalHeader()->viewport()),
                                static_cast<QWidget *>(view->verticalHeader()->viewport())}) {
            if (QRect(header->mapTo(view, QPoint(0, 0)), header->size()).contains(pointInSheet))
                target = header;
        }
        const QPointF at = target->mapFrom(view, pointInSheet);
        if (type == QEvent::Drop) {
            lastTarget.clear();
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            return drop.isAccepted();
        }
        if (type == QEvent::DragMove && lastTarget != target) {
            if (lastTarget)
                leave(lastTarget);
            type = QEvent::DragEnter;
        }
        lastTarget = target;
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, type);
        QApplication::sendEvent(target, &move);
        return move.isAccepted();
    }

    static QPoint centreOf(Frm_GridDes *d, int col, int row) { return d->fpSprCell->cellRect(col, row).center(); }

    // Starts a drag of the selected node by a left-button move on the tree, running the steps.
    static void dragNode(GridDesBindingStandIn *d, const std::function<void()> &steps)
    {
        d->duringDrag = steps;
        d->TreeV_MouseMove(Qt::LeftButton);
        d->duringDrag = nullptr;
    }

    // Drags the selected node onto the cell, entering at it and dropping at the point.
    static void dropOn(GridDesBindingStandIn *d, const QPoint &at)
    {
        dragNode(d, [d, at] {
            dragAt(d, QEvent::DragEnter, at);
            dragAt(d, QEvent::DragMove, at);
            dragAt(d, QEvent::Drop, at);
        });
    }

    // A cell's four sides as "style/#rrggbb" bottom, top, left, right.
    static QString bordersOf(Frm_GridDes *d, int col, int row)
    {
        QStringList sides;
        for (spread::BorderSide side :
             {spread::BorderBottom, spread::BorderTop, spread::BorderLeft, spread::BorderRight}) {
            const spread::CellBorder b = sheetOf(d).border(col, row, side);
            sides << QStringLiteral("%1/%2").arg(int(b.style)).arg(b.color.name());
        }
        return sides.join(' ');
    }
};
