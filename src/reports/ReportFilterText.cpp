#include "reports/ReportFilterText.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace reportfilter {

namespace {

bool filterTextIsNumberField(qint16 type)
{
    return type == 0 || type == -1 || type == -6;
}

// The text with the inside of every quoted literal blanked out (its quotes kept), the same length:
// searches in it find only the condition's own words, never what a user typed into a value.
QString filterTextOutsideLiterals(const QString &text)
{
    QString masked = text;
    bool inside = false;
    for (qsizetype i = 0; i < masked.size(); ++i) {
        if (masked.at(i) == QLatin1Char('\'')) {
            inside = !inside; // a doubled quote leaves and enters again
            continue;
        }
        if (inside)
            masked[i] = QChar(0x1);
    }
    return masked;
}

// InStr from a position (from 1) outside literals, without regard to case; 0 when not found.
qsizetype filterTextFind(const QString &masked, qsizetype from, const QString &what)
{
    const qsizetype at = masked.indexOf(what, from - 1, Qt::CaseInsensitive);
    return at < 0 ? 0 : at + 1;
}

// The piece with each placeholder outside its literals replaced, without regard to case.
QString filterTextReplace(const QString &piece, const QString &placeholder, const QString &by)
{
    const QString masked = filterTextOutsideLiterals(piece);
    QString out;
    qsizetype from = 0;
    for (qsizetype at = masked.indexOf(placeholder, 0, Qt::CaseInsensitive); at >= 0;
         at = masked.indexOf(placeholder, from, Qt::CaseInsensitive)) {
        out += piece.mid(from, at - from);
        out += by;
        from = at + placeholder.size();
    }
    return out + piece.mid(from);
}

} // namespace

QString opener(Piece piece, const TField &field)
{
    QString text;
    switch (piece) {
    case Piece::Year:
        text = QStringLiteral(" Year( ");
        break;
    case Piece::Month:
        text = QStringLiteral(" Month( ");
        break;
    case Piece::Range:
        text = QStringLiteral("  (");
        break;
    case Piece::List:
        text = QStringLiteral("  ( ");
        break;
    }
    if (field.FatherTable.isEmpty())
        text += QLatin1Char('.');
    return text;
}

bool isPlainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    return number.match(text).hasMatch();
}

QString dateLiteral(const QDateTime &value)
{
    const QString text = value.time() == QTime(0, 0) ? value.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                     : value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!gDBEdit)
        throw TrappedError::objectNotSet();
    return gDBEdit->toSQLstrByType(text, -5);
}

QString valueListPiece(const TField &field, const QString &value)
{
    const qint16 type = field.Type_int();
    const QString head = opener(Piece::List, field) + field.Name_Str();
    QString condition;
    if (type == -2 || type == -3) {
        // The typed text stays one literal whatever it holds; its wildcards still search.
        condition = QStringLiteral(" like ") + PublicFunction_Bas::SqlTextLiteral(QLatin1Char('%') + value + QLatin1Char('%'));
    } else if (filterTextIsNumberField(type)) {
        if (!isPlainNumber(value))
            return QString();
        condition = QLatin1Char('=') + value;
    } else if (type == -5) {
        if (!vb::IsDate(value))
            return QString();
        condition = QLatin1Char('=') + dateLiteral(vb::CDate(value));
    } else {
        return QString();
    }
    return head + condition + QStringLiteral(")") + QStringLiteral(" and ");
}

QString groupCondition(const QString &where, const TFields &fields)
{
    // Values typed into the filter stay inside their literals: the pieces are cut, and the inputs
    // found and replaced, only where the condition's own text stands.
    const QString masked = filterTextOutsideLiterals(where);
    QString group;
    qsizetype c = 1;
    for (const std::shared_ptr<TField> &field : fields) {
        const QString placeholder = QLatin1Char('.') + field->Name_Str();
        if (!masked.contains(placeholder, Qt::CaseInsensitive))
            continue;
        const qsizetype s = c + 1;
        qsizetype d = filterTextFind(masked, s, QStringLiteral(") And "));
        if (d == 0)
            d = where.size();
        const QString alternativesText = field->Unique_Str;
        const qsizetype start = c;
        c = d + 6;
        if (alternativesText.isEmpty())
            continue;

        const QString piece = where.mid(start - 1, d - start + 1);
        const bool dated = piece.contains(QStringLiteral(" Month("), Qt::CaseInsensitive)
                           || piece.contains(QStringLiteral(" Year("), Qt::CaseInsensitive);
        const bool wrap = dated && alternativesText.startsWith(QLatin1Char('(')) && alternativesText.endsWith(QLatin1Char(')'))
                          && alternativesText.size() >= 2;
        const QStringList alternatives = (wrap ? alternativesText.mid(1, alternativesText.size() - 2) : alternativesText)
                                             .split(QLatin1Char(' '));
        QString text;
        for (qsizetype k = 0; k < alternatives.size(); k += 2) {
            text += filterTextReplace(piece, placeholder, alternatives.at(k));
            if (k + 1 < alternatives.size())
                text += QLatin1Char(' ') + alternatives.at(k + 1) + QLatin1Char(' ');
        }
        if (wrap)
            text = QLatin1Char('(') + text + QLatin1Char(')');
        if (!text.isEmpty())
            group = group.isEmpty() ? text : group + QStringLiteral(" And ") + text;
    }
    return group;
}

} // namespace reportfilter
