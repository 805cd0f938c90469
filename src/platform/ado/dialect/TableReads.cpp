/*
 * Rewrites a statement by its tokens rather than as a parsed tree: cheap checks first turn away
 * what is not to be narrowed, then one walk over the significant tokens finds the places where a
 * table name may stand. A stack with one entry per open parenthesis remembers whether the walk is
 * inside a FROM list, so a subquery and the statement around it do not disturb each other. The
 * walk only records offsets and new texts. The statement itself is changed at the end, when all
 * places are known.
 */
#include "platform/ado/dialect/TableReads.h"

#include "platform/ado/dialect/SqlTokenizer.h"

#include <QStringList>

#include <vector>

namespace ado::dialect {

namespace {

// Words that end a table's place in a FROM list, so they are never taken for its alias.
bool endsTablePlace(const SqlToken &t)
{
    static const QStringList words{
        QStringLiteral("WHERE"),   QStringLiteral("INNER"),  QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),
        QStringLiteral("FULL"),    QStringLiteral("OUTER"),  QStringLiteral("CROSS"),   QStringLiteral("JOIN"),
        QStringLiteral("ON"),      QStringLiteral("GROUP"),  QStringLiteral("ORDER"),   QStringLiteral("HAVING"),
        QStringLiteral("UNION"),   QStringLiteral("LIMIT"),  QStringLiteral("OFFSET"),  QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("NATURAL"), QStringLiteral("USING"), QStringLiteral("FETCH"),
        QStringLiteral("FOR"),     QStringLiteral("WINDOW"), QStringLiteral("INTO"),    QStringLiteral("SELECT")};
    if (t.kind != SqlTokenKind::Word)
        return false;
    for (const QString &w : words) {
        if (t.isWord(w))
            return true;
    }
    return false;
}

// Words after which the FROM list of the level is over.
bool endsFromList(const SqlToken &t)
{
    static const QStringList words{QStringLiteral("WHERE"),  QStringLiteral("GROUP"),     QStringLiteral("ORDER"),
                                   QStringLiteral("HAVING"), QStringLiteral("UNION"),     QStringLiteral("LIMIT"),
                                   QStringLiteral("ON"),     QStringLiteral("EXCEPT"),    QStringLiteral("INTERSECT"),
                                   QStringLiteral("OFFSET"), QStringLiteral("WINDOW"),    QStringLiteral("USING")};
    for (const QString &w : words) {
        if (t.isWord(w))
            return true;
    }
    return false;
}

// Used for a table's name and also for the alias after it, so a keyword that follows the table is
// taken for neither.
bool isName(const SqlToken &t)
{
    switch (t.kind) {
    case SqlTokenKind::Word:
        return !endsTablePlace(t) && !t.isWord(u"AS");
    case SqlTokenKind::BracketName:
    case SqlTokenKind::QuotedText:
    case SqlTokenKind::BackquoteName:
        return true;
    default:
        return false;
    }
}

QString nameOf(const SqlToken &t)
{
    if (t.kind == SqlTokenKind::Word)
        return t.text.toString();
    return quotedTokenText(t).value_or(QString());
}

// One parenthesis level of the statement.
struct Level
{
    bool selects = false;   // a SELECT was met on this level: FROM here starts a FROM list
    bool inFrom = false;    // inside that level's FROM list
    // The next significant token stands where a table name may; that token uses the place up,
    // whatever it turns out to be.
    bool expectTable = false;
};

// Offset and length refer to the statement as it came in, not to the text being built.
struct Replacement
{
    qsizetype offset;
    qsizetype length;
    QString text;
};

} // namespace

QString narrowTableReads(const QString &sql, const TableReadView &viewOf)
{
    if (!viewOf)
        return sql;
    // Most statements are told apart by their first letters, without reading them through.
    QStringView head = QStringView(sql).trimmed();
    while (head.startsWith(u'('))
        head = head.mid(1).trimmed();
    // A leading comment passes this quick test because a SELECT may follow it; the tokens decide
    // below.
    if (!head.startsWith(u"select", Qt::CaseInsensitive) && !head.startsWith(u"--") && !head.startsWith(u"/*"))
        return sql;
    const SqlTokenList tokens(sql);
    qsizetype first = tokens.nextSignificant(-1);
    while (first < tokens.size() && tokens[first].isPunct(u"("))
        first = tokens.nextSignificant(first);
    if (first >= tokens.size() || !tokens[first].isWord(u"SELECT"))
        return sql;
    // An INTO at any depth keeps the whole statement unchanged, not just the part that holds it.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].isWord(u"INTO"))
            return sql;
    }

    // The outermost level is there from the start and is never popped, so back() is valid even
    // when the statement has a ")" too many.
    std::vector<Level> levels(1);
    std::vector<Replacement> replacements;
    for (qsizetype i = tokens.nextSignificant(-1); i < tokens.size(); i = tokens.nextSignificant(i)) {
        const SqlToken &t = tokens[i];
        Level &level = levels.back();
        if (t.isPunct(u"(")) {
            Level inner;
            if (level.expectTable) {
                // A derived table or a bracketed join: its first name may be a table.
                level.expectTable = false;
                inner.inFrom = true;
                inner.expectTable = true;
                // Lets names, commas and JOINs of a bracketed join count at once; when a SELECT
                // comes first instead, it resets the level and the wait for its own FROM begins.
                inner.selects = true;
            }
            // Growing the vector may move the levels, so the `level` reference must not be used
            // after this line.
            levels.push_back(inner);
            continue;
        }
        if (t.isPunct(u")")) {
            if (levels.size() > 1)
                levels.pop_back();
            continue;
        }
        if (t.isWord(u"SELECT")) {
            level.selects = true;
            level.inFrom = false;
            level.expectTable = false;
            continue;
        }
        // A FROM inside plain brackets is no table list: in EXTRACT(YEAR FROM d) the inner level
        // has met no SELECT, so d is not taken for a table.
        if (!level.selects)
            continue;
        if (t.isWord(u"FROM") || t.isWord(u"JOIN")) {
            level.inFrom = true;
            level.expectTable = true;
            continue;
        }
        if (endsFromList(t)) {
            level.inFrom = false;
            level.expectTable = false;
            continue;
        }
        if (t.isPunct(u",")) {
            // A comma separates tables only inside the FROM list; in a select list or after WHERE
            // it separates expressions.
            level.expectTable = level.inFrom;
            continue;
        }
        if (!level.expectTable)
            continue;
        level.expectTable = false;
        if (!isName(t))
            continue;
        const qsizetype next = tokens.nextSignificant(i);
        // A name qualified by a schema is left as it is: the program's tables have none.
        if (next < tokens.size() && tokens[next].isPunct(u"."))
            continue;
        const std::optional<QString> view = viewOf(nameOf(t));
        if (!view)
            continue;
        // Without an alias the table's own token is added behind the view, quotes included, since
        // columns elsewhere may be qualified by it.
        const bool aliased = next < tokens.size() && (tokens[next].isWord(u"AS") || isName(tokens[next]));
        QString text = QStringLiteral("(") + *view + QStringLiteral(")");
        if (!aliased)
            text += QLatin1Char(' ') + t.text.toString();
        replacements.push_back({t.offset, t.text.size(), text});
    }
    if (replacements.empty())
        return sql;
    QString out = sql;
    // Applied from the last to the first, so that a replacement of another length does not shift
    // those still to come: in "SELECT * FROM T, U" the U at 17 goes first and T is still at 14.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it)
        out.replace(it->offset, it->length, it->text);
    return out;
}

} // namespace ado::dialect
