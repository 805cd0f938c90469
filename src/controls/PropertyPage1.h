#pragma once

#include "controls/QvForm_global.h"

#include <QWidget>

// The skinning control's property page: how to use the control, in static text.
class QVFORM_EXPORT PropertyPage1 : public QWidget
{
    Q_OBJECT

public:
    explicit PropertyPage1(QWidget *parent = nullptr);
};
