/*
 * Holds one table of window factories under case-folded names, plus an optional gate; Create looks
 * up the name, then asks the gate, and only then runs the factory.
 */
#include "widgets/WindowRegistry.h"

#include "base/Messages.h"

#include <QHash>

#include <utility>

namespace WindowRegistry {

namespace {

// Built on first use, so a registration made during static initialisation finds the table ready.
QHash<QString, Factory> &factories()
{
    static QHash<QString, Factory> registered;
    return registered;
}

Gate &gate()
{
    static Gate installed;
    return installed;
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
    // An empty factory counts as unregistered, since calling an empty std::function throws.
    if (it == factories().constEnd() || !it.value()) {
        ShowNotProvided();
        return nullptr;
    }
    // The gate gets the name as the caller spelled it, not folded.
    if (gate() && !gate()(name))
        return nullptr;
    return it.value()(parent);
}

Gate SetGate(Gate newGate)
{
    return std::exchange(gate(), std::move(newGate));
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
