#pragma once

#include "controls/QvForm_global.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The saved properties of one control: values under the fixed keys each control uses ("BCOL",
// "Caption", ...). A window keeps one bag per control and hands it back when it builds the control
// again. Keys are compared without regard to case. A control writes its properties with
// writeProperties(QvPropertyBag &) and restores them with readProperties(const QvPropertyBag &),
// taking its documented default for each key that is absent; after each property write it emits
// PropertyChanged(key) so that the host knows the window has unsaved changes.
class QVFORM_EXPORT QvPropertyBag
{
public:
    bool contains(const QString &key) const;

    // The stored value, or `defaultValue` when the key is absent.
    QVariant read(const QString &key, const QVariant &defaultValue = {}) const;

    // Stores `value`; a value equal to a valid `defaultValue` is not kept, so the bag only holds
    // what differs from the defaults.
    void write(const QString &key, const QVariant &value, const QVariant &defaultValue = {});

    void remove(const QString &key);
    QStringList keys() const;
    bool isEmpty() const { return m_items.isEmpty(); }

    // The bag as bytes (QDataStream) and back; fromBytes returns false and leaves `bag` empty when
    // the bytes are not a bag.
    QByteArray toBytes() const;
    static bool fromBytes(const QByteArray &bytes, QvPropertyBag &bag);

private:
    struct Item
    {
        QString key;
        QVariant value;
    };
    qsizetype indexOf(const QString &key) const;

    QList<Item> m_items;
};
