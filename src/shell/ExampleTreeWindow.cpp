/*
 * Builds a top-level window around one tree that keepFilling fits to it; as a child, the tree is
 * deleted with it.
 */
#include "shell/ExampleTreeWindow.h"

#include "widgets/WindowHelpers.h"

#include <QTreeWidget>

frmViewPerspectives::frmViewPerspectives(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmViewPerspectives"));
    setWindowTitle(QStringLiteral("示例   "));

    tvwPerspectives = new QTreeWidget(this);
    tvwPerspectives->setObjectName(QStringLiteral("tvwPerspectives"));
    keepFilling(this, tvwPerspectives);
}
