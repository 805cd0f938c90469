/*
 * Checks a grid's print options in three places: as one line of text, in a key-value store, and
 * through the modal preview. The text tests turn SheetPrintSettings into "name=value;" items and
 * back without any store. The fixture tests install a MemoryConfigStore as the shared store, run
 * saving, loading and the preview on a real SheetView, and then look at the store's entries and
 * recorded writes. The zoom is not part of SheetPrintSettings but travels beside it in the global
 * gPrintZoom, so the fixture resets it before each test.
 */
#include "widgets/GridPrintSettings.h"

#include "widgets/Frm_GridPrint.h"
#include "platform/spread/SheetPageView.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/spread/SheetView.h"

#include "support/db/EngineTest.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QMap>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;
using spread::SheetPrintSettings;

// Base value that differs from a default SheetPrintSettings in its flags, codes and margins, so an
// item that was not applied shows up in a comparison. Header and footer keep their defaults
// because the setting text does not carry them.
SheetPrintSettings allOff()
{
    SheetPrintSettings s;
    s.colHeaders = s.rowHeaders = s.border = s.color = s.gridLines = s.shadows = s.useDataMax = false;
    s.range = spread::PrintRange::All;
    // Margins are in twips, so 720 is half an inch.
    s.marginTop = s.marginBottom = s.marginLeft = s.marginRight = 720;
    s.orientation = spread::PrintOrientation::Landscape;
    return s;
}

// Compared character by character: the spelling "RolHeaders" and the blank before some "=" signs
// belong to the stored format. In this text PrintRange::All is written as 0 and Landscape as 2.
const QString kAllOffText = QStringLiteral(
    "ColHeaders=False;RolHeaders=False;Border =False;color=False;Grid=False;Shadows=False;UseDataMax =False;"
    "PrintType=0;MarginTop=720;MarginBottom =720;MarginLeft=720;MarginRight=720;Orientation=2;zoom=3");

TEST(PrintSettingText, WritesTheFourteenItemsInOrderAndReadsThemBack)
{
    EXPECT_EQ(FormatPrintSettingText(allOff(), 3), kAllOffText);

    SheetPrintSettings read; // every flag on, other codes and margins
    qint16 zoom = 0;
    ApplyPrintSettingText(kAllOffText, read, zoom);
    EXPECT_EQ(read, allOff());
    EXPECT_EQ(zoom, 3);

    SheetPrintSettings mixed = allOff();
    mixed.rowHeaders = mixed.useDataMax = true;
    mixed.range = spread::PrintRange::PageRange;
    // Both margins lie exactly on a half: 1000.5 goes down to 1000 and 1001.5 goes up to 1002.
    // Rounding halves up would give 1001 for the first and fail here.
    mixed.marginTop = 1000.5; // whole twips, half to even
    mixed.marginLeft = 1001.5;
    mixed.orientation = spread::PrintOrientation::Default;
    const QString text = FormatPrintSettingText(mixed, -2);
    EXPECT_EQ(text, "ColHeaders=False;RolHeaders=True;Border =False;color=False;Grid=False;Shadows=False;"
                    "UseDataMax =True;PrintType=3;MarginTop=1000;MarginBottom =720;MarginLeft=1002;"
                    "MarginRight=720;Orientation=0;zoom=-2");
    SheetPrintSettings back;
    ApplyPrintSettingText(text, back, zoom);
    // The text holds only the rounded margins, so the expected value has to take them over before
    // the comparison.
    mixed.marginTop = 1000;
    mixed.marginLeft = 1002;
    EXPECT_EQ(back, mixed);
    EXPECT_EQ(zoom, -2);
}

// Each row is applied to allOff() with a zoom of 7, so a 7 afterwards means that the zoom item was
// absent or refused.
TEST(PrintSettingText, EachUnusableItemIsSkippedByItself)
{
    const struct
    {
        const char *text;
        qint16 zoomAfter;
        // A plain function pointer, so a row can name allOff itself or give a lambda without
        // captures.
        SheetPrintSettings (*expected)();
    } cases[] = {
        // only the zoom: no option changes
        {"zoom=5", 5, allOff},
        // keys found without regard to case, blanks around keys and values, items without "="
        {" COLHEADERS = true ; rolheaders=1;junk; MarginBottom=99 ;Zoom = 4", 4,
         [] {
             // "1" counts as true just like the word, and "junk" is passed over without stopping
             // the items after it.
             SheetPrintSettings s = allOff();
             s.colHeaders = s.rowHeaders = true;
             s.marginBottom = 99;
             return s;
         }},
        // values the grid refuses: not a flag, not a number, codes out of range, zoom beyond 16 bits
        {"Grid=maybe;MarginTop=wide;PrintType=4;Orientation=-1;Shadows=-1;zoom=40000", 7,
         [] {
             // Shadows=-1 is the one usable item here, since -1 also counts as true. The zoom
             // stays 7 because 40000 is above 32767, the largest qint16.
             SheetPrintSettings s = allOff();
             s.shadows = true;
             return s;
         }},
        {"", 7, allOff},
        {"no items here", 7, allOff},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SheetPrintSettings s = allOff();
        qint16 zoom = 7;
        ApplyPrintSettingText(QString::fromUtf8(c.text), s, zoom);
        EXPECT_EQ(s, c.expected());
        EXPECT_EQ(zoom, c.zoomAfter);
    }
    SheetPrintSettings s;
    qint16 zoom = 0;
    // "Grid" and "grid" are one key when case is ignored. A repeated key is not skipped like an
    // unusable value; it raises error 457.
    EXPECT_EQ(trappedErrorOf([&] { ApplyPrintSettingText(QStringLiteral("Grid=1;grid=0"), s, zoom); }).Number, 457);
}

// The shared settings as the user's settings store keeps them: entries "ALL" + tag + key, a
// missing entry created empty when read; every write is recorded.
class MemoryConfigStore : public AllUserConfigStore
{
public:
    QString GetAllUserConfig(const QString &key, const QString &tag) override
    {
        const QString entry = QStringLiteral("ALL") + tag + key;
        // This insert bypasses `writes`, so a lookup leaves an entry behind without counting as a
        // save.
        if (!entries.contains(entry))
            entries.insert(entry, QString());
        return entries.value(entry);
    }
    bool SetAllUserConfig(const QString &key, const QString &tag, const QString &value) override
    {
        entries.insert(QStringLiteral("ALL") + tag + key, value);
        // Records the tag alone, so the tests can compare which kinds of entry were saved, and in
        // what order, whatever the key.
        writes << tag;
        return true;
    }

    QMap<QString, QString> entries;
    QStringList writes;
};

class GridPrintStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetAllUserConfigStore(&store);
        gPrintZoom = 0;
    }
    // The store is a member of the fixture, so the global pointer to it is cleared before the
    // fixture is destroyed.
    void TearDown() override { SetAllUserConfigStore(nullptr); }

    MemoryConfigStore store;
    spread::SheetView grid;
};

TEST_F(GridPrintStore, SavesOnlyWhatChangedAndNeverABlankHeader)
{
    SheetPrintSettings options = allOff();
    options.header = QStringLiteral("/c订单 /p");
    SetGridPrintOptions(grid, options);
    gPrintZoom = 3;
    SavePrintSettings(grid, QStringLiteral("Orders"));
    // Pins the order as well: the header is written before the setting text.
    EXPECT_EQ(store.writes, (QStringList{"Header", "PrintSetting"}));
    EXPECT_EQ(store.entries.value("ALLHeaderOrders"), "/c订单 /p");
    EXPECT_EQ(store.entries.value("ALLPrintSettingOrders"), kAllOffText);
    EXPECT_TRUE(store.entries.contains("ALLHeaderOrders"));
    EXPECT_FALSE(store.entries.contains("ALLFooterOrders")); // a blank footer is not even looked up

    store.writes.clear();
    SavePrintSettings(grid, QStringLiteral("Orders"));
    // The second save finds the stored header and text equal to the grid's and writes neither.
    EXPECT_TRUE(store.writes.isEmpty()); // nothing changed

    // A header of blanks counts as empty, so this save writes the new footer and leaves the
    // earlier header in the store.
    options.header = QStringLiteral("   "); // clearing the header keeps the stored one
    options.footer = QStringLiteral("/r第 /p 页");
    SetGridPrintOptions(grid, options);
    SavePrintSettings(grid, QStringLiteral("Orders"));
    EXPECT_EQ(store.writes, QStringList{"Footer"});
    EXPECT_EQ(store.entries.value("ALLHeaderOrders"), "/c订单 /p");
}

TEST_F(GridPrintStore, LoadsIntoTheGridKeepingItsOwnHeader)
{
    store.entries.insert("ALLHeaderOrders", "stored header");
    store.entries.insert("ALLFooterOrders", "stored footer");
    store.entries.insert("ALLPrintSettingOrders", kAllOffText);
    // Starts from the defaults rather than allOff(), so the loaded text has to change flags, codes
    // and margins to match the expected value.
    SheetPrintSettings own;
    own.header = QStringLiteral("own header");
    SetGridPrintOptions(grid, own);

    LoadPrintSettings(grid, QStringLiteral("Orders"));
    SheetPrintSettings expected = allOff();
    expected.header = QStringLiteral("own header");
    // The grid has a header but no footer, so only the footer is taken from the store.
    expected.footer = QStringLiteral("stored footer");
    EXPECT_EQ(GridPrintOptions(grid), expected);
    EXPECT_EQ(gPrintZoom, 3);

    // nothing stored under a key: the options stay, empty entries are left behind
    spread::SheetView other;
    LoadPrintSettings(other, QStringLiteral("New"));
    EXPECT_EQ(GridPrintOptions(other), SheetPrintSettings());
    // The empty text has no zoom item, so the 3 from the previous load remains.
    EXPECT_EQ(gPrintZoom, 3);
    // The default "missing" tells an entry that exists but is empty from one that was never
    // created.
    EXPECT_EQ(store.entries.value("ALLPrintSettingNew", "missing"), "");

    SetAllUserConfigStore(nullptr);
    // Loading without an installed store raises error 91 instead of leaving the options quietly
    // unchanged.
    EXPECT_EQ(trappedErrorOf([&] { LoadPrintSettings(grid, QStringLiteral("Orders")); }).Number, 91);
}

TEST_F(GridPrintStore, ThePreviewShowsTheGridAndSavesUnderItsKey)
{
    grid.sheet()->setMaxCols(3);
    grid.sheet()->setMaxRows(3);
    grid.sheet()->setText(1, 1, QStringLiteral("x"));
    SheetPrintSettings options;
    options.footer = QStringLiteral("footer");
    SetGridPrintOptions(grid, options);
    for (const QString &key : {QString(), QStringLiteral("Orders")}) {
        SCOPED_TRACE(key.toStdString());
        int pages = 0;
        // ShowGridPrint blocks while the preview is open, so the check is queued first and runs
        // inside the preview's own event loop.
        QTimer::singleShot(0, [&pages] {
            auto *preview = qobject_cast<Frm_GridPrint *>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            // The page count is read before the action is triggered, because the preview is not
            // touched after it.
            pages = preview->fpSpPreview->pageCount();
            preview->ActionByID(107);
        });
        ShowGridPrint(grid, key);
        EXPECT_EQ(pages, 1);
        // QMap::value also gives an empty string for a missing entry, so for the empty key this
        // line cannot tell a blank entry from none. The contains check after the loop does.
        EXPECT_EQ(store.entries.value("ALLFooter" + key), key.isEmpty() ? "" : "footer");
    }
    EXPECT_FALSE(store.entries.contains("ALLFooter")); // the empty key saves nothing
}

} // namespace
