// The staff list as painted, saved for a look: three people with their photos in the large-icon
// view, the side panel open and the banner drawn after two clicks.

#include "PicTableFixture.h"

#include "organisation/windows/PanelBanner.h"
#include "support/Screenshots.h"

#include <QListView>

namespace {

using PicTableScreenshotTest = PicTableTest;

TEST_P(PicTableScreenshotTest, ThreePeopleWithPhotos)
{
    makeStaffLedger();
    addPerson(10001, QStringLiteral("张三"), QStringLiteral("财务部"), photoBytes(QColor(0xC0, 0x39, 0x2B), 64));
    addPerson(10002, QStringLiteral("李四"), QStringLiteral("市场部"), photoBytes(QColor(0x27, 0x80, 0x60), 64));
    addPerson(10003, QStringLiteral("王五"), QStringLiteral("行政部"), photoBytes(QColor(0x29, 0x60, 0xB9), 64));
    Frm_PicTable &w = openWindow();
    w.Timer1_Timer();
    clickWidget(w.pic_Banner);
    clickWidget(w.pic_Banner);
    ASSERT_EQ(w.panelWidth(), 2535);
    ASSERT_EQ(w.iList.size(), 3);
    ASSERT_EQ(w.LV->viewMode(), QListView::IconMode);
    ASSERT_TRUE(saveScreenshot(&w, QStringLiteral("Frm_PicTable")));
    w.hide();
}

KORVANE_INSTANTIATE_ON_SQLITE(PicTableScreenshotTest);

} // namespace
