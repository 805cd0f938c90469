#pragma once

// The document store's file icons: a list of 16 x 16 pictures numbered from 1, each with an optional
// text key compared exactly, and the cache that fills it by file type. A type's picture is asked of
// the desktop's icon source once while the list lives; programs and icon files get a picture each
// time, since each has its own.

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

class QLabel;

class FileIconList
{
public:
    int Count() const { return int(m_entries.size()); }
    // Adds the picture (with the key, when not empty) and answers its index.
    int Add(const QPixmap &picture, const QString &key = QString());
    // The index of the first picture with exactly this key; 0 when none has it.
    int IndexOfKey(const QString &key) const;
    QString Key(int index) const;
    QPixmap Picture(int index) const;
    QIcon Icon(int index) const { return QIcon(Picture(index)); }

    // The list the store window starts with: "<DIR>", "ZIP", "My Documents", "My Pictures",
    // "System", "Worp", in that order.
    static FileIconList Preloaded();

private:
    struct Entry
    {
        QString key;
        QPixmap picture;
    };
    QList<Entry> m_entries;
};

namespace FileIcons {

// The desktop's small icon of the file; a null picture when it does not know the path.
using IconSource = std::function<QPixmap(const QString &path)>;
// Installs the source (null: the desktop's own) and answers the one installed before.
IconSource SetIconSource(IconSource source);

// Draws the file's small icon onto the surface; a path the source does not know leaves the surface
// as it was.
void Extract(const QString &fileName, QLabel &surface);
// The index of the picture to show for the file of the type key: a numeric key becomes "XXX" (in the
// caller's variable too); programs ("EXE") and icons ("ICO") get a new picture every time; any other
// key is fetched once and found again by its key.
int AddToImageList(const QString &fileName, QString &fileType, FileIconList &imageList, QLabel &surface);

} // namespace FileIcons
