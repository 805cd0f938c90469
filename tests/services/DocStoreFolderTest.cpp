// Where the store may touch the disk: only inside its root folder, however the path is spelt.

#include "services/DocStoreFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DocStoreFolder, DiskStepsStayInsideTheRootFolder)
{
    QTemporaryDir program;
    QTemporaryDir outside;
    qputenv("KORVANE_HOME", program.path().toLocal8Bit()); // no database: B is the program folder
    const QString root = DocStoreFolder::RootFolder();
    ASSERT_EQ(root, program.path() + "/文档管理");
    QDir().mkpath(root + "/合同");
    QDir().mkpath(program.path() + "/文档管理2");
    ASSERT_TRUE(QFile::link(outside.path(), root + "/链接"));

    const struct
    {
        QString path;
        bool rootToo;
        bool inside;
    } cases[] = {
        {root + "/合同", false, true},
        {root + "/合同/新的/更深", false, true}, // not made yet
        {root, false, false},
        {root, true, true},
        {root + "/合同/../..", true, false},
        {root + "/../文档管理2", false, false}, // a sibling whose name begins the same
        {root + "/链接", false, false},         // a link inside that leads out
        {root + "/链接/a.txt", false, false},
        {DocStoreFolder::NativePath("文档管理\\合同\\..\\..\\外面"), false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocStoreFolder::LiesInStore(c.path, c.rootToo), c.inside) << c.path.toStdString();
    qunsetenv("KORVANE_HOME");
}

TEST(DocStoreFolder, NamesMayNotStepOutOfTheirFolder)
{
    const struct
    {
        const char *name;
        bool apostropheToo;
        const char *forbidden;
    } cases[] = {
        {"合同", true, ""},      {"a'b", true, "'"},  {"a'b", false, ""},  {"a\\b", false, "\\"},
        {"a/b", false, "/"},     {"..", false, ".."}, {".", false, "."},   {"...", false, ""},
        {"v1.2.txt", true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocStoreFolder::ForbiddenInName(QString::fromUtf8(c.name), c.apostropheToo), QString::fromUtf8(c.forbidden))
            << c.name;
}

} // namespace
