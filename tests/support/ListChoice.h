#pragma once

#include <QComboBox>
#include <QString>

#include <gtest/gtest.h>

// Chooses the item whose data (Qt::UserRole) is the key as a click in the list does: the list
// moves to it and raises activated. Fails the test when no item holds the key.
inline void chooseListItem(QComboBox *list, const QString &key)
{
    const int index = list->findData(key, Qt::UserRole);
    ASSERT_GE(index, 0) << key.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
}
