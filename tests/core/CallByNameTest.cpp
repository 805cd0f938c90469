// Calls by member name: the method found by name and argument count, arguments converted to the
// parameters' types, the answer as a QVariant, and the errors of a missing object or member.

#include "core/CallByName.h"
#include "core/TrappedError.h"

#include <QDate>
#include <QObject>
#include <gtest/gtest.h>

#include <functional>

namespace {

class Host : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString GetFieldValue(const QString &name) { return QStringLiteral("value of ") + name; }
    Q_INVOKABLE int Add(int a, int b = 10) { return a + b; }
    Q_INVOKABLE QVariant Echo(const QVariant &value) { return value; }
    Q_INVOKABLE void Remember(const QString &text) { remembered = text; }
    Q_INVOKABLE void Fail() { throw TrappedError::runtime(5, QStringLiteral("failed inside")); }
    // Not invokable: a script cannot reach it.
    QString Hidden() { return QStringLiteral("hidden"); }

    QString remembered;

public slots:
    double Half(double value) { return value / 2; }
};

class DerivedHost : public Host
{
    Q_OBJECT
public:
    Q_INVOKABLE QString GetFieldValue(const QString &name) { return QStringLiteral("derived ") + name; }
};

qint32 errorNumberOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TrappedError &e) {
        return e.Number;
    }
    return 0;
}

TEST(CallByName, CallsTheMemberByNameAndCountWithConvertedArguments)
{
    Host host;
    EXPECT_EQ(CallByName(&host, "GetFieldValue", {QStringLiteral("Price")}), QVariant(QStringLiteral("value of Price")));
    // Arguments in another type are converted to the parameter's type.
    EXPECT_EQ(CallByName(&host, "Add", {QStringLiteral("12"), 3}), QVariant(15));
    EXPECT_EQ(CallByName(&host, "GetFieldValue", {42}), QVariant(QStringLiteral("value of 42")));
    EXPECT_EQ(CallByName(&host, "Half", {QStringLiteral("5")}), QVariant(2.5));
    // A default argument makes a shorter call possible.
    EXPECT_EQ(CallByName(&host, "Add", {1}), QVariant(11));
    // A QVariant parameter and answer pass the value unchanged.
    EXPECT_EQ(CallByName(&host, "Echo", {QVariant(QDate(2020, 1, 2))}), QVariant(QDate(2020, 1, 2)));
    EXPECT_FALSE(CallByName(&host, "Echo", {QVariant()}).isValid());
}

TEST(CallByName, VoidMemberAnswersInvalidAndTheMostDerivedMemberIsCalled)
{
    Host host;
    EXPECT_FALSE(CallByName(&host, "Remember", {QStringLiteral("x")}).isValid());
    EXPECT_EQ(host.remembered, "x");

    DerivedHost derived;
    QObject *asObject = &derived;
    EXPECT_EQ(CallByName(asObject, "GetFieldValue", {QStringLiteral("A")}), QVariant(QStringLiteral("derived A")));
    EXPECT_EQ(CallByName(asObject, "Add", {1, 2}), QVariant(3)); // inherited
}

TEST(CallByName, MissingObjectMemberOrUnconvertibleArgumentRaises)
{
    Host host;
    const struct
    {
        const char *what;
        std::function<void()> call;
        qint32 number;
    } cases[] = {
        {"no object", [] { CallByName(nullptr, "GetFieldValue", {QStringLiteral("A")}); }, 91},
        {"no member", [&] { CallByName(&host, "SetFieldsValue", {QStringLiteral("A"), 1}); }, 438},
        {"wrong argument count", [&] { CallByName(&host, "GetFieldValue", {}); }, 438},
        {"not invokable", [&] { CallByName(&host, "Hidden", {}); }, 438},
        {"name case differs", [&] { CallByName(&host, "getfieldvalue", {QStringLiteral("A")}); }, 438},
        {"argument not convertible", [&] { CallByName(&host, "Add", {QStringLiteral("abc"), 1}); }, 13},
        {"error inside the member", [&] { CallByName(&host, "Fail", {}); }, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumberOf(c.call), c.number);
    }
}

} // namespace

#include "CallByNameTest.moc"
