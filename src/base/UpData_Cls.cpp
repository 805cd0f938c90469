/*
 * Keeps the update settings in an ini file in the program folder. ReadSetting decodes the file
 * from GBK, splits it into keyed items and takes them in a fixed order: address, update switch,
 * database switch. SaveSetting writes the same three back, and ProgramUpData hands out one shared
 * object that it reads on first use.
 */
#include "base/UpData_Cls.h"

#include "base/LoggedFiles.h"
#include "base/SysInfo_cls.h"
#include "common/Gbk.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace {

// The file's lines joined without their line ends; the empty text when it cannot be read. Lines are
// kept whole, so a comma in the address survives.
QString readSettingLines(const QString &path)
{
    QFile file(PublicFunction_Bas::NativePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = gbkToUnicodeReplacing(file.readAll());
    // Items may therefore stand on lines of their own: the "^;^" marks separate them, not the line
    // ends.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// Accepts True and False in any letter case, or a number, where all but zero is true: "-1" gives
// true, "0" false. Other text gives nullopt, which ReadSetting takes as the sign to stop.
std::optional<bool> truthValue(const QString &text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (vb::IsNumeric(text))
        return vb::Val(text) != 0;
    return std::nullopt;
}

} // namespace

UpData_Cls::UpData_Cls() : m_settingPath(QDir(SysInfo_cls::AppPath()).filePath(QStringLiteral("UpDataSetting.ini")))
{
}

void UpData_Cls::ReadSetting()
{
    const QString text = readSettingLines(m_settingPath);
    if (text.isEmpty())
        return;
    std::shared_ptr<KeyedCollection<QString>> items;
    try {
        items = PublicFunction_Bas::SplitToCollection(text, QStringLiteral("^;^"));
    } catch (const TrappedError &) {
        // No member has been assigned yet, so all three keep their values.
        return; // a key given twice: the file is not read
    }
    const auto value = [&items](const char *key) {
        const QString name = QString::fromLatin1(key);
        // Exists is asked first, so a missing key becomes nullopt and Item is not called for it.
        return items->Exists(name) ? std::optional<QString>(*items->Item(name)) : std::nullopt;
    };

    const std::optional<QString> url = value("UpURL");
    if (!url)
        return;
    // Members are assigned one by one: with "AutoUpAppl=maybe" the new address is already taken,
    // while both switches stay as they were.
    UpdataURL = *url;
    const std::optional<bool> autoUpdate = truthValue(value("AutoUpAppl").value_or(QString()));
    if (!autoUpdate)
        return;
    AutoUpdate = *autoUpdate;
    const std::optional<bool> autoDataPath = truthValue(value("AutoDBConnection").value_or(QString()));
    if (!autoDataPath)
        return;
    AutoDataPath = *autoDataPath;
}

bool UpData_Cls::SaveSetting()
{
    const QString sep = QStringLiteral("^;^");
    const auto truth = [](bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); };
    const QString text = QStringLiteral("UpURL=") + UpdataURL + sep + QStringLiteral("AutoUpAppl=") + truth(AutoUpdate) + sep
                         + QStringLiteral("AutoDBConnection=") + truth(AutoDataPath) + sep;
    return PublicFunction_Bas::WriteTextFile(m_settingPath, text);
}

UpData_Cls &ProgramUpData()
{
    // The initializer runs once, even with several threads calling, so the reading is over before
    // a caller gets the object.
    static UpData_Cls *settings = [] {
        static UpData_Cls instance;
        instance.ReadSetting();
        return &instance;
    }();
    return *settings;
}
