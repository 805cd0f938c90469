// The start pages' main menus: keys with and without the "MEN" prefix, the rows read into the list,
// written, rewritten and deleted by edit state, and the two pictures, on both engines.

#include "widgets/Menus_Cls.h"

#include "common/MDXor_Cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/buildsysTable_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>

namespace {

std::shared_ptr<MenuSub_Cls> menu(const QString &name, qint32 state)
{
    auto m = std::make_shared<MenuSub_Cls>();
    m->Name_Str = name;
    m->ViewName_str = name;
    m->State = state;
    return m;
}

// A picture that survives JPEG coding recognisably: one colour with a differently coloured corner.
QPixmap picture(const QColor &colour, int size = 32)
{
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    QPainter(&pixmap).fillRect(0, 0, size / 4, size / 4, Qt::black);
    return pixmap;
}

// The picture as the program stores it: the JPEG file of quality 80 and the "jpg" tail.
QByteArray storedJpeg(const QPixmap &pixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    EXPECT_TRUE(writer.write(pixmap.toImage()));
    return bytes + QByteArray("\0jpg\0\0\0\0\0\0\0", 11);
}

TEST(MenusKeysTest, PrefixRulesOfItemRemoveAndHasItem)
{
    Menus_Cls menus;
    const auto ledgers = menu("台帐信息", MenuSub_Cls::Saved);
    const auto mentor = menu("Mentor", MenuSub_Cls::Saved);
    const auto numbered = menu("12", MenuSub_Cls::Saved);
    for (const auto &m : {ledgers, mentor, numbered})
        menus.AddItem(m);
    EXPECT_THROW(menus.AddItem(menu("台帐信息", MenuSub_Cls::New)), TrappedError);
    EXPECT_THROW(menus.AddItem(menu("MENTOR", MenuSub_Cls::New)), TrappedError); // keys ignore case
    EXPECT_EQ(menus.Count(), 3);

    const struct
    {
        const char *argument;
        std::shared_ptr<MenuSub_Cls> item; // null: Item raises the collection's error
        bool hasItem;
    } cases[] = {
        {"台帐信息", ledgers, true},
        {"MEN台帐信息", ledgers, true},
        {"men台帐信息", ledgers, false}, // HasItem compares the prefix exactly: "MENmen台帐信息"
        {"  MEN台帐信息", nullptr, false}, // trimmed for the test only, kept in the key
        {"Mentor", nullptr, true},        // Item takes it for a full key; HasItem does not
        {"MENMentor", mentor, true},
        {"menmentor", mentor, false},
        {"12", numbered, true},           // a number is a name, never a position
        {"1", nullptr, false},
        {"查询信息", nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        if (c.item)
            EXPECT_EQ(menus.Item(c.argument), c.item);
        else
            EXPECT_THROW(menus.Item(c.argument), TrappedError);
        EXPECT_EQ(menus.HasItem(c.argument), c.hasItem);
    }

    EXPECT_THROW(menus.Remove("Mentor"), TrappedError);
    menus.Remove("men台帐信息");
    menus.Remove("MENMentor");
    EXPECT_EQ(menus.Count(), 1);
    EXPECT_EQ(*menus.begin(), numbered);
}

TEST(MenusKeysTest, AddFilesUnderTheKeyGivenOrTheMenusOwn)
{
    Menus_Cls menus;
    const QPixmap pic = picture(Qt::red);
    const auto own = menus.Add("台帐信息", "上级", nullptr, 4, pic, "台帐信息", "9", MenuSub_Cls::Saved, "3,5", "说明");
    const auto keyed = menus.Add("查询", QString(), nullptr, 0, QPixmap(), "查询", QString(), MenuSub_Cls::New,
                                 QString(), QString(), nullptr, "MEN其他键");
    EXPECT_EQ(menus.Item("台帐信息"), own);
    EXPECT_EQ(menus.Item("其他键"), keyed);
    EXPECT_FALSE(menus.HasItem("查询"));
    EXPECT_EQ(QStringList({own->Father_Str, own->id, own->Tag, own->EXPStr}),
              QStringList({"上级", "9", "3,5", "说明"}));
    EXPECT_EQ(own->FunType, 4);
    EXPECT_EQ(own->MenuPic.cacheKey(), pic.cacheKey());
    EXPECT_THROW(menus.Add("台帐信息", QString(), nullptr, 0, QPixmap(), QString(), QString(), 5, QString(), QString()),
                 TrappedError);
    EXPECT_EQ(menus.Count(), 2);

    // The child list exists once asked for, and stays the same empty list.
    EXPECT_EQ(own->Menus_Cls().Count(), 0);
    EXPECT_EQ(&own->Menus_Cls(), &own->Menus_Cls());
}

TEST(MenusKeysTest, RefileFollowsARenameAtTheMenusPlace)
{
    Menus_Cls menus;
    const auto first = menu("采购", MenuSub_Cls::Saved);
    const auto second = menu("销售", MenuSub_Cls::Saved);
    const auto third = menu("库存", MenuSub_Cls::Saved);
    for (const auto &m : {first, second, third})
        menus.AddItem(m);
    const auto order = [&menus] {
        QStringList names;
        for (const auto &m : menus)
            names << m->Name_Str;
        return names;
    };

    second->Name_Str = "Sales";
    menus.Refile(second);
    EXPECT_EQ(order(), QStringList({"采购", "Sales", "库存"}));
    EXPECT_EQ(menus.Item("MENSales"), second);
    EXPECT_FALSE(menus.HasItem("销售"));
    second->Name_Str = "SALES"; // another letter case keeps the menu's own key
    menus.Refile(second);
    EXPECT_EQ(menus.Item("MENsales"), second);

    // A name another menu holds, in any letter case, is refused and nothing moves.
    second->Name_Str = "库存";
    EXPECT_THROW(menus.Refile(second), TrappedError);
    EXPECT_EQ(menus.Item("MENSales"), second);
    EXPECT_EQ(menus.Item("库存"), third);
    EXPECT_THROW(menus.Refile(menu("外来", MenuSub_Cls::New)), TrappedError);
    EXPECT_EQ(menus.Count(), 3);
}

// TSysViewMenu as the schema builder makes and extends it.
class MenusStorageTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_Menu(), build.Updata_TSysViewMenu(), build.Updata_TSysViewMenuTwo()})
            ASSERT_TRUE(built);
        messages = std::make_unique<TestMessageHandler>();
    }
    void TearDown() override
    {
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // Adds a row of the given column values; the caption is given plain and stored scrambled.
    void insertRow(const QVariantMap &values)
    {
        const ado::RecordsetPtr rs = open("SELECT * FROM TSysViewMenu WHERE 1=2");
        rs->AddNew();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            rs->Field(it.key()).setValue(it.key() == "MViewName" ? QVariant(MDXor_Cls().Encrypt(it.value().toString()))
                                                                 : it.value());
        rs->UpdateBatch();
    }

    QVariant column(const QString &name, const QString &id)
    {
        return scalar("SELECT " + name + " FROM TSysViewMenu WHERE Men_XH = " + id);
    }

    // The rows as "MName|caption read back|MPos|Mextend", by number.
    QStringList rows()
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysViewMenu ORDER BY Men_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext()) {
            all << rs->Field("MName").Value().toString() + "|"
                       + MDXor_Cls().Encrypt(rs->Field("MViewName").Value().toString()) + "|"
                       + rs->Field("MPos").Value().toString() + "|" + rs->Field("Mextend").Value().toString();
        }
        return all;
    }

    static QStringList names(const Menus_Cls &menus)
    {
        QStringList all;
        for (const auto &m : menus)
            all << m->Name_Str;
        return all;
    }

    static QStringList tempPictures()
    {
        return QDir(PublicFunction_Bas::PrivateTempFolder()).entryList({"*.jpg"}, QDir::Files);
    }

    std::unique_ptr<TestMessageHandler> messages;
};

TEST_P(MenusStorageTest, ReadDBListReadsEveryColumnWithTheNullRules)
{
    const QPixmap stored = picture(Qt::blue, 48);
    insertRow({{"MName", "查询信息"}, {"MViewName", "查询信息"}, {"MType", "12"}, {"MFather", "顶层"}, {"MPos", 2},
               {"MPic", storedJpeg(stored)}, {"MEXP", "说明"}, {"Mextend", "3,5,12"}, {"MDrawGragh", "线"},
               {"MBackPic", storedJpeg(picture(Qt::green, 64))}});
    insertRow({{"MName", "台帐信息"}, {"MViewName", "台帐信息"}, {"MPos", 1}});
    insertRow({{"MPos", QVariant()}, {"MBackPic", QByteArray("")}}); // everything Null, an empty background
    insertRow({{"MName", "台帐信息"}, {"MViewName", "第二个"}, {"MPos", 4}});   // a name read already
    insertRow({{"MName", "怪数"}, {"MType", "abc"}, {"MPos", 5}});

    Menus_Cls menus;
    menus.ReadDBList();
    ASSERT_EQ(names(menus), QStringList({"", "台帐信息", "查询信息", "怪数"})); // a Null position sorts first

    const auto ledgers = menus.Item("台帐信息");
    EXPECT_EQ(ledgers->ViewName_str, "台帐信息"); // the first row of the name wins
    EXPECT_EQ(ledgers->FunType, 3);
    EXPECT_EQ(ledgers->MenuPic.cacheKey(), MenuSub_Cls::DefaultMenuPic().cacheKey());
    EXPECT_EQ(MenuSub_Cls::DefaultMenuPic().size(), QSize(32, 32));
    EXPECT_TRUE(ledgers->BackPic.isNull());

    const auto queries = menus.Item("查询信息");
    EXPECT_EQ(QStringList({queries->ViewName_str, queries->Father_Str, queries->EXPStr, queries->Tag,
                           queries->mvarLineDrawG}),
              QStringList({"查询信息", "顶层", "说明", "3,5,12", "线"}));
    EXPECT_EQ(queries->FunType, 12);
    EXPECT_EQ(queries->Pos, 2);
    EXPECT_EQ(queries->MenuPic.size(), QSize(48, 48));
    EXPECT_EQ(queries->BackPic.size(), QSize(64, 64));
    EXPECT_EQ(queries->id, scalar("SELECT Men_XH FROM TSysViewMenu WHERE MViewName IS NOT NULL AND MType = '12'").toString());

    const auto blank = menus.Item("MEN");
    EXPECT_EQ(QStringList({blank->ViewName_str, blank->Father_Str, blank->EXPStr, blank->Tag, blank->mvarLineDrawG}),
              QStringList({"", "", "", "", ""}));
    EXPECT_EQ(blank->FunType, 3);
    EXPECT_EQ(blank->Pos, 3);
    EXPECT_TRUE(blank->BackPic.isNull()); // the empty value stored for "no background"
    EXPECT_EQ(menus.Item("怪数")->FunType, 0);
    for (const auto &m : menus)
        EXPECT_EQ(m->State, MenuSub_Cls::Saved) << m->Name_Str.toStdString();

    // A second read keeps what is loaded, unsaved changes included, and adds only new names.
    ledgers->Tag = "7";
    ledgers->State = MenuSub_Cls::Changed;
    menus.Remove("怪数");
    insertRow({{"MName", "统计信息"}, {"MPos", 0}});
    menus.ReadDBList();
    EXPECT_EQ(names(menus), QStringList({"", "台帐信息", "查询信息", "统计信息", "怪数"}));
    EXPECT_EQ(menus.Item("台帐信息"), ledgers);
    EXPECT_EQ(ledgers->Tag, "7");
    EXPECT_EQ(ledgers->State, MenuSub_Cls::Changed);
    menus.ReadDBList();
    EXPECT_EQ(menus.Count(), 5);
    EXPECT_TRUE(messages->errors.isEmpty());

    // A failing query is reported by the query helper and adds nothing.
    exec("DROP TABLE TSysViewMenu");
    Menus_Cls none;
    none.ReadDBList();
    EXPECT_EQ(none.Count(), 0);
    EXPECT_FALSE(errorLogRows().isEmpty());
}

TEST_P(MenusStorageTest, RowsFollowTheEditStates)
{
    Menus_Cls menus;
    const auto ledgers = menu("台帐信息", MenuSub_Cls::New);
    ledgers->Pos = 1;
    ledgers->Tag = "3,5,12";
    const auto queries = menu("查询信息", MenuSub_Cls::New);
    queries->Pos = 2;
    const auto unsaved = menu("草稿", MenuSub_Cls::ToDelete);
    const auto idle = menu("统计信息", MenuSub_Cls::Saved);
    for (const auto &m : {ledgers, queries, unsaved, idle})
        menus.AddItem(m);

    EXPECT_TRUE(menus.WriteToDB());
    EXPECT_EQ(rows(), QStringList({"台帐信息|台帐信息|1|3,5,12", "查询信息|查询信息|2|"}));
    EXPECT_EQ(ledgers->State, MenuSub_Cls::Saved);
    EXPECT_EQ(ledgers->id, scalar("SELECT Men_XH FROM TSysViewMenu WHERE MName = '台帐信息'").toString());
    EXPECT_EQ(queries->id, scalar("SELECT Men_XH FROM TSysViewMenu WHERE MName = '查询信息'").toString());
    EXPECT_FALSE(menus.HasItem("草稿")); // never saved: no row touched, gone from the list
    EXPECT_EQ(menus.Count(), 3);
    EXPECT_FALSE(idle->SavetoDB());

    // A menu renamed since it was filed still leaves the list when deleted.
    ledgers->Tag = "3";
    ledgers->State = MenuSub_Cls::Changed;
    queries->Name_Str = queries->ViewName_str = "查询";
    queries->State = MenuSub_Cls::ToDelete;
    EXPECT_TRUE(menus.WriteToDB());
    EXPECT_EQ(rows(), QStringList{"台帐信息|台帐信息|1|3"});
    EXPECT_EQ(names(menus), QStringList({"台帐信息", "统计信息"}));
    EXPECT_TRUE(messages->errors.isEmpty());

    // A changed menu whose row is gone is written as a new row.
    exec("DELETE FROM TSysViewMenu");
    ledgers->State = MenuSub_Cls::Changed;
    const QString oldId = ledgers->id;
    EXPECT_TRUE(menus.WriteToDB());
    EXPECT_EQ(rows(), QStringList{"台帐信息|台帐信息|1|3"});
    EXPECT_NE(ledgers->id, oldId);
    EXPECT_EQ(ledgers->id, scalar("SELECT Men_XH FROM TSysViewMenu").toString());

    // Failed writes keep the menus and their states, and are reported: a delete that did not
    // happen is no success.
    exec("DROP TABLE TSysViewMenu");
    ledgers->State = MenuSub_Cls::Changed;
    idle->id = "7";
    idle->State = MenuSub_Cls::ToDelete;
    EXPECT_FALSE(idle->SavetoDB());
    EXPECT_FALSE(menus.WriteToDB());
    EXPECT_EQ(ledgers->State, MenuSub_Cls::Changed);
    EXPECT_EQ(idle->State, MenuSub_Cls::ToDelete);
    EXPECT_TRUE(menus.HasItem("统计信息"));
    EXPECT_TRUE(errorLogRows().last().contains("[IN SubMenu Save]"));
}

TEST_P(MenusStorageTest, MenuPictureIsStoredAsJpegOnlyWhenTheMenuHasOne)
{
    const QStringList tempBefore = tempPictures();
    const auto m = menu("台帐信息", MenuSub_Cls::New);
    const QPixmap pic = picture(Qt::red);
    m->MenuPic = pic;
    ASSERT_TRUE(m->SavetoDB());
    EXPECT_EQ(column("MPic", m->id).toByteArray(), storedJpeg(pic));

    // Without a picture the stored one stays.
    m->MenuPic = QPixmap();
    m->EXPStr = "改过";
    m->State = MenuSub_Cls::Changed;
    ASSERT_TRUE(m->SavetoDB());
    EXPECT_EQ(column("MEXP", m->id).toString(), "改过");
    EXPECT_EQ(column("MPic", m->id).toByteArray(), storedJpeg(pic));

    Menus_Cls menus;
    menus.ReadDBList();
    EXPECT_EQ(menus.Item("台帐信息")->MenuPic.size(), QSize(32, 32));
    EXPECT_EQ(tempPictures(), tempBefore); // the picture's file is gone again
}

TEST_P(MenusStorageTest, SaveBackPicStoresAtOnce)
{
    const auto m = menu("台帐信息", MenuSub_Cls::New);
    ASSERT_TRUE(m->SavetoDB());
    m->State = MenuSub_Cls::Changed; // left as it is by SaveBackPic
    const QPixmap pic = picture(Qt::green, 40);
    const QString pngPath = QDir(PublicFunction_Bas::PrivateTempFolder()).filePath("背景.png");
    ASSERT_TRUE(picture(Qt::yellow, 20).save(pngPath, "png"));
    QFile png(pngPath);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray pngStored = png.readAll() + QByteArray("\0png\0\0\0\0\0\0\0", 11);
    png.close();

    const struct
    {
        const char *name;
        QPixmap picture;
        QString path;
        QByteArray stored;
        QSize readBack; // 0 x 0: no background picture
    } cases[] = {
        {"picture as JPEG", pic, QString(), storedJpeg(pic), QSize(40, 40)},
        {"the given file", pic, pngPath, pngStored, QSize(20, 20)},
        {"no picture", QPixmap(), QString(), QByteArray(""), QSize(0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(m->SaveBackPic(c.picture, c.path));
        EXPECT_EQ(m->BackPic.cacheKey(), c.picture.cacheKey());
        const QVariant stored = column("MBackPic", m->id);
        EXPECT_FALSE(stored.isNull());
        EXPECT_EQ(stored.toByteArray(), c.stored);
        Menus_Cls menus;
        menus.ReadDBList();
        EXPECT_EQ(menus.Item("台帐信息")->BackPic.size(), c.readBack);
    }
    EXPECT_EQ(m->State, MenuSub_Cls::Changed);
    QFile::remove(pngPath);

    // A menu never saved has no row to hold the picture: nothing is touched.
    const auto unsaved = menu("草稿", MenuSub_Cls::New);
    EXPECT_FALSE(unsaved->SaveBackPic(pic, QString()));
    EXPECT_TRUE(unsaved->BackPic.isNull());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysViewMenu").toInt(), 1);
    EXPECT_TRUE(messages->errors.isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(MenusStorageTest);

} // namespace
