// The store window's icon cache: a type's picture is asked of the icon source once, programs and
// icon files get one each time, numeric types share "XXX", and an unknown path keeps the picture
// the surface already showed.

#include "services/FileIconList.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileIconListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = FileIcons::SetIconSource([this](const QString &path) {
            ++calls;
            if (path.contains("unknown"))
                return QPixmap();
            QPixmap icon(16, 16);
            icon.fill(QColor::fromHsv((calls * 40) % 360, 200, 200)); // each call its own colour
            return icon;
        });
    }
    void TearDown() override { FileIcons::SetIconSource(previous); }

    int add(const QString &name, QString type)
    {
        return FileIcons::AddToImageList("/store/" + name, type, list, surface);
    }

    FileIcons::IconSource previous;
    int calls = 0;
    FileIconList list = FileIconList::Preloaded();
    QLabel surface;
};

TEST_F(FileIconListTest, TypesAreFetchedOnceByExactKey)
{
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(list.Key(1), "<DIR>");
    EXPECT_EQ(list.Key(6), "Worp");

    EXPECT_EQ(add("a.zip", "ZIP"), 2);
    EXPECT_EQ(calls, 0);

    const int doc = add("a.doc", "DOC");
    EXPECT_EQ(add("b.doc", "DOC"), doc);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(add("c.doc", "doc"), doc + 1); // keys are compared exactly
    EXPECT_EQ(calls, 2);

    QString numeric = "001";
    const int backup = FileIcons::AddToImageList("/store/backup.001", numeric, list, surface);
    EXPECT_EQ(numeric, "XXX");
    EXPECT_EQ(list.Key(backup), "XXX");
    EXPECT_EQ(add("other.002", "002"), backup);
    EXPECT_EQ(calls, 3);
}

TEST_F(FileIconListTest, ProgramsAndIconFilesGetAPictureEachTime)
{
    const int first = add("tool.exe", "EXE");
    const int second = add("tool.exe", "EXE");
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(list.Key(first).isEmpty());
    EXPECT_EQ(add("app.ico", "ICO"), second + 1);
    EXPECT_EQ(calls, 3);
}

TEST_F(FileIconListTest, AnUnknownPathStoresThePictureShownBefore)
{
    const int txt = add("a.txt", "TXT");
    const QImage shown = list.Picture(txt).toImage();
    const int unknown = add("unknown.abc", "ABC");
    EXPECT_EQ(list.Key(unknown), "ABC");
    EXPECT_EQ(list.Picture(unknown).toImage(), shown);
    EXPECT_EQ(surface.pixmap().toImage(), shown);
}

} // namespace
