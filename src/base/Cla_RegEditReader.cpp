/*
 * Serves registry-style calls from QSettings. An open key is only a normalised group path held by
 * the caller, so OpenRegKey must succeed before values are read or written through it. Each call
 * builds its own QSettings; the object itself remembers just the keys it created.
 */
#include "base/Cla_RegEditReader.h"

#include <QSettings>

Cla_RegEditReader *gRegEditReader = nullptr;

namespace {

QSettings programSettings()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller, which
    // a named local would prevent.
    return QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
}

// "Software\TOLVA\ZODEZAR" as the settings group "Software/TOLVA/ZODEZAR".
QString groupOf(const QString &keyPath)
{
    QString group = keyPath;
    // "\Software\TOLVA\" becomes "Software/TOLVA"; a path of separators alone becomes empty, which
    // both callers reject.
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group;
}

} // namespace

bool Cla_RegEditReader::CreateKey(const QString &KeyName, const QString &pmValue, qint32 pmRoot)
{
    Q_UNUSED(pmValue);
    Q_UNUSED(pmRoot);
    const QString group = groupOf(KeyName);
    QSettings settings = programSettings();
    if (group.isEmpty() || !settings.isWritable() || settings.status() != QSettings::NoError)
        return false;
    // A settings group exists only through its values, so a new key is remembered until one is written.
    m_created.insert(group);
    return true;
}

bool Cla_RegEditReader::OpenRegKey(const QString &pmKeyPath, Key &pmKey, qint32 pmRoot)
{
    Q_UNUSED(pmRoot);
    // Cleared first, so a failed open leaves the key closed even if it was open before.
    pmKey.group.clear();
    const QString group = groupOf(pmKeyPath);
    if (group.isEmpty())
        return false;
    QSettings settings = programSettings();
    if (settings.status() != QSettings::NoError)
        return false;
    settings.beginGroup(group);
    // allKeys() also lists keys in subgroups, so a parent holding only subkeys with values counts
    // as existing.
    const bool exists = !settings.allKeys().isEmpty() || m_created.contains(group);
    settings.endGroup();
    if (exists)
        pmKey.group = group;
    return exists;
}

QString Cla_RegEditReader::GetValueByName(const QString &KeyName, const Key &pmKey) const
{
    if (!pmKey.isOpen())
        return QString();
    const QVariant value = programSettings().value(pmKey.group + QLatin1Char('/') + KeyName);
    // A missing value gives an invalid QVariant; it and non-string types read as empty.
    if (value.typeId() != QMetaType::QString)
        return QString();
    QString text = value.toString();
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text.trimmed();
}

bool Cla_RegEditReader::SetKeyValue(const QString &KeyName, const Key &pmKey, const QString &pmValue)
{
    if (!pmKey.isOpen() || KeyName.isEmpty())
        return false;
    QSettings settings = programSettings();
    if (!settings.isWritable())
        return false;
    settings.setValue(pmKey.group + QLatin1Char('/') + KeyName, pmValue);
    // setValue() only queues the change; sync() writes it out so that status() can report a failed
    // write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void Cla_RegEditReader::CloseRegKey(Key &pmKey)
{
    pmKey.group.clear();
}
