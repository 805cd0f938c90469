/*
 * Keeps a numbered list of small pictures and fills it with file icons by type. AddToImageList
 * first looks for the type's key and, when it is missing, has Extract draw the icon on a label,
 * reads the picture back from there and appends it. Where icons come from is a replaceable
 * function shared by the whole process, with the desktop's provider as the default.
 */
#include "services/FileIconList.h"

#include "core/VbValue.h"
#include "services/DocStoreFolder.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kIconSize = 16;

FileIcons::IconSource &installedIconSource()
{
    // Built on first use and empty until SetIconSource fills it; Extract takes an empty source to
    // mean desktopIcon.
    static FileIcons::IconSource source;
    return source;
}

QPixmap desktopIcon(const QString &path)
{
    const QFileInfo info(path);
    // A missing file gives a null picture, which Extract takes as the sign to leave the surface
    // alone.
    if (!info.exists())
        return QPixmap();
    static const QFileIconProvider provider;
    return provider.icon(info).pixmap(kIconSize, kIconSize);
}

// The artwork of the preloaded pictures: a folder, an archive, a document, a picture, a gear and a
// drawing, each in its own colour.
QPixmap preloadedPicture(int number)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel pen is centred on the line, so shapes at half coordinates fill whole pixels:
    // an edge at 1.5 covers 1 to 2 and stays sharp despite the antialiasing.
    p.setPen(QPen(QColor(70, 70, 70), 1));
    switch (number) {
    case 1: // folder
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    case 2: // archive
        p.setBrush(QColor(200, 170, 120));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        // Six short strokes, from y = 2.5 to y = 12.5, form a dashed line down the middle.
        for (qreal y = 2.5; y < 13; y += 2)
            p.drawLine(QPointF(8, y), QPointF(8, y + 1));
        break;
    case 3: // documents
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (qreal y : {4.5, 7.0, 9.5})
            p.drawLine(QPointF(5, y), QPointF(11, y));
        break;
    case 4: // pictures
        p.setBrush(QColor(150, 200, 240));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(60, 150, 60));
        p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(7, 7), QPointF(11, 13)}));
        break;
    case 5: // system
        p.setBrush(QColor(160, 160, 170));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    default: // our drawings
        p.setBrush(QColor(250, 250, 235));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(QColor(200, 60, 60), 1.5));
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
        break;
    }
    return pixmap;
}

// What the surface shows; an empty picture when nothing was drawn on it yet.
QPixmap surfacePicture(const QLabel &surface)
{
    const QPixmap shown = surface.pixmap();
    if (!shown.isNull())
        return shown;
    QPixmap empty(kIconSize, kIconSize);
    empty.fill(Qt::transparent);
    return empty;
}

} // namespace

int FileIconList::Add(const QPixmap &picture, const QString &key)
{
    // The list counts from 1, so the count after appending is the new entry's index.
    m_entries.append({key, picture});
    return Count();
}

int FileIconList::IndexOfKey(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        // Entries without a key are passed over, so a search for an empty key answers 0 instead of
        // the first program icon.
        if (!m_entries.at(i).key.isEmpty() && m_entries.at(i).key == key)
            return i + 1;
    }
    return 0;
}

QString FileIconList::Key(int index) const
{
    return index >= 1 && index <= Count() ? m_entries.at(index - 1).key : QString();
}

QPixmap FileIconList::Picture(int index) const
{
    return index >= 1 && index <= Count() ? m_entries.at(index - 1).picture : QPixmap();
}

FileIconList FileIconList::Preloaded()
{
    FileIconList list;
    const char *const keys[] = {"<DIR>", "ZIP", "My Documents", "My Pictures", "System", "Worp"};
    // The position of a key decides its picture, as the running number selects the case in
    // preloadedPicture. Reordering the keys means reordering the cases, and the stored indexes
    // shift with them.
    int number = 0;
    for (const char *key : keys)
        list.Add(preloadedPicture(++number), QString::fromLatin1(key));
    return list;
}

namespace FileIcons {

IconSource SetIconSource(IconSource source)
{
    // The old source is handed back so that a caller can install it again later.
    IconSource previous = std::move(installedIconSource());
    installedIconSource() = std::move(source);
    return previous;
}

void Extract(const QString &fileName, QLabel &surface)
{
    try {
        const IconSource &source = installedIconSource();
        const QPixmap icon = source ? source(fileName) : desktopIcon(fileName);
        if (icon.isNull())
            return; // an unknown path: the surface keeps what it shows
        QPixmap drawn(kIconSize, kIconSize);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        // The icon keeps its proportions and sits at the top left: one of 32 x 16 becomes 16 x 8
        // and leaves the lower half transparent.
        painter.drawPixmap(0, 0, icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Painting has to end before the pixmap is handed to the label.
        painter.end();
        surface.setPixmap(drawn);
    } catch (...) {
        DocStoreFolder::LogActiveError(QStringLiteral("mdl_FileHandle"), 2);
    }
}

int AddToImageList(const QString &fileName, QString &fileType, FileIconList &imageList, QLabel &surface)
{
    try {
        if (vb::IsNumeric(fileType))
            fileType = QStringLiteral("XXX");
        if (fileType == QLatin1String("EXE") || fileType == QLatin1String("ICO")) {
            // The picture travels through the surface, so Extract has to run before
            // surfacePicture. It is added without a key, so no later file of this type can find
            // it.
            Extract(fileName, surface);
            return imageList.Add(surfacePicture(surface));
        }
        // Indexes start at 1, so 0 reads as false and means the type has no picture yet.
        if (const int index = imageList.IndexOfKey(fileType))
            return index;
        Extract(fileName, surface);
        // Stored under the key, this picture then serves all later files of the type.
        return imageList.Add(surfacePicture(surface), fileType);
    } catch (...) {
        DocStoreFolder::LogActiveError(QStringLiteral("mdl_filehandle"), 2);
        // No entry has index 0; Key and Picture answer it with an empty text and a null picture.
        return 0;
    }
}

} // namespace FileIcons
