// The chart as the sheet view paints it, saved for a look: a company, three departments, one of
// them open with two posts, one post open with three staff.

#include "OrgChartFixture.h"

#include "platform/spread/SheetView.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(OrgChartScreenshot, OpenBranchesWithLinesAndMarkers)
{
    OrgChartFixture f;
    auto a = f.child(*f.st.OrRootBut, "财务部");
    f.child(*f.st.OrRootBut, "市场部");
    f.child(*f.st.OrRootBut, "行政部");
    auto post = f.child(*a, "会计");
    auto other = f.child(*a, "出纳");
    f.child(*other, "赵六");
    for (const char *name : {"张三", "李四", "王五"})
        f.child(*post, name);
    f.st.SetExpand(*f.st.OrRootBut);
    f.st.SetExpand(*a);
    f.st.SetExpand(*post);
    ASSERT_EQ(f.boxesInRow(17).size(), 3);

    f.sheet.setGridShown(false);
    for (int r = 1; r <= f.sheet.maxRows(); ++r)
        f.sheet.setRowHeight(r, OrgChartFixture::isLineRow(r) ? 10 : 16);
    spread::SheetView view(&f.sheet);
    int width = 60;
    for (int c = 0; c <= f.sheet.maxCols(); ++c)
        width += spread::SheetModel::pixelsFromColWidth(f.sheet.colWidth(c));
    view.resize(width, 420);
    view.show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    ASSERT_TRUE(view.grab().save(folder + QStringLiteral("/OrgChartSheet.png")));
}

} // namespace
