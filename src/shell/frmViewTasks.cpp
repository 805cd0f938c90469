/*
 * Builds a separate window with a coloured ground and one list kept at the window's full size,
 * created without entries.
 */
#include "shell/frmViewTasks.h"

#include "widgets/WindowHelpers.h"

#include <QListWidget>

frmViewTasks::frmViewTasks(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmViewTasks"));
    setWindowTitle(QStringLiteral("任务   "));
    setBackColor(this, QColor(255, 255, 208));

    lvwTasks = new QListWidget(this);
    lvwTasks->setObjectName(QStringLiteral("lvwTasks"));
    keepFilling(this, lvwTasks);
}
