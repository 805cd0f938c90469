#pragma once

#include <QWidget>

class QTreeWidget;

// The examples window: one tree filling the window.
class frmViewPerspectives : public QWidget
{
    Q_OBJECT

public:
    explicit frmViewPerspectives(QWidget *parent = nullptr);

    QTreeWidget *tvwPerspectives;
};
