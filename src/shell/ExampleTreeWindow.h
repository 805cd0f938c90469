#pragma once

#include <QWidget>

class QTreeWidget;

// The examples window (the tree view window of the auxiliary views): one tree filling the window.
class frmViewPerspectives : public QWidget
{
    Q_OBJECT

public:
    explicit frmViewPerspectives(QWidget *parent = nullptr);

    QTreeWidget *tvwPerspectives;
};
