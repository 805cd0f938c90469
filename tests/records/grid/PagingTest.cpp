// Reading a record window's records page by page: when it pages, which page it shows, its labels
// and its caption label, on both engines.

#include "RecordWindowTest.h"

#include <QLabel>

namespace {

class PagingTest : public RecordWindowTest
{
};

TEST_P(PagingTest, AFirstActivationReadsTheFirstPage)
{
    insertRows(5);
    Frm_Grid *window = openLedger();
    EXPECT_EQ(window->windowTitle(), "物品");
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 5);
    EXPECT_EQ(window->QvCopt->text(), "物品[5]");
    EXPECT_FALSE(window->PicPage->isVisible());
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(PagingTest);
