// The staff list's reads: the first read from the timer, refreshing, the pictures of the rows, the
// report view's columns, the user's row filter and a ledger or photo field that is missing.

#include "PicTableFixture.h"

#include "db/BlobStore.h"

#include <QHeaderView>
#include <QListView>
#include <QTableView>
#include <QTimer>

namespace {

using PicTableReadTest = PicTableTest;

TEST_P(PicTableReadTest, TheTimerReadsOnceAndRefreshKeepsOneColumnPerField)
{
    makeStaffLedger();
    addThreePeople();
    Frm_PicTable &w = openWindow();
    ASSERT_TRUE(w.Timer1->isActive());
    EXPECT_TRUE(w.Timer1->isSingleShot());
    EXPECT_EQ(w.Timer1->interval(), 500);
    EXPECT_EQ(w.listModel()->rowCount(), 0); // loading reads nothing

    // Called directly instead of waiting out the 500 ms. A single-shot timer goes inactive by
    // itself only when it fires, so finding it inactive afterwards shows that the handler stopped
    // it and no second read will follow.
    w.Timer1_Timer();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(itemKeys(), QStringList({"10001", "10002", "10003"}));
    const ado::RecordsetPtr rows = w.PicTableFunForm()->DataSet;
    ASSERT_TRUE(rows);
    const int fields = rows->Fields().Count();
    EXPECT_GE(fields, 4);
    // Round 0 checks the first read and then refreshes; round 1 repeats the same checks on the
    // refreshed list. A refresh that appended its columns to the old ones would exceed fields + 1
    // there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QStringList headers;
        for (int j = 0; j < fields; ++j)
            headers << w.listModel()->headerData(j, Qt::Horizontal).toString();
        EXPECT_EQ(w.listModel()->columnCount(), fields + 1); // the fields and the items' own column
        for (const char *name : {"MC", "BM", "ZW", "zp"})
            EXPECT_TRUE(headers.contains(QLatin1String(name), Qt::CaseInsensitive)) << name;
        if (round == 0) {
            // Added between the two reads, so the fourth key can come only from a real second
            // read.
            addPerson(10004, QStringLiteral("赵六"), QStringLiteral("财务部"));
            // Moves the arrangement away from the top first, so that ArrangeTop afterwards must be
            // the work of the refresh.
            choosePopupItem(QStringLiteral("左排列"));
            choosePopupItem(QStringLiteral("刷新")); // arranged from the top and read again
            EXPECT_EQ(w.arrangement(), Frm_PicTable::ArrangeTop);
            EXPECT_EQ(itemKeys(), QStringList({"10001", "10002", "10003", "10004"}));
        }
    }
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(PicTableReadTest, APhotoBecomesTheItemsIconAndOtherValuesShowTheDefault)
{
    makeStaffLedger();
    addThreePeople();
    // addPerson leaves zp untouched for a null photo. With 10002 (an empty value) and 10003 (bytes
    // that are no picture) this makes three different ways to have no photo, and all must end at
    // the default icon.
    addPerson(10005, QStringLiteral("孙七"), QStringLiteral("市场部")); // zp Null
    // A long photo kept in the file store, the field holding its reference.
    QImage large(200, 120, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QByteArray stored;
    {
        QBuffer buffer(&stored);
        buffer.open(QIODevice::WriteOnly);
        // BMP keeps the pixels uncompressed: 200 x 120 are 24,000 pixels and at least 72,000
        // bytes. A PNG of a single colour would shrink to a fraction of that and might miss the
        // size the next check demands.
        large.save(&buffer, "BMP");
    }
    ASSERT_GT(stored.size(), PublicFunction_Bas::kLargeValueMinSize);
    ASSERT_TRUE(PublicFunction_Bas::SaveFileObject(QStringLiteral("UseEmployeezp10006"), stored, false));
    // The field receives a reference made from the key, not the bytes. The key is the table, the
    // field and the person's number put together, and it must be the one the photo was saved
    // under.
    addPerson(10006, QStringLiteral("周八"), QStringLiteral("行政部"),
              PublicFunction_Bas::KeyToLargeValueRef(QStringLiteral("UseEmployeezp10006")));

    Frm_PicTable &w = openWindow();
    w.Timer1_Timer();
    ASSERT_EQ(itemKeys(), QStringList({"10001", "10002", "10003", "10005", "10006"}));
    // The rows follow the keys listed above, where 10004 is not used: row 3 is 10005 with the Null
    // photo and row 4 is 10006 with the stored one.
    const struct
    {
        int row;
        QSize picture; // empty: no picture, the default icon
    } cases[] = {{0, {24, 24}}, {1, {}}, {2, {}}, {3, {}}, {4, {200, 120}}};
    // Copies of a QIcon share their cache key, so equal keys prove that an item shows the default
    // icon itself without comparing pixels.
    const qint64 fallback = w.defaultIcon().cacheKey();
    for (const auto &c : cases) {
        const QModelIndex item = w.listModel()->index(c.row, w.itemColumn());
        const QString key = item.data(Frm_PicTable::ItemKeyRole).toString();
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(item.data().toString(), key);
        const QIcon icon = item.data(Qt::DecorationRole).value<QIcon>();
        if (c.picture.isEmpty()) {
            EXPECT_FALSE(w.iList.contains(key));
            EXPECT_EQ(icon.cacheKey(), fallback);
        } else {
            ASSERT_TRUE(w.iList.contains(key));
            EXPECT_EQ(w.iList.value(key).size(), c.picture);
            EXPECT_NE(icon.cacheKey(), fallback);
        }
    }
    // The disc begins at 24 / 12 = 2 and is 24 - 24 / 6 = 20 wide, so it spans 2 to 22 and the
    // point (12, 12) is its middle. The white corners would not tell one photo from another.
    EXPECT_EQ(w.iList.value("10001").toImage().pixelColor(12, 12), QColor(Qt::red));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty()); // the empty value is not handed to the loader
    EXPECT_EQ(w.view(), Frm_PicTable::LargeIcons);
    EXPECT_EQ(w.LV->viewMode(), QListView::IconMode);
    EXPECT_EQ(w.LV->modelColumn(), w.itemColumn());
}

TEST_P(PicTableReadTest, TheReportViewShowsEachValueUnderItsOwnField)
{
    makeStaffLedger();
    addThreePeople();
    Frm_PicTable &w = openWindow();
    w.Timer1_Timer();
    choosePopupItem(QStringLiteral("无排列"));
    EXPECT_TRUE(w.LV_Report->isVisibleTo(&w));
    EXPECT_FALSE(w.LV->isVisibleTo(&w));
    // The last subtraction leaves out the items' own column, which serves the icon view and is
    // hidden in the report.
    const int fields = w.listModel()->columnCount() - 1;
    EXPECT_TRUE(w.LV_Report->isColumnHidden(w.itemColumn()));
    const QStandardItemModel &model = *w.listModel();
    for (int j = 0; j < fields; ++j) {
        const QString name = model.headerData(j, Qt::Horizontal).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(w.LV_Report->isColumnHidden(j));
        // The list's width is shared equally in twips, 15 to a pixel, and one pixel of rounding is
        // allowed. For example, 700 pixels over 6 fields give 10500 / 6 = 1750; a column of 116
        // pixels (1740) or of 117 (1755) passes.
        EXPECT_NEAR(w.LV_Report->columnWidth(j) * 15, w.LV->width() * 15 / fields, 15);
        // Row 1 is 10002. Names are compared without regard to case, so the case in which an
        // engine returns them does not matter.
        const QString expected = name.compare("MC", Qt::CaseInsensitive) == 0   ? QStringLiteral("李四")
                                 : name.compare("BM", Qt::CaseInsensitive) == 0 ? QStringLiteral("市场部")
                                 : name.compare("ID_XH", Qt::CaseInsensitive) == 0 ? QStringLiteral("10002")
                                                                                   : QString(); // ZW and zp
        EXPECT_EQ(model.index(1, j).data().toString(), expected);
    }
    // One selection for both views.
    clickItem(w.LV_Report, model.index(2, w.itemColumn() == 0 ? 1 : 0));
    ASSERT_FALSE(w.LV->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(w.LV->selectionModel()->selectedIndexes().first().row(), 2);
}

TEST_P(PicTableReadTest, TheUsersRowFilterApplies)
{
    makeStaffLedger();
    addThreePeople();
    exec("INSERT INTO TSysDBConfig (DBC_Table, DBC_Where, DBC_User) VALUES ('UseEmployee', 'BM <> ''市场部''', "
         "'tester')");
    // The filter is stored for tester, so the user is switched from ADMIN and the filters are read
    // again, after the insert and before the window reads its rows. Only 10002 is in 市场部 and drops
    // out.
    user.uName = QStringLiteral("tester");
    user.ReadDBWheres();
    Frm_PicTable &w = openWindow();
    w.Timer1_Timer();
    EXPECT_EQ(itemKeys(), QStringList({"10001", "10003"}));
}

TEST_P(PicTableReadTest, WithoutTheLedgerOrItsPhotoFieldNothingIsRead)
{
    // The order matters: both rounds share one database, and the ledger made in the second round
    // would still be there for a round without it.
    for (bool ledger : {false, true}) {
        SCOPED_TRACE(ledger);
        if (ledger) {
            makeStaffLedger(false);
            // With a person in the table, an empty list can only mean that the missing photo field
            // stopped the read, not that there was nobody to show.
            addPerson(10001, QStringLiteral("张三"), QStringLiteral("财务部"));
        }
        Frm_PicTable &w = openWindow();
        EXPECT_FALSE(w.hasPhotoField());
        w.Timer1_Timer();
        EXPECT_EQ(w.ReadData(QString()), 0);
        EXPECT_EQ(w.listModel()->rowCount(), 0);
        EXPECT_EQ(w.listModel()->columnCount(), 0);
        EXPECT_TRUE(w.PicTableFunForm()->SSql.isEmpty()); // no statement was run
    }
    // Checked after both rounds: a missing ledger or photo field is an ordinary state, neither
    // logged as an error nor reported in a message box.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog").toInt(), 0);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(PicTableReadTest);

} // namespace
