/*
 * Turns a selection's definition into an in-memory data set: the source is read as one row per
 * group, each group row is copied into a new row, and the computed cells are then looked up for
 * it. The definition must be loaded or set before a fill, and each fill of a known kind starts by
 * building everything again. Building and filling share MainReset, Cols and DBResource, with the
 * key flag in Cols telling group columns from computed ones. Group cells are written before
 * computed ones, because the row conditions are made from the data set's current row.
 */
#include "query/MadeDataCls.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/ReportRecordsets.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/Field.h"
#include "query/QueryServices_p.h"
#include "query/RemindSub_ClsRows_p.h"
#include "widgets/Frm_Bar.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace catalogue = ledger::catalogue;

namespace {

const QString kCountColumn = QStringLiteral("数量A");
// Every data-set column is text of this many characters.
constexpr qsizetype kCellSize = 255;

QString position(const char *member)
{
    return QStringLiteral("in [MadeDataCls:") + QLatin1String(member) + QLatin1Char(']');
}

// Covers both an unset variant and one that has a type but holds a null.
bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// A value as a data-set cell holds it: Null stays Null, anything else becomes text, cut to the
// column's size.
QVariant cellValue(const QVariant &value)
{
    if (isNull(value))
        return QVariant();
    return QVariant(vb::CStr(value).left(kCellSize));
}

DB_Edit_Infa_Cls &schemaEditor()
{
    if (!gDBEdit)
        throw TrappedError::objectNotSet();
    return *gDBEdit;
}

// A computed column from the current TSysVFields row. A Null type is an error of the definition.
std::unique_ptr<TField> GetFieldByRow(ado::Recordset &row)
{
    // Read before the field is made and set again after the load, so that this type stands
    // whatever the load put there.
    const qint16 type = vb::CInt(row.Field(QStringLiteral("VFC_FiledType")).Value());
    auto field = std::make_unique<TField>();
    field->LoadVFieldRow(row);
    field->setType_int(type);
    field->SQLpara = query::rows::text(row, QStringLiteral("VFC_ACtPara"));
    field->SameGroup = query::rows::text(row, QStringLiteral("VFC_SELGroup"));
    // Marks the column as computed; both fills pass over key columns when they look up values.
    field->setIsKey_bol(false);
    return field;
}

// Letter case does not count, so "Sum" and "SUM" are one group. Two empty names match too: columns
// without a group name form a group together.
bool sameGroup(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Shows the progress window for one fill and hides it when the fill ends, also by an error.
class ProgressShown
{
public:
    explicit ProgressShown(Frm_Bar &bar) : m_bar(bar) { m_bar.show(); }
    ~ProgressShown() { m_bar.hide(); }
    ProgressShown(const ProgressShown &) = delete;
    ProgressShown &operator=(const ProgressShown &) = delete;

private:
    Frm_Bar &m_bar;
};

// The result of a column group's dynamic query.
struct DynamicGroup
{
    QString name;
    // Read once and kept for the whole fill; only its filter changes from one group row to the
    // next.
    ado::RecordsetPtr rows;
};

} // namespace

MadeDataCls::MadeDataCls() = default;

// m_bar is a QPointer, which turns null when the window is destroyed elsewhere, and deleting null
// does nothing.
MadeDataCls::~MadeDataCls()
{
    // The main window may have taken the progress window with it already.
    delete m_bar.data();
}

void MadeDataCls::ReadConfig(const QString &pID)
{
    using query::rows::text;
    const ado::RecordsetPtr rows =
        catalogue::queryBound(QStringLiteral("SELECT * FROM TSysVDBSelect WHERE VTC_XH = ?1"),
                              {query::rows::number(pID)}, true, position("ReadConfig"));
    if (!rows)
        throw TrappedError::objectNotSet();
    // A number without a row is an error, raised before any member is changed, so the definition
    // loaded earlier stays.
    if (rows->Eof())
        throw ado::objectError(ado::ObjectFault::NoCurrentRecord, ado::recordsetSource());
    ado::Recordset &row = *rows;
    // The conversions that can fail come first, so a bad row leaves the builder as it was.
    const qint32 id = vb::CLng(row.Field(QStringLiteral("VTC_XH")).Value());
    const qint16 kind = vb::CInt(row.Field(QStringLiteral("VTC_TableType")).Value());
    m_id = id;
    mtype = kind;
    m_source = text(row, QStringLiteral("VTC_MTablename"));
    m_caption = text(row, QStringLiteral("VTC_ViewName"));
    GroupNames = text(row, QStringLiteral("VTC_GRoup"));
    InputFieds = text(row, QStringLiteral("VTC_InputField"));
    WhereStr = text(row, QStringLiteral("VTC_ACTWhere"));
}

bool MadeDataCls::WriterConfig()
{
    return false;
}

ado::RecordsetPtr MadeDataCls::BuildReset(const QString &pWhere)
{
    const QString own = WhereStr.trimmed();
    QString where;
    if (!own.isEmpty() && !pWhere.isEmpty()) {
        // Each condition is a group of its own, so that an OR in either never reaches past the other.
        static const QRegularExpression leadingWhere(QStringLiteral("^\\s*where\\s"),
                                                     QRegularExpression::CaseInsensitiveOption);
        // The keyword has to go, or it would end up inside the parentheses. " Where a=1 or b=2"
        // with the own condition "c=3" becomes " Where (a=1 or b=2) AND (c=3)".
        QString given = pWhere;
        given.remove(leadingWhere);
        where = QStringLiteral(" Where (") + given + QStringLiteral(") AND (") + own + QLatin1Char(')');
    } else
        where = own.isEmpty() ? pWhere : own;

    MainReset = ReadGroupReset(GroupNames, where);
    if (!MainReset)
        throw TrappedError::objectNotSet();
    // A fresh list keeps the columns of an earlier build out. The computed columns go in first, so
    // they stand before the group columns in the data set.
    Cols = std::make_shared<TFields>();
    GetColsRow(QString::number(m_id));

    DB_Edit_Infa_Cls &editor = schemaEditor();
    ado::Fields groupColumns = MainReset->Fields();
    for (int i = 0; i < groupColumns.Count(); ++i) {
        const ado::Field column = groupColumns.Item(i);
        const QString name = column.Name();
        // Cells are addressed by name, so a name may occur only once among computed and group
        // columns together.
        if (Cols->Exists(name))
            throw TrappedError::runtime(
                457, QStringLiteral("The computed column '%1' has the name of a column of the group rows.").arg(name));
        Cols->Add(name, name, qint16(editor.toSysType(qint32(column.Type()), column.DefinedSize())), 0, true, QString(),
                  false, false, false, false, QString(), 0, QString(), QString());
    }

    // A record set opened without source or connection takes the fields appended beforehand as its
    // structure. They cannot be appended once it is open, so the order of these three steps
    // matters.
    DBResource = PublicFunction_Bas::AppendTextFields(ado::Recordset::create(), *Cols);
    DBResource->setCursorLocation(ado::adUseClient);
    DBResource->Open(QString(), nullptr, ado::adOpenUnspecified, ado::adLockUnspecified, ado::adCmdUnspecified);
    return DBResource;
}

ado::RecordsetPtr MadeDataCls::ReadGroupReset(const QString &pGroups, const QString &pWhere)
{
    QString where = pWhere;
    // "a=1" becomes " Where a=1", while " where a=1" is left as it is. The keyword is recognised
    // only with a blank on both sides.
    if (!where.isEmpty() && !where.contains(QStringLiteral(" Where "), Qt::CaseInsensitive))
        where = QStringLiteral(" Where ") + where;
    // The group list is used twice, so select list and grouping agree. Groups "t.a,t.b" select
    // both columns plus the count and end in " Group By t.a,t.b".
    const QString sql = QStringLiteral(" Select ") + pGroups + QStringLiteral(", Count(*) as ") + kCountColumn
                        + QStringLiteral(" from  ") + m_source + where + QStringLiteral(" Group By ") + pGroups;
    return query::action().SQLBakReSet(sql, false);
}

ado::RecordsetPtr MadeDataCls::ReadSubReset(const QString &pSQL, const QString &pWhere)
{
    // The analyser places the condition inside the statement, since text put at the end would land
    // behind a clause such as Order By.
    const QString sql = pWhere.isEmpty() ? pSQL : query::analyser().InsertWhere(pSQL, pWhere);
    return query::action().SQLBakReSet(sql, true);
}

void MadeDataCls::GetColsRow(const QString &pKey)
{
    if (!Cols)
        Cols = std::make_shared<TFields>();
    // The order decides where the columns stand and which of two with the same name is kept.
    const ado::RecordsetPtr rows =
        catalogue::queryBound(QStringLiteral("SELECT * FROM TSysVFields WHERE VFC_Tablename = ?1 ORDER BY VFC_XH"),
                              {pKey}, false, position("GetColsRow"));
    if (!rows)
        throw TrappedError::objectNotSet();
    for (; !rows->Eof(); rows->MoveNext()) {
        const std::unique_ptr<TField> field = GetFieldByRow(*rows);
        Cols->AddItem(*field, QString(), QString()); // a repeated name keeps the first column
    }
}

void MadeDataCls::SetDataTOReset(const QString &pWhere, const QString &pGroupWhere, QWidget * /*pForm*/)
{
    switch (mtype) {
    case 1:
        SetGroupDataToReset(pWhere, pGroupWhere);
        break;
    case 2:
        SetColsDataToReset(pWhere, pGroupWhere);
        break;
    // Not even the build runs here, so a data set from an earlier call stays in place.
    default:
        break;
    }
}

void MadeDataCls::SetGroupDataToReset(const QString &pWhere, const QString &pGroupWhere)
{
    BuildReset(pGroupWhere);

    QList<DynamicGroup> dynamicGroups;
    for (const std::shared_ptr<TField> &column : std::as_const(*Cols)) {
        // Only a computed column flagged unique supplies a query, and that one query serves its
        // whole column group.
        if (column->IsKey_bol() || !column->Unique_bol())
            continue;
        for (const DynamicGroup &group : std::as_const(dynamicGroups)) {
            if (sameGroup(group.name, column->SameGroup))
                throw TrappedError::runtime(
                    457, QStringLiteral("The column group '%1' has more than one dynamic query.").arg(column->SameGroup));
        }
        // Each query runs once for the whole fill and is then narrowed by filter: 3 column groups
        // over 1000 group rows take 3 queries, not 3000.
        const ado::RecordsetPtr rows = query::action().SQLBakReSet(column->getSelect(pWhere), false);
        if (!rows)
            throw TrappedError::objectNotSet();
        dynamicGroups.append({column->SameGroup, rows});
    }

    Frm_Bar &bar = progressWindow();
    bar.setMaxValue(MainReset->RecordCount());
    bar.SetValue(1);
    // Shown only after the build and the queries, so an error in those never brings the window up.
    const ProgressShown shown(bar);
    // Without groups the data set stays open with its columns and no rows. Leaving here also
    // avoids MoveFirst, which fails on an empty record set.
    if (MainReset->Eof())
        return;
    MainReset->MoveFirst();
    ado::Fields groupColumns = MainReset->Fields();
    for (; !MainReset->Eof(); MainReset->MoveNext()) {
        DBResource->AddNew();
        for (int i = 0; i < groupColumns.Count(); ++i) {
            const ado::Field column = groupColumns.Item(i);
            DBResource->Field(column.Name()).setValue(cellValue(column.Value()));
        }
        // Reads the group cells just written to the new row, so it must follow the loop above.
        const QString filter = GetRowFilter();
        for (const DynamicGroup &group : std::as_const(dynamicGroups)) {
            // Setting a filter replaces the last one and moves to the first matching row, the only
            // one whose values are taken. Without a match the set is at its end and the group's
            // cells stay empty.
            group.rows->setFilter(filter);
            if (group.rows->Eof())
                continue;
            for (const std::shared_ptr<TField> &column : std::as_const(*Cols)) {
                if (column->IsKey_bol() || !sameGroup(column->SameGroup, group.name))
                    continue;
                try {
                    DBResource->Field(column->Name_Str())
                        .setValue(cellValue(group.rows->Field(column->Name_Str()).Value()));
                } catch (const TrappedError &) {
                    // A value the dynamic query does not give leaves its cell empty.
                }
            }
        }
        DBResource->Update();
        bar.AddValue(1);
        // Window events are handled between rows, so other code can run in mid-fill. It must not
        // rebuild this object's record sets, which the loop is still using.
        QCoreApplication::processEvents();
    }
}

void MadeDataCls::SetColsDataToReset(const QString &pWhere, const QString &pGroupWhere)
{
    BuildReset(pGroupWhere);

    Frm_Bar &bar = progressWindow();
    bar.setMaxValue(MainReset->RecordCount());
    bar.SetValue(0);
    const ProgressShown shown(bar);
    if (MainReset->Eof())
        return;
    MainReset->MoveFirst();
    const QStringList groups = GroupNames.split(QLatin1Char(','));
    for (; !MainReset->Eof(); MainReset->MoveNext()) {
        DBResource->AddNew();
        for (const QString &part : groups) {
            // The group list may say "t.a", but the column of the result is called "a".
            const QString name = PublicFunction_Bas::GetFieldPart(part);
            DBResource->Field(name).setValue(cellValue(MainReset->Field(name).Value()));
        }
        // Made once per group row, as all computed columns of the row share the same condition.
        const QString rowWhere = GetRowWhere();
        for (const std::shared_ptr<TField> &column : std::as_const(*Cols)) {
            if (column->IsKey_bol())
                continue;
            // Each computed cell costs one statement: 5 computed columns over 1000 group rows run
            // 5000.
            const QString sql = query::analyser().InsertWhere(column->getSelect(pWhere), rowWhere);
            // A failed statement has been reported and gives no value; the fill goes on.
            DBResource->Field(column->Name_Str()).setValue(cellValue(query::action().SQLBakValue(sql, false)));
        }
        DBResource->Update();
        bar.AddValue(1);
        QCoreApplication::processEvents();
    }
}

QString MadeDataCls::GetRowFilter()
{
    return rowCondition(false);
}

QString MadeDataCls::GetRowWhere()
{
    return rowCondition(true);
}

QString MadeDataCls::rowCondition(bool forSql)
{
    // Splitting an empty list would still give one empty part, and with it a lookup of a column
    // without a name.
    if (GroupNames.isEmpty())
        return QString();
    QString condition;
    for (const QString &part : GroupNames.split(QLatin1Char(','))) {
        const QString name = PublicFunction_Bas::GetFieldPart(part);
        // The type is that of the data-set cell, which is text, and not that of the source column.
        const ado::Field cell = DBResource->Field(name);
        const QVariant value = cell.Value();
        // The SQL condition names the column as the group list does, with its table prefix.
        condition += forSql ? part : name;
        // In SQL a comparison with "= Null" is never true, so "is Null" is needed there; a
        // record-set filter takes "=Null".
        if (isNull(value))
            condition += forSql ? QStringLiteral(" is Null  And ") : QStringLiteral("=Null  And ");
        else
            condition += QLatin1Char('=') + schemaEditor().toSQLstrByType(value.toString(), qint16(cell.Type()))
                         + QStringLiteral(" And ");
    }
    // Every part ends in "And ", so four characters go and one blank stays: "a='x' And " becomes
    // "a='x' ".
    condition.chop(4);
    return condition;
}

Frm_Bar &MadeDataCls::progressWindow()
{
    // The pointer is also null after the owner has destroyed the window, and a new one is then
    // made.
    if (!m_bar)
        m_bar = new Frm_Bar(Frm_Bar::mainWindowOwner());
    return *m_bar;
}
