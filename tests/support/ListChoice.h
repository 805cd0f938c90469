#pragma once

#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QString>

#include <gtest/gtest.h>

// Chooses the item whose data (Qt::UserRole) is the key as a person does: the list is opened with
// the mouse and the item reached with the arrow keys and Enter. Fails the test when no item holds the key.
inline void chooseListItem(QComboBox *list, const QString &key)
{
    const int index = list->findData(key, Qt::UserRole);
    ASSERT_GE(index, 0) << key.toStdString();
    chooseComboIndex(list, index);
}
