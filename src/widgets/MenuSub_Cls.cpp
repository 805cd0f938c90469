#include "widgets/MenuSub_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/MDXor_Cls.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

namespace {

// The row number as SQL text; a text that is no number finds no row.
QString rowNumber(const QString &id)
{
    bool ok = false;
    const qlonglong number = id.trimmed().toLongLong(&ok);
    return ok ? QString::number(number) : QStringLiteral("-1");
}

} // namespace

bool MenuSub_Cls::SavetoDB()
{
    if (State != New && State != Changed && State != ToDelete)
        return false;
    try {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            throw TrappedError(91, QStringLiteral("Korvane"), QStringLiteral("Object variable or With block variable not set"));
        if (State == ToDelete) {
            if (!id.isEmpty())
                conn->Execute(QStringLiteral("  Delete from   TSysViewMenu Where Men_XH =") + rowNumber(id));
            gDBBase->CloseConnection();
            return true;
        }
        const ado::RecordsetPtr row = ado::Recordset::create();
        row->Open(State == New ? QStringLiteral("  Select * From TSysViewMenu Where 1=2")
                               : QStringLiteral("  Select * From TSysViewMenu Where Men_XH =") + rowNumber(id),
                  conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
        if (row->Eof())
            row->AddNew();
        row->Field(QStringLiteral("MName")).setValue(Name_Str);
        row->Field(QStringLiteral("MViewName")).setValue(MDXor_Cls().Encrypt(ViewName_str));
        row->Field(QStringLiteral("MType")).setValue(FunType);
        row->Field(QStringLiteral("MFather")).setValue(Father_Str);
        row->Field(QStringLiteral("MPos")).setValue(Pos);
        row->Field(QStringLiteral("MEXP")).setValue(EXPStr);
        row->Field(QStringLiteral("Mextend")).setValue(Tag);
        row->Field(QStringLiteral("MDrawGragh")).setValue(mvarLineDrawG);
        row->UpdateBatch();
        id = row->Field(QStringLiteral("Men_XH")).Value().toString();
        State = Saved;
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN SubMenu Save]"), 1);
        return false;
    }
}
