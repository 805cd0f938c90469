/*
 * Gives callers record sets built in memory and moves query rows into a report. The first two
 * functions settle a set's columns, which must be complete before the set opens; the last one
 * matches columns by name once and then copies row by row. None of them touches a connection.
 */
#include "db/ReportRecordsets.h"

#include "core/TrappedError.h"
#include "ledger/TFields.h"
#include "platform/report/ReportRecordset.h"

#include <QList>
#include <utility>

namespace PublicFunction_Bas {

ado::RecordsetPtr CopyRecordsetShape(const ado::RecordsetPtr &source, bool /*unused*/)
{
    ado::RecordsetPtr copy = ado::Recordset::create();
    ado::Fields columns = source->Fields();
    for (int i = 0; i < columns.Count(); ++i) {
        const ado::Field column = columns.Item(i);
        copy->Fields().Append(column.Name(), column.Type(), column.DefinedSize(), column.Attributes());
    }
    copy->setCursorLocation(ado::adUseClient);
    // With no query text and no connection, the open takes its columns from the Fields appended
    // above, so this must come after the loop.
    copy->Open(QString(), nullptr, ado::adOpenUnspecified, ado::adLockUnspecified, ado::adCmdUnspecified);
    return copy;
}

ado::RecordsetPtr AppendTextFields(const ado::RecordsetPtr &recordset, const TFields &fields)
{
    constexpr qint32 textAttributes = ado::adFldUpdatable | ado::adFldIsNullable | ado::adFldMayBeNull;
    for (const auto &field : fields)
        recordset->Fields().Append(field->Name_Str(), ado::adWChar, 255, textAttributes);
    return recordset;
}

void FillReportRecordset(report::ReportRecordset &detail, const ado::RecordsetPtr &source)
{
    // Both flags together mean no rows, where MoveFirst would be an error in ADO.
    if (source->Bof() && source->Eof())
        return;

    // Pair each report field with the first source column of its name.
    QList<std::pair<qint32, int>> pairs;
    ado::Fields columns = source->Fields();
    // Report fields count from 1, source columns from 0, so a pair may read {1, 0}.
    for (qint32 f = 1; f <= detail.FieldCount(); ++f) {
        const QString name = detail.Field(f).Name().toLower();
        for (int c = 0; c < columns.Count(); ++c) {
            if (columns.Item(c).Name().toLower() == name) {
                pairs.append({f, c});
                break;
            }
        }
    }

    for (source->MoveFirst(); !source->Eof(); source->MoveNext()) {
        detail.Append();
        for (const auto &[reportField, column] : pairs) {
            detail.Field(reportField).setTyped(source->Field(column).Value());
        }
        detail.Post();
    }
}

} // namespace PublicFunction_Bas
