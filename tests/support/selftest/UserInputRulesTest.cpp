#include "BuildPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

// The tests of windows stand for a person's action with the person's input (support/WidgetEvents.h):
// a click from code, a click handler called directly or a list's activated raised by hand would pass
// while the window ignores the mouse. This check reads the tests' sources and fails on such a line,
// unless it is listed below with the reason it may stay.

namespace {

struct Allowed
{
    const char *file;   // relative to tests/
    const char *line;   // a part of the line; null: every line of the file
    const char *reason; // why it is no person's action
};

const Allowed kAllowed[] = {
    {"controls/QvButtonTest.cpp", nullptr, "a click from code is one of the button's inputs under test"},
    {"support/WidgetEvents.cpp", nullptr, "the person's input itself"},
    {"support/selftest/UserInputRulesTest.cpp", nullptr, "names the patterns it looks for"},
    {"query/windows/SortGroupDesignerTest.cpp", "ComboFields3_Click()",
     "the guard of a list no person can reach without a source"},
    {"query/windows/SortGroupDesignerTest.cpp", "w->PushButSubSure_Click()",
     "the guard of a button no person can reach: its panel closes when no field is chosen"},
    {"forms/entry/GridDataEditHostTest.cpp", "w->PushButName_Click()",
     "a panel tagged from code with references no designed form can hold"},
    {"forms/entry/GridDataEditHostTest.cpp", "w->PushButCommand_Click()",
     "a panel tagged from code with references no designed form can hold"},
};

// The forms a person's action must not be stood for with.
const QRegularExpression kForbidden(
    QStringLiteral(R"((->|\.)click\(\)|animateClick\(|(?<!void )\b\w+_Click\(\)|emit\s+[\w\->.]+activated\()"));

bool allowed(const QString &file, const QString &line)
{
    for (const Allowed &a : kAllowed) {
        if (file == QLatin1String(a.file) && (!a.line || line.contains(QLatin1String(a.line))))
            return true;
    }
    return false;
}

} // namespace

TEST(UserInputRules, NoWindowTestStandsForAPersonWithCode)
{
    const QDir root(testsSourceDir());
    ASSERT_TRUE(root.exists()) << testsSourceDir().toStdString();
    QStringList offences;
    QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = root.relativeFilePath(path);
        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << path.toStdString();
        int number = 0;
        while (!source.atEnd()) {
            const QString line = QString::fromUtf8(source.readLine());
            ++number;
            const QString code = line.section(QStringLiteral("//"), 0, 0);
            if (kForbidden.match(code).hasMatch() && !allowed(file, line))
                offences << QStringLiteral("%1:%2: %3").arg(file).arg(number).arg(line.trimmed());
        }
    }
    EXPECT_TRUE(offences.isEmpty()) << "a person's action stood for with code (use support/WidgetEvents.h):\n"
                                    << offences.join(QLatin1Char('\n')).toStdString();
}
