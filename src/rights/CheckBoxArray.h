#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class QCheckBox;

// A control array of check boxes inside a container widget, as the rights windows use it: elements
// numbered from 0 (element 0 is the "all" box, made with the array), each with a value (0 cleared,
// 1 ticked), a tag, a caption, visibility, enabled state and a place in twips. Load adds an element
// that copies element 0's look.
class CheckBoxArray : public QWidget
{
    Q_OBJECT

public:
    explicit CheckBoxArray(QWidget *parent = nullptr);

    qint32 Count() const { return qint32(m_boxes.size()); }
    // Adds element `index` (the next number), a copy of element 0's font, size and state, hidden as
    // a newly loaded element is. An index already loaded raises error 360.
    void Load(qint32 index);

    qint32 Value(qint32 index) const;
    void setValue(qint32 index, qint32 value);
    QString Tag(qint32 index) const;
    void setTag(qint32 index, const QString &tag);
    QString Caption(qint32 index) const;
    void setCaption(qint32 index, const QString &caption);
    bool Visible(qint32 index) const;
    void setVisible(qint32 index, bool visible);
    bool Enabled(qint32 index) const;
    void setEnabled(qint32 index, bool enabled);
    // Place and size in twips. The twips given are kept, so a layout that adds up places in twips
    // does not drift by the rounding to pixels; a box moved by other means reads its pixels.
    void move(qint32 index, qint32 left, qint32 top, qint32 width, qint32 height);
    qint32 Left(qint32 index) const;
    qint32 Top(qint32 index) const;
    qint32 Width(qint32 index) const;
    qint32 Height(qint32 index) const;

    QCheckBox *box(qint32 index) const; // raises error 340 for an element that is not loaded

signals:
    // A box was clicked by the user (after its value changed).
    void Click(qint32 index);

private:
    // The place of element `index` in twips: as last given when the box still stands there.
    QRect place(qint32 index) const;

    QList<QCheckBox *> m_boxes; // owned by this widget as their parent
    QStringList m_tags;
    QList<QRect> m_places; // twips, one per element
};
