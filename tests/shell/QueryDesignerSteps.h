#pragma once

// Steps in the saved-query designer shared by the journeys that make a query.

#include "query/windows/Frm_SelectSetup.h"
#include "support/WidgetEvents.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace querydesign {

// The field of the offered tree shown with the caption, clicked, then the right button.
inline void showField(Frm_SelectSetup *designer, const QString &caption)
{
    QTreeWidget *tree = designer->TrResource;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->parent() && (*it)->text(0) == caption) {
            clickItem(tree, tree->indexFromItem(*it));
            clickWidget(designer->QvButRight);
            return;
        }
    }
    ADD_FAILURE() << "no field " << caption.toStdString();
}

// 完成: the designer stores the query and closes; one left open is a failure, closed with 取消.
inline void finish(Frm_SelectSetup *designer)
{
    clickWidget(designer->QvBut_Find);
    if (designer->isVisible()) {
        ADD_FAILURE() << "the designer stayed open";
        clickWidget(designer->QvBut_cancel);
    }
}

} // namespace querydesign
