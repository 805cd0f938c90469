#pragma once

#include <QString>

class QWidget;

// What a person can set in a window's input controls (texts, list choices, ticks, tree and list
// entries, the skinned check and option boxes), as one text. A window keeps the text of the moment
// its subject was shown or saved; a different text now means it holds work not saved.
QString InputFingerprint(const QWidget *root);
