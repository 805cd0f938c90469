// The document search on both engines: the text searched for as the characters it is (quotes and
// wildcards among them), the typed day as a whole day, folder names, and stepping through the hits in
// the store window.

#include "services/DocStoreFixture.h"

#include "support/Screenshots.h"

#include "services/frm_FileSearch.h"

namespace {

class FileSearchTest : public DocStoreTest
{
protected:
    frm_FileSearch *openSearch()
    {
        search = std::make_unique<frm_FileSearch>(window.get());
        search->show();
        return search.get();
    }

    void find(const QString &text)
    {
        typeInto(search->txt_Exp, text);
        clickWidget(search->cmd_Search);
    }

    QString selectedFile() const
    {
        const QTreeWidgetItem *row = window->lw_Right->currentItem();
        return row ? row->text(0) : QString();
    }

    void TearDown() override
    {
        search.reset();
        DocStoreTest::TearDown();
    }

    std::unique_ptr<frm_FileSearch> search;
};

TEST_P(FileSearchTest, TheTypedTextIsFoundAsTheCharactersItIs)
{
    const qint32 contract = addFolderRow("合同", 1);
    const qint32 other = addFolderRow("其他", 1);
    const qint32 contract2 = addFolderRow("合同", other);
    const struct
    {
        const char *file; // below the store's root
        qint32 folder;
        const char *added;
        const char *number;
        const char *description;
    } rows[] = {
        {"a.txt", 1, "2011-08-17 14:30:00", "O'Neil-1", ""},
        {"合同/b.txt", contract, "2011-08-16 09:00:00", "", ""},
        {"其他/合同/c.txt", contract2, "2011-08-18 00:00:00", "", "50% 完成"},
        {"d_e.txt", 1, "2011-08-18 10:00:00", "", "5000 完成"},
        {"100%.txt", 1, "2011-08-18 10:00:00", "K#1", ""},
        {"a_b.doc", 1, "2011-08-18 10:00:00", "", ""},
        {"axb.doc", 1, "2011-08-18 10:00:00", "", "C:\\文档\\x"},
        {"x*y.txt", 1, "2011-08-18 10:00:00", "", "[a-z]"},
    };
    for (const auto &row : rows) {
        const QString path = QString::fromUtf8(row.file);
        addFileRow(path.section(u'/', -1), row.folder, QString::fromUtf8(row.added), QString::fromUtf8(row.number),
                   QString::fromUtf8(row.description));
        writeFile(storePath(path));
    }
    openWindow();
    openSearch();

    // The rows as stored, and those a text finds: its characters inside the number, the name or the
    // description, every folder of exactly that name, or the typed day.
    struct Stored
    {
        QString name, number, description, folderName, day;
    };
    QList<Stored> stored;
    for (ado::RecordsetPtr rs = open("select f.文件名, f.文件编号, f.文件说明, t.目录名称, f.添加时间 from TSysFile f "
                                     "inner join TSysFileTree t on t.序号=f.目录序号 order by f.序号");
         !rs->Eof(); rs->MoveNext())
        stored << Stored{rs->Field(0).Value().toString(), rs->Field(1).Value().toString(), rs->Field(2).Value().toString(),
                         rs->Field(3).Value().toString(), rs->Field(4).Value().toString().left(10)};
    ASSERT_EQ(stored.size(), qsizetype(std::size(rows)));
    const auto expectedHits = [&stored](const QString &text, const QString &day) {
        QStringList names;
        for (const Stored &row : stored) {
            if (row.name.contains(text) || row.number.contains(text) || row.description.contains(text)
                || row.folderName == text || (!day.isEmpty() && row.day == day))
                names << row.name;
        }
        return names;
    };

    const struct
    {
        const char *typed;
        const char *day; // the day the text reads as, if any
    } cases[] = {
        {"'", ""},     {"O'Neil", ""}, {"%", ""},  {"_", ""},   {"50%", ""}, {"a_b", ""},         {"*", ""},
        {"?", ""},     {"#", ""},      {"[", ""},  {"\\", ""},  {"合同", ""}, {"2011-8-17", "2011-08-17"},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        const QStringList expected = expectedHits(typed, QString::fromUtf8(c.day));
        const qsizetype asked = MessageBoxService::requests().size();
        if (expected.isEmpty())
            MessageBoxService::queueAnswer(1);
        find(typed);
        // The hits as the store window shows them, one press of 查找下一个 after the other.
        QStringList shown;
        if (expected.isEmpty()) {
            EXPECT_EQ(MessageBoxService::requests().size(), asked + 1);
        } else {
            shown << selectedFile();
            while (search->cmd_Next->isEnabled() && shown.size() <= stored.size()) {
                clickWidget(search->cmd_Next);
                shown << selectedFile();
            }
            EXPECT_EQ(MessageBoxService::requests().size(), asked);
        }
        EXPECT_EQ(shown, expected);
    }
    // The texts that hold the engines' wildcards find only the rows that hold them.
    EXPECT_EQ(expectedHits("%", {}), (QStringList{"c.txt", "100%.txt"}));
    EXPECT_EQ(expectedHits("a_b", {}), QStringList{"a_b.doc"});
}

TEST_P(FileSearchTest, FindAndFindNextStepThroughTheHits)
{
    const qint32 contract = addFolderRow("合同", 1);
    addFileRow("a.doc", 1, "2011-08-17 14:30:00", "K-1");
    addFileRow("b.doc", contract, "2011-08-17 14:30:00", "K-2");
    addFileRow("c.doc", contract, "2011-08-17 14:30:00", "K-3");
    for (const char *file : {"a.doc", "合同/b.doc", "合同/c.doc"})
        writeFile(storePath(QString::fromUtf8(file)));
    openWindow();
    openSearch();
    EXPECT_FALSE(search->cmd_Next->isEnabled());

    find("K-");
    EXPECT_EQ(selectedFile(), "a.doc");
    EXPECT_EQ(window->trv_File->currentItem(), node(1));
    EXPECT_TRUE(search->cmd_Next->isEnabled());
    clickWidget(search->cmd_Next);
    EXPECT_EQ(selectedFile(), "b.doc");
    EXPECT_EQ(window->trv_File->currentItem(), node(contract));
    EXPECT_TRUE(search->cmd_Next->isEnabled());
    clickWidget(search->cmd_Next);
    EXPECT_EQ(selectedFile(), "c.doc");
    EXPECT_FALSE(search->cmd_Next->isEnabled());

    // A blank text does nothing; the result before stays.
    find("K-");
    find("   ");
    EXPECT_TRUE(search->cmd_Next->isEnabled());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    // Nothing found: told, and no step offered.
    MessageBoxService::queueAnswer(1);
    find("没有的");
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "没有找到符合条件的文件，请重新设置条件后再查找。");
    EXPECT_FALSE(search->cmd_Next->isEnabled());
}

TEST_P(FileSearchTest, AHitWhoseFolderIsGoneSelectsNoFile)
{
    const qint32 contract = addFolderRow("合同", 1);
    addFileRow("a.doc", 1, "2011-08-17 14:30:00", "K-1");
    addFileRow("b.doc", 77, "2011-08-17 14:30:00", "K-2"); // its folder was deleted
    addFileRow("a.doc", contract, "2011-08-17 14:30:00", "K-3");
    writeFile(storePath("a.doc"));
    openWindow();
    openSearch();
    find("K-");
    EXPECT_EQ(selectedFile(), "a.doc");
    clickWidget(search->cmd_Next);
    EXPECT_EQ(window->trv_File->currentItem(), node(1)); // back to the folder located before
    EXPECT_EQ(selectedFile(), "a.doc"); // left as the listing chose it, not a hit of the folder gone
    clickWidget(search->cmd_Next);
    EXPECT_EQ(window->trv_File->currentItem(), node(contract));
    EXPECT_TRUE(selectedFile().isEmpty());
}

TEST_P(FileSearchTest, AFailedQueryOffersNoNextStep)
{
    addFileRow("a.doc", 1, "2011-08-17 14:30:00", "K-1");
    addFileRow("b.doc", 1, "2011-08-17 14:30:00", "K-2");
    openWindow();
    openSearch();
    find("K-");
    EXPECT_TRUE(search->cmd_Next->isEnabled());
    exec("DROP TABLE TSysFile");
    find("K-");
    EXPECT_FALSE(search->cmd_Next->isEnabled());
}

TEST_P(FileSearchTest, Screenshot)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "one picture is enough";
    openWindow();
    openSearch();
    typeInto(search->txt_Exp, "合同");
    EXPECT_EQ(search->size(), QSize(367, 89));
    EXPECT_TRUE(saveScreenshot(search.get(), "frm_FileSearch"));
}

KORVANE_INSTANTIATE_ON_ENGINES(FileSearchTest);

} // namespace
