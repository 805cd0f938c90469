#include "db/ErrLogWriter.h"

#include "base/Globals.h"
#include "base/SignedInUser.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Recordset.h"

namespace PublicFunction_Bas {

namespace {

// The text types whose defined size the record sets enforce.
bool isBoundedText(ado::DataTypeEnum type)
{
    return type == ado::adVarWChar || type == ado::adWChar || type == ado::adVarChar || type == ado::adChar
           || type == ado::adBSTR;
}

// Sets a text cut to what its column holds, so that an overlong value never costs the row. A
// character outside the basic plane is not split at the cut.
void setFittedText(const ado::RecordsetPtr &rs, const QString &column, const QString &text)
{
    ado::Field field = rs->Field(column);
    qsizetype length = text.size();
    if (isBoundedText(field.Type()) && field.DefinedSize() > 0 && length > field.DefinedSize()) {
        length = field.DefinedSize();
        if (text.at(length - 1).isHighSurrogate())
            --length;
    }
    field.setValue(text.left(length));
}

} // namespace

// Logging must never fail its caller nor log again: every failure here is swallowed, and texts
// longer than their columns are cut rather than lose the row. The row goes in through bound
// values, so the texts need no quoting of their own; the "'" replacement stays because the log
// has always been written that way.
void WriteErrLogRow(const QString &explanation, const QString &position, int errType)
{
    if (!gDBBase)
        return;
    try {
        gDBBase->OpenConnection(QString());
    } catch (...) {
    }
    SignedInUser *const user = CurrentSignedInUser();
    if (!user || !gDBBase->DB_Connection_ADO)
        return;
    try {
        ado::RecordsetPtr rs = ado::Recordset::create();
        rs->Open(QStringLiteral("SELECT ErrExp, ErrPos, ErrType, RunUser FROM TSysErrlog WHERE 1=2"),
                 gDBBase->DB_Connection_ADO, ado::adOpenStatic, ado::adLockBatchOptimistic);
        rs->AddNew();
        setFittedText(rs, QStringLiteral("ErrExp"), QString(explanation).replace(QLatin1Char('\''), QLatin1Char('-')));
        setFittedText(rs, QStringLiteral("ErrPos"), QString(position).replace(QLatin1Char('\''), QLatin1Char('-')));
        setFittedText(rs, QStringLiteral("ErrType"), QString::number(errType));
        setFittedText(rs, QStringLiteral("RunUser"), user->signedInName());
        rs->UpdateBatch();
        rs->Close();
    } catch (...) {
    }
}

} // namespace PublicFunction_Bas
