#pragma once

#include <QHash>
#include <QIcon>
#include <QRgb>
#include <QString>

namespace xtp {

// Icons by number, as the bars and status panes refer to them.
class ImageList
{
public:
    // The program's own pictures for the numbers its menus, bars and status panes use.
    static ImageList menuImages();
    // A picture in the style of the menu pictures: a rounded tile of the colour with one character.
    static QIcon TileIcon(QRgb colour, const QString &glyph);

    // An empty icon for a number without a picture.
    QIcon Icon(int number) const { return m_icons.value(number); }
    void SetIcon(int number, const QIcon &icon) { m_icons.insert(number, icon); }
    bool Contains(int number) const { return m_icons.contains(number); }

private:
    QHash<int, QIcon> m_icons;
};

} // namespace xtp
