#include "widgets/StartPages.h"

#include <utility>

namespace {
StartPageRefresher &refresher()
{
    static StartPageRefresher installed;
    return installed;
}
} // namespace

StartPageRefresher SetStartPageRefresher(StartPageRefresher refresher_)
{
    return std::exchange(refresher(), std::move(refresher_));
}

void RefreshStartPages(const QString &menu)
{
    if (refresher())
        refresher()(menu);
}
