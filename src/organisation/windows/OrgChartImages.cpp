#include "organisation/windows/OrgChartImages.h"

#include <QHash>

// Resources of a static library are registered only when asked for; outside any namespace, as
// the registration function is declared where it is used.
static void initOrgChartImagesResource()
{
    Q_INIT_RESOURCE(orgchart);
}

QPixmap OrgChartImage(int index)
{
    static const QHash<int, QPixmap> images = [] {
        initOrgChartImagesResource();
        const QHash<int, const char *> files = {{1, "plus"},   {2, "minus"}, {4, "company"},
                                                {5, "department"}, {6, "post"},  {7, "staff"}};
        QHash<int, QPixmap> loaded;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            loaded.insert(it.key(), QPixmap(QStringLiteral(":/korvane/orgchart/%1.png").arg(QLatin1String(it.value()))));
        return loaded;
    }();
    return images.value(index);
}
