/*
 * Finds a method by name and argument count in the target's meta-object, then calls it through
 * Qt's untyped metacall. That call takes an array of pointers: slot 0 for the return value, the
 * arguments from slot 1, so two arguments need three slots.
 */
#include "core/CallByName.h"

#include "core/TrappedError.h"

#include <QMetaMethod>
#include <QMetaObject>

#include <vector>

namespace {

// The invokable method or slot named member with count parameters; the most derived class's
// when several classes declare one.
QMetaMethod findMethod(const QMetaObject *meta, const char *member, qsizetype count)
{
    const QByteArray name(member);
    // Inherited methods have the lower indices, so counting down meets the most derived class
    // first. Signals are skipped.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
            continue;
        if (method.parameterCount() == count && method.name() == name)
            return method;
    }
    return QMetaMethod();
}

} // namespace

QVariant CallByName(QObject *target, const char *member, const QVariantList &args)
{
    if (!target)
        throw TrappedError::objectNotSet();
    const QMetaMethod method = findMethod(target->metaObject(), member, args.size());
    if (!method.isValid())
        throw TrappedError::runtime(438, QStringLiteral("Object doesn't support this property or method"));

    // Each argument in the storage of its parameter's type; a QVariant parameter takes the
    // argument as it is.
    QVariantList arguments = args;
    std::vector<void *> argv(size_t(args.size()) + 1, nullptr);
    for (int i = 0; i < int(arguments.size()); ++i) {
        const QMetaType type = method.parameterMetaType(i);
        QVariant &argument = arguments[i];
        if (type.id() == QMetaType::QVariant) {
            argv[size_t(i) + 1] = &argument;
            continue;
        }
        // Converts in the local copy, leaving the caller's list unchanged; the copy must outlive
        // the metacall, since argv points into it.
        if (argument.metaType() != type && !argument.convert(type))
            throw TrappedError::typeMismatch();
        argv[size_t(i) + 1] = argument.data();
    }

    const QMetaType returnType = method.returnMetaType();
    const bool returnsVariant = returnType.id() == QMetaType::QVariant;
    QVariant result;
    if (returnsVariant)
        argv[0] = &result;
    else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        // A default-constructed value of the return type gives the method somewhere to write. For
        // void, slot 0 stays null and the result invalid.
        result = QVariant(returnType);
        argv[0] = result.data();
    }
    QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data());
    return result;
}
