#pragma once

#include <QHash>
#include <QList>
#include <QString>

// One row of a choice list of the script editor: the key a choice writes and the caption it shows.
struct ScriptChoice
{
    QString key;
    QString caption;

    bool operator==(const ScriptChoice &other) const = default;
};

using ScriptChoiceList = QList<ScriptChoice>;

// A host's selection lists by name.
using ScriptSelLists = QHash<QString, ScriptChoiceList>;
