#pragma once

#include <QWidget>

class QListWidget;

// The tasks window: one list filling the window, on a light yellow ground.
class frmViewTasks : public QWidget
{
    Q_OBJECT

public:
    explicit frmViewTasks(QWidget *parent = nullptr);

    QListWidget *lvwTasks;
};
