#include "widgets/WindowRegistry.h"

#include "base/Messages.h"

#include <QHash>

namespace WindowRegistry {

namespace {

QHash<QString, Factory> &factories()
{
    static QHash<QString, Factory> registered;
    return registered;
}

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

} // namespace

void Register(const QString &name, Factory factory)
{
    factories().insert(folded(name), std::move(factory));
}

bool Has(const QString &name)
{
    return factories().contains(folded(name));
}

QWidget *Create(const QString &name, QWidget *parent)
{
    const auto it = factories().constFind(folded(name));
    if (it == factories().constEnd() || !it.value()) {
        ShowNotProvided();
        return nullptr;
    }
    return it.value()(parent);
}

void ShowNotProvided()
{
    PublicFunction_Bas::ShowMsg(QStringLiteral("此功能尚未提供。"), 64);
}

void Clear()
{
    factories().clear();
}

} // namespace WindowRegistry
