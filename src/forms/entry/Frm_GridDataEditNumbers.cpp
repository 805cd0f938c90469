// Linked numbers: an area whose per-record save setting reads "BoundNumb:..." keeps a number of a
// main row in another table in step with its saved rows. An inserted row takes its number off the
// main row its relation value names, a deleted row gives it back, and a changed row gives its old
// number back to its old main row and takes the new one from its new main row.
//
// The main row changes inside the area save's transaction (the row writer tells the window of each
// row while its transaction is open), so a failed save takes the change back with its rows.

#include "forms/entry/Frm_GridDataEdit.h"

#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

#include <QVariantMap>

namespace {

const QString kNumbersRuleType = QStringLiteral("BoundNumb");
const QString kNumbersRulePrefix = QStringLiteral("BoundNumb:");

// The two entries of a rule item "a,b"; fewer than two is a broken rule.
QStringList numbersEntries(const KeyedCollection<QString> &items, const QString &name)
{
    const QStringList entries = items.Item(name)->split(QLatin1Char(','));
    if (entries.size() < 2)
        throw TrappedError::subscriptOutOfRange();
    return entries;
}

// A number of a row or a change record: Null and the empty text count as 0; anything else that is
// no number raises the type mismatch.
double numbersValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull() || vb::CStr(value).trimmed().isEmpty())
        return 0;
    if (!vb::IsNumeric(value))
        throw TrappedError::typeMismatch();
    return vb::CDbl(value);
}

QString numbersText(const QVariant &value)
{
    return vb::CStr(PublicFunction_Bas::NzValue(value));
}

QString numbersRuleText(const QVariantMap &rule, const char *key)
{
    const QString text = rule.value(QLatin1String(key)).toString();
    if (text.isEmpty())
        throw TrappedError::invalidCall();
    return text;
}

} // namespace

void Frm_GridDataEdit::UpdateRow(const QVariant &recordset, qint32 state, const QVariant &work, const QString &areaKey)
{
    if (areaKey.isEmpty() || !m_form)
        return;
    const std::shared_ptr<UIGridArea> area = m_form->Areas().Item(areaKey);
    const QString action = area->AddNewAction_;
    const qsizetype colon = action.indexOf(QLatin1Char(':'));
    // The prefix exactly, letter case included.
    if (colon < 0 || action.left(colon + 1) != kNumbersRulePrefix)
        return;
    const QVariant rule = AlnyConfig(action.mid(colon + 1), kNumbersRuleType, QVariant::fromValue(area));
    FieldChangeChickNumb(rule, recordset, state, work);
}

QVariant Frm_GridDataEdit::AlnyConfig(const QString &text, const QString &type, const QVariant &area)
{
    QVariantMap rule;
    if (type != kNumbersRuleType)
        return rule;
    const std::shared_ptr<UIGridArea> owner = area.value<std::shared_ptr<UIGridArea>>();
    if (!owner)
        throw TrappedError::objectNotSet();
    // Item names without regard to case; a name given twice raises.
    const std::shared_ptr<KeyedCollection<QString>> items =
        PublicFunction_Bas::SplitToCollection(text, QStringLiteral(";"));
    const QStringList relation = numbersEntries(*items, QStringLiteral("ReleFields"));
    const QStringList numbers = numbersEntries(*items, QStringLiteral("BoundFields"));
    rule.insert(QStringLiteral("MTableName"), PublicFunction_Bas::GetTablePart(relation.at(0)));
    rule.insert(QStringLiteral("MRaleFieldName"), PublicFunction_Bas::GetFieldPart(relation.at(0)));
    rule.insert(QStringLiteral("STablename"), owner->BoundSelKey);
    rule.insert(QStringLiteral("SRaleFieldName"), PublicFunction_Bas::GetFieldPart(relation.at(1)));
    // The number fields as written, blanks beside the comma included.
    rule.insert(QStringLiteral("MFieldName"), numbers.at(0));
    rule.insert(QStringLiteral("SFieldName"), numbers.at(1));
    return rule;
}

void Frm_GridDataEdit::FieldChangeChickNumb(const QVariant &rule, const QVariant &recordset, qint32 state,
                                            const QVariant &work)
{
    const QVariantMap parts = rule.toMap();
    const QString mainTable = numbersRuleText(parts, "MTableName");
    const QString mainRelation = numbersRuleText(parts, "MRaleFieldName");
    const QString mainNumber = numbersRuleText(parts, "MFieldName");
    const QString subSet = parts.value(QStringLiteral("STablename")).toString();
    const QString subRelation = numbersRuleText(parts, "SRaleFieldName");
    const QString subNumber = numbersRuleText(parts, "SFieldName");
    const ado::RecordsetPtr rows = recordset.value<ado::RecordsetPtr>();
    if (!rows)
        throw TrappedError::objectNotSet();
    const double number = numbersValue(rows->Field(subNumber).Value());
    const QString relationValue = numbersText(rows->Field(subRelation).Value());
    const auto change = [&](const QString &value, double amount) {
        SetDiffTablesRaleNumb(mainTable, mainRelation, value, mainNumber, amount);
    };

    switch (state) {
    case WorkUnit_Cls::StateNew:
        change(relationValue, -number);
        return;
    case WorkUnit_Cls::StateDelete:
        change(relationValue, number);
        return;
    case WorkUnit_Cls::StateChanged:
        break;
    default:
        return;
    }

    const std::shared_ptr<WorkUnit_Cls> unit = work.value<std::shared_ptr<WorkUnit_Cls>>();
    if (!unit)
        return;
    const QString relationKey = subSet + QLatin1Char('.') + subRelation;
    const QString numberKey = subSet + QLatin1Char('.') + subNumber;
    const std::shared_ptr<WorkUnit_Cls> numberUnit =
        unit->HasItemKey(numberKey) ? unit->SubUnits()->Item(numberKey) : nullptr;
    const double oldNumber = numberUnit ? numbersValue(numberUnit->GetFirstValue()) : number;
    const std::shared_ptr<WorkUnit_Cls> relationUnit =
        unit->HasItemKey(relationKey) ? unit->SubUnits()->Item(relationKey) : nullptr;
    if (relationUnit && numbersText(relationUnit->GetFirstValue()) != numbersText(relationUnit->GetLastValue())) {
        change(numbersText(relationUnit->GetFirstValue()), oldNumber);
        change(numbersText(relationUnit->GetLastValue()), -number);
        return;
    }
    // The same main row: the old number back, the new one taken.
    if (numberUnit && oldNumber != number) {
        change(relationValue, oldNumber);
        change(relationValue, -number);
    }
}

void Frm_GridDataEdit::SetDiffTablesRaleNumb(const QString &mainTable, const QString &relationField,
                                             const QVariant &relationValue, const QString &numberField, double amount)
{
    const ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!conn)
        throw TrappedError::objectNotSet();
    const ado::SqlDialect &dialect = conn->dialect();
    const QString table = dialect.quoteName(mainTable);
    // The main table's columns, to find its key and to bind the relation value as its field's type.
    const ado::RecordsetPtr shape =
        conn->ExecuteBound(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0"), {});
    const ado::Fields columns = shape->Fields();
    const ado::Field relation = shape->Field(relationField);
    shape->Field(numberField); // a number field the table lacks raises here
    QString keyName;
    for (int i = 0; i < columns.Count() && keyName.isEmpty(); ++i) {
        if (columns.Item(i).KeyColumn())
            keyName = columns.Item(i).Name();
    }
    if (keyName.isEmpty())
        keyName = relation.Name(); // without a key the first matching row still is the one changed
    QVariant bound;
    try {
        bound = relation.converted(numbersText(relationValue));
    } catch (const TrappedError &) {
        return; // a value the field cannot hold names no main row
    }
    const QString key = dialect.quoteName(keyName);
    const QString number = dialect.quoteName(numberField);
    // One statement adds the amount, so that two saves at once both count.
    const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + number + QStringLiteral(" = COALESCE(")
                        + number + QStringLiteral(", 0) + CAST(?1 AS DOUBLE PRECISION) WHERE ") + key
                        + QStringLiteral(" = (SELECT ") + key + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                        + dialect.quoteName(relationField) + QStringLiteral(" = ?2 ORDER BY ") + key
                        + QStringLiteral(" LIMIT 1)");
    conn->ExecuteBound(sql, {amount, bound});
}

void Frm_GridDataEdit::UpdateValueCheck(const QVariant &, qint32, const QVariant &) {}
