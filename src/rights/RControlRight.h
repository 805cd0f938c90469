#pragma once

#include <QList>
#include <QString>

// One entry of the control-right catalogue.
class RControlRight
{
public:
    // ControlRightKind, the level boxes the rights windows offer: 1 view/modify/delete/add,
    // 2 view only, 3 view/operate, 4 none (the entry heads a list of functions).
    qint32 RConRRightType = 0;
    QString RConRKey;  // the right key
    QString RConRName; // the caption shown in the rights windows
};

// The fixed catalogue of the 15 control rights, in catalogue order. The rights windows list it and
// the refusals name its captions.
const QList<RControlRight> &ControlRightCatalogue();
