// The designer's cell menu on the right button, on a stored form opened to change it and opened
// only for its format.

#include "GridDesTest.h"
#include "support/WidgetEvents.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"

#include <QMenu>

namespace {

// The designer with its real command bars.
class GridDesMenuWindow : public Frm_GridDes
{
public:
    using Frm_GridDes::Frm_GridDes;
    void InitSheetLayout(bool) override {}
    void InitFunctionList() override {}
};

class GridDesFormatMenuTest : public GridDesTest
{
};

TEST_P(GridDesFormatMenuTest, RightButtonOpensTheCellMenuOutsideOnlyFormatMode)
{
    for (const bool onlyFormat : {false, true}) {
        SCOPED_TRACE(onlyFormat);
        GridDesMenuWindow d;
        QString key = formKey;
        d.InitGridSheet(key, 6, onlyFormat);
        d.InitCommandBars();
        d.show();
        xtp::CommandControl *item = d.CommandBars->FindControl(146);
        ASSERT_NE(item, nullptr);
        auto *menu = qobject_cast<QMenu *>(item->ParentBar()->widget());
        ASSERT_NE(menu, nullptr);
        clickItem(d.fpSprCell, d.fpSprCell->model()->index(2, 2), Qt::RightButton);
        EXPECT_EQ(menu->isVisible(), !onlyFormat);
        menu->close();
        d.setDesignChanged(0);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDesFormatMenuTest);

} // namespace
