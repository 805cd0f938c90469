#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantList>

// Calls a member of an object known only by the member's name: the invokable method or slot of
// that name taking as many arguments as given. Each argument is converted to the parameter's type;
// the answer is the method's return value, or an invalid QVariant for a void method.
// A null target raises the object-not-set error (91); no such member raises 438; an argument that
// cannot be converted raises 13. Errors the member raises reach the caller unchanged.
QVariant CallByName(QObject *target, const char *member, const QVariantList &args);
