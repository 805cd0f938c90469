#pragma once

#include <QWidget>

class QListWidget;

// The properties window: one list filling the window.
class frmViewProperties : public QWidget
{
    Q_OBJECT

public:
    explicit frmViewProperties(QWidget *parent = nullptr);

    QListWidget *lvwProperties;
};
