/*
 * Keeps key and value pairs in a list, in the order they were first written, and turns that list
 * into bytes and back. Every lookup by key goes through indexOf, a linear search that ignores
 * case, so write and remove act on the same entry whatever the spelling. toBytes and fromBytes
 * must agree on field order and stream version.
 */
#include "controls/QvPropertyBag.h"

#include <QDataStream>
#include <QIODevice>

namespace {
// Marks the byte form of a bag, so that other bytes are refused rather than misread.
constexpr quint32 kBagMagic = 0x51764267; // "QvBg"
constexpr quint16 kBagVersion = 1;
} // namespace

qsizetype QvPropertyBag::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool QvPropertyBag::contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

QVariant QvPropertyBag::read(const QString &key, const QVariant &defaultValue) const
{
    const qsizetype i = indexOf(key);
    return i >= 0 ? m_items.at(i).value : defaultValue;
}

void QvPropertyBag::write(const QString &key, const QVariant &value, const QVariant &defaultValue)
{
    // A value equal to its default also drops an older entry: writing 3 with default 3 over a
    // stored 1 removes the key, and read then returns the caller's default.
    if (defaultValue.isValid() && value == defaultValue) {
        remove(key);
        return;
    }
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_items[i].value = value;
    else
        m_items.append({key, value});
}

void QvPropertyBag::remove(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_items.removeAt(i);
}

QStringList QvPropertyBag::keys() const
{
    QStringList result;
    result.reserve(m_items.size());
    for (const Item &item : m_items)
        result.append(item.key);
    return result;
}

QByteArray QvPropertyBag::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The version is pinned on both sides so that the encoding does not follow the Qt release in
    // use.
    out.setVersion(QDataStream::Qt_6_4);
    out << kBagMagic << kBagVersion << quint32(m_items.size());
    for (const Item &item : m_items)
        out << item.key << item.value;
    return bytes;
}

bool QvPropertyBag::fromBytes(const QByteArray &bytes, QvPropertyBag &bag)
{
    bag.m_items.clear();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    quint32 count = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != kBagMagic || version != kBagVersion)
        return false;
    // Items gather in a local list first, so a stream that ends early leaves the bag empty, not
    // half filled.
    QList<Item> items;
    for (quint32 i = 0; i < count; ++i) {
        Item item;
        in >> item.key >> item.value;
        if (in.status() != QDataStream::Ok)
            return false;
        items.append(item);
    }
    bag.m_items = items;
    return true;
}
