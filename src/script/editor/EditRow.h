#pragma once

#include "common/KeyedCollection.h"

#include <QLabel>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <memory>

// One label of the script editor's surface: an item of a script line. Its place is kept in twips,
// so the positions the line rules depend on (levels, spacing) hold exactly; the widget's pixel
// geometry follows from them.
class EditLabel : public QLabel
{
public:
    // Captions are shown as typed, never as markup.
    explicit EditLabel(QWidget *surface) : QLabel(surface) { setTextFormat(Qt::PlainText); }

    qint32 Index = 0; // its index in the editor's label array; never reused
    QString Tag;      // the token and argument of the item; the caption is the label's text

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    // Twips of the caption-sized widget.
    double Width() const;
    void moveTo(double left, double top);
    void setLeft(double left) { moveTo(left, m_top); }
    void setTop(double top) { moveTo(m_left, top); }
    // Sizes the label to its caption, keeping its place.
    void setCaption(const QString &caption);

private:
    double m_left = 0;
    double m_top = 0;
};

// The rule under a script line: from X1 to X2 at height Y, in twips.
class EditRowLine : public QFrame
{
public:
    explicit EditRowLine(QWidget *surface);

    qint32 Index = 0;
    double X1 = 0;
    double X2 = 0;
    double Y = 0;
    // Sets the pixel geometry from X1, X2 and Y.
    void place();
};

// One line of the script editor: its labels in display order, its rule, its row number, the left
// position its first label starts from and its key.
class EditRow
{
public:
    struct LabEntry
    {
        QPointer<EditLabel> lab; // null once the label has been unloaded
    };

    QPointer<EditRowLine> RowLine;
    qint32 Row = 0;
    KeyedCollection<LabEntry> LabListS;
    qint32 StarLeft = 0;

    QString Key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }

    // Tag of the first label; empty on a line without labels.
    QString GetFirstKey() const;
    // Tag of the label at the 1-based position; empty past the last label.
    QString GetIndexKey(qint32 iIndex) const;
    // Left of the first label, rounded; StarLeft without labels.
    qint32 FirstLeft() const;
    // Right edge of the last label, rounded; StarLeft without labels.
    qint32 LastLeft() const;
    // FirstLeft divided by pSpl, remainder dropped: the level with pSpl 500.
    qint32 GetLevel(qint32 pSpl) const;
    // Files the label; pAfterPos -1 means after the last label and receives the position used. A
    // position of 0 or less appends under pKey (empty: the label's name); above 0 inserts after it
    // under pKey (empty: the name followed by the label's index).
    void AddLab(EditLabel *pLab, const QString &pKey, qint16 &pAfterPos);
    // Unloads every label; the list still holds their (now empty) entries.
    void ClearLab();
    // ClearLab, then unloads the rule.
    void ClearAll();

    // The label at the 1-based position; null when it has been unloaded.
    EditLabel *labAt(qint32 position) const { return LabListS.Item(position)->lab; }

private:
    QString m_key;
};
