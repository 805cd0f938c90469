#include "ledger/ReportAttachConfig.h"

#include "common/PublicFunction_Bas.h"

#include <QStringList>

namespace ReportAttachConfig {

namespace {

// The items in the order they are written: the name as written, the key in the list, the default,
// and, where the models write the name otherwise, their spelling.
struct Setting
{
    const char *written;
    const char *key;
    const char *defaultValue;
    const char *modelsWritten = nullptr;
};

constexpr Setting kSettings[] = {
    {"LReport", "LReport", "0"},
    {"RReport", "RReport", "0"},
    {"MReport", "MReport", "0", "mReport"},
    {"LReportTxt", "LReporttxt", ""},
    {"RReportTxt", "RReporttxt", ""},
    {"MReportTxt", "MReporttxt", ""},
    {"RReportImdy", "RReportImdy", "0"},
    {"RReportWhere", "RReportWhere", ""},
    {"RReportChangeField", "RReportChangeField", ""},
};

// The models list the defaults in the order the settings dialog shows them; the report module in
// its own.
constexpr const char *kModelsDefaultOrder[] = {"LReport",      "LReporttxt",  "RReport",
                                               "MReport",      "RReporttxt",  "MReporttxt",
                                               "RReportWhere", "RReportImdy", "RReportChangeField"};
constexpr const char *kReportsDefaultOrder[] = {"LReport",      "MReport",     "LReporttxt",
                                                "RReport",      "RReporttxt",  "MReporttxt",
                                                "RReportWhere", "RReportImdy", "RReportChangeField"};

QString defaultOf(const QString &key)
{
    for (const Setting &setting : kSettings) {
        if (key.compare(QLatin1String(setting.key), Qt::CaseInsensitive) == 0)
            return QLatin1String(setting.defaultValue);
    }
    return QString();
}

} // namespace

std::shared_ptr<KeyedCollection<QString>> Parse(const QString &text, Style style)
{
    if (!text.trimmed().isEmpty())
        return PublicFunction_Bas::SplitToCollection(text, QStringLiteral(";"), false);
    auto defaults = std::make_shared<KeyedCollection<QString>>();
    for (const char *key : style == Style::Reports ? kReportsDefaultOrder : kModelsDefaultOrder)
        defaults->Add(std::make_shared<QString>(defaultOf(QLatin1String(key))), QLatin1String(key));
    return defaults;
}

QString Compose(const KeyedCollection<QString> &list, Style style)
{
    QStringList items;
    for (const Setting &setting : kSettings) {
        const QString key = QLatin1String(setting.key);
        const char *written =
            style == Style::Models && setting.modelsWritten ? setting.modelsWritten : setting.written;
        QString value;
        if (style == Style::Reports || list.Exists(key))
            value = *list.Item(key); // a missing item raises error 5 in the report module's style
        else
            value = QLatin1String(setting.defaultValue);
        items << QLatin1String(written) + QLatin1Char('=') + value;
    }
    return items.join(QLatin1Char(';'));
}

} // namespace ReportAttachConfig
