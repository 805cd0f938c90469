#pragma once

// The print preview as the print settings dialog sees it: records the orientations it is told to
// use and hands them to the grid the way the real window does.

#include <QList>
#include <QWidget>

class GridPrintDlgPreviewStandIn : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE void SetPageMode(int orientation) { orientations << orientation; }
    QList<int> orientations;
};
