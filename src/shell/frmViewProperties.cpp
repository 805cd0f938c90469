/*
 * Builds a separate window whose whole area is given to one list, created empty and reachable
 * through a public pointer.
 */
#include "shell/frmViewProperties.h"

#include "widgets/WindowHelpers.h"

#include <QListWidget>

frmViewProperties::frmViewProperties(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmViewProperties"));
    setWindowTitle(QStringLiteral("属性    "));

    lvwProperties = new QListWidget(this);
    lvwProperties->setObjectName(QStringLiteral("lvwProperties"));
    keepFilling(this, lvwProperties);
}
