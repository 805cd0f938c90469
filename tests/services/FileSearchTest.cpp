// The document search on both engines: the text searched literally, the typed day as a whole day,
// folder names, the database's wildcards, and stepping through the hits in the store window.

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

TEST_P(FileSearchTest, TheTextFindsNumbersNamesDescriptionsFoldersAndDays)
{
    const qint32 contract = addFolderRow("合同", 1);
    const qint32 other = addFolderRow("其他", 1);
    const qint32 contract2 = addFolderRow("合同", other);
    addFileRow("a.txt", 1, "2011-08-17 14:30:00", "O'Neil-1");
    addFileRow("b.txt", contract, "2011-08-16 09:00:00");
    addFileRow("c.txt", contract2, "2011-08-18 00:00:00", QString(), "50% 完成");
    addFileRow("d_e.txt", 1, "2011-08-18 10:00:00", QString(), "5000 完成");
    openWindow();
    openSearch();

    const struct
    {
        const char *typed;
        QStringList hits; // the files of the rows found, in row order
    } cases[] = {
        {"O'Neil", {"a.txt"}},
        {"2011-8-17", {"a.txt"}},       // stamped 14:30 that day
        {"合同", {"b.txt", "c.txt"}},    // every folder of that name
        {"50%", {"c.txt", "d_e.txt"}},  // "%" stays a wildcard
        {"d_e", {"d_e.txt"}},
        {"_.txt", {"a.txt", "b.txt", "c.txt", "d_e.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString condition = frm_FileSearch::SearchCondition(QString::fromUtf8(c.typed));
        QStringList hits;
        for (ado::RecordsetPtr rs = open("select 文件名 from TSysFile where " + condition + " order by 序号"); !rs->Eof();
             rs->MoveNext())
            hits << rs->Field(0).Value().toString();
        EXPECT_EQ(hits, c.hits);
    }
    EXPECT_TRUE(frm_FileSearch::SearchCondition("   ").isEmpty());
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
