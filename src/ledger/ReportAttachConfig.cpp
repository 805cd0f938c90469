#include "ledger/ReportAttachConfig.h"

#include "common/PublicFunction_Bas.h"

#include <QStringList>

namespace ReportAttachConfig {

namespace {

// The items in the order they are written: the name as written, the key in the list, the default.
struct Setting
{
    const char *written;
    const char *key;
    const char *defaultValue;
};

constexpr Setting kSettings[] = {
    {"LReport", "LReport", "0"},
    {"RReport", "RReport", "0"},
    {"mReport", "MReport", "0"},
    {"LReportTxt", "LReporttxt", ""},
    {"RReportTxt", "RReporttxt", ""},
    {"MReportTxt", "MReporttxt", ""},
    {"RReportImdy", "RReportImdy", "0"},
    {"RReportWhere", "RReportWhere", ""},
    {"RReportChangeField", "RReportChangeField", ""},
};

// The defaults are listed in the order the settings dialog shows them.
constexpr const char *kDefaultOrder[] = {"LReport",    "LReporttxt",   "RReport",     "MReport",           "RReporttxt",
                                         "MReporttxt", "RReportWhere", "RReportImdy", "RReportChangeField"};

QString defaultOf(const QString &key)
{
    for (const Setting &setting : kSettings) {
        if (key.compare(QLatin1String(setting.key), Qt::CaseInsensitive) == 0)
            return QLatin1String(setting.defaultValue);
    }
    return QString();
}

} // namespace

std::shared_ptr<KeyedCollection<QString>> Parse(const QString &text)
{
    if (!text.trimmed().isEmpty())
        return PublicFunction_Bas::SplitToCollection(text, QStringLiteral(";"), false);
    auto defaults = std::make_shared<KeyedCollection<QString>>();
    for (const char *key : kDefaultOrder)
        defaults->Add(std::make_shared<QString>(defaultOf(QLatin1String(key))), QLatin1String(key));
    return defaults;
}

QString Compose(const KeyedCollection<QString> &list)
{
    QStringList items;
    for (const Setting &setting : kSettings) {
        const QString key = QLatin1String(setting.key);
        items << QLatin1String(setting.written) + QLatin1Char('=')
                     + (list.Exists(key) ? *list.Item(key) : QLatin1String(setting.defaultValue));
    }
    return items.join(QLatin1Char(';'));
}

} // namespace ReportAttachConfig
