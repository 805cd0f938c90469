// Whether a condition stands as one parenthesised group of its own, and the names a condition or
// an order list refers to.

#include "platform/ado/dialect/SqlCondition.h"

#include <gtest/gtest.h>

using ado::dialect::ConditionFault;
using ado::dialect::conditionFault;
using ado::dialect::referencedNames;

namespace {

TEST(SqlCondition, FaultsAreJudgedOutsideLiteralsAndComments)
{
    struct Case
    {
        QString condition;
        ConditionFault fault;
    };
    const Case cases[] = {
        {"", ConditionFault::None},
        {"SL = 1", ConditionFault::None},
        {"(SL = 1 or SL = 2) and MC like '%a%'", ConditionFault::None},
        {"MC = 'a)' or MC = '(b'", ConditionFault::None},          // parentheses in literals
        {"[a)b] = 1", ConditionFault::None},                      // ...in a bracketed name
        {"SL = 1 /* ) or (1=1 */", ConditionFault::None},         // ...in a closed comment
        {"SL = 1 -- note\n", ConditionFault::None},               // a line comment with its line end
        {"MC = 'it''s;'", ConditionFault::None},                  // a separator in a literal
        {"MC = 'E\\'", ConditionFault::None},                     // a plain literal holding a backslash
        {"SL = 1) or (1=1", ConditionFault::Unbalanced},
        {"SL = 1) or 1=1 or (1=1", ConditionFault::Unbalanced},
        {"(SL = 1", ConditionFault::Unbalanced},
        {"SL = 1)", ConditionFault::Unbalanced},
        {"SL = 1; DELETE FROM USE1", ConditionFault::Separator},
        {"SL = 1;", ConditionFault::Separator},
        {"MC = 'a", ConditionFault::Unclosed},
        {"[MC = 1", ConditionFault::Unclosed},
        {"SL = 1 /* open", ConditionFault::Unclosed},
        {"SL = 1 --", ConditionFault::Unclosed},                  // would swallow what is joined after it
        {"SL = 1 -- ) or (1=1", ConditionFault::Unclosed},
        {"MC = E'\\'' ) or (1=1 or ''='", ConditionFault::EscapeString},
        {"MC = e'a\\\\b'", ConditionFault::EscapeString},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition.toStdString());
        EXPECT_EQ(conditionFault(c.condition), c.fault);
    }
}

TEST(SqlCondition, NamesAConditionOrAnOrderListRefersTo)
{
    struct Case
    {
        QString text;
        QStringList names;
    };
    const Case cases[] = {
        {"", {}},
        {"SL = 1 and MC like 'MM%'", {"SL", "MC"}},
        {"USE1.[MM] is null", {"USE1.MM"}},
        {"USE1.MM Between 1 and 2", {"USE1.MM"}},
        {"[M M] = 1 or not (X in (1, 2))", {"M M", "X"}},
        {"Trim(MC) = 'a' -- MM\n", {"MC"}},                        // a call is no name; comments hold none
        {"\"MM\" = 'x'", {"MM"}},                                 // the file database reads it as a name
        {"USE1.[SL]ASC, USE2.[MC] DESC", {"USE1.SL", "USE2.MC"}},
        {"case when SL > 1 then 'a' else 'b' end", {"SL"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(referencedNames(c.text), c.names);
    }
}

} // namespace
