#include "ledger/TFieldUIProS.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "ledger/CatalogueRows_p.h"

namespace {

QVariant columnValue(ado::Recordset &rows, const QString &column, const QVariant &whenNull)
{
    return PublicFunction_Bas::NzValue(rows.Field(column).Value(), whenNull);
}

QString text(ado::Recordset &rows, const QString &column)
{
    return vb::CStr(columnValue(rows, column, QString()));
}

bool flag(ado::Recordset &rows, const QString &column)
{
    return vb::CBool(columnValue(rows, column, false));
}

qint32 number(ado::Recordset &rows, const QString &column, qint32 whenNull)
{
    return vb::CLng(columnValue(rows, column, whenNull));
}

std::shared_ptr<TFieldUIProper> propertyOfRow(ado::Recordset &rows)
{
    auto pro = std::make_shared<TFieldUIProper>();
    pro->Key_ = text(rows, QStringLiteral("FPro_XH"));
    pro->Name_ = text(rows, QStringLiteral("FproName"));
    pro->FieldName_ = text(rows, QStringLiteral("FproFieldName"));
    pro->AfterEventstr_ = text(rows, QStringLiteral("FproAfterEventstr"));
    pro->Arealimit = text(rows, QStringLiteral("FproArealimit"));
    pro->BerforEventstr_ = text(rows, QStringLiteral("FproBerforEventstr"));
    pro->DefValue = text(rows, QStringLiteral("FproDefValue"));
    pro->EvenInput = text(rows, QStringLiteral("FproEvenInput"));
    pro->EvenSave = text(rows, QStringLiteral("FproEvenSave"));
    pro->fRule = text(rows, QStringLiteral("FprofRule"));
    pro->InputSel_ = text(rows, QStringLiteral("FproInputSel"));
    pro->ISRead_ = flag(rows, QStringLiteral("FproISRead"));
    pro->OnlySelect_ = flag(rows, QStringLiteral("FproOnlySelect"));
    pro->SelDBToInput_ = flag(rows, QStringLiteral("FproSelDBToInput"));
    pro->AfterEventstr_Bol = flag(rows, QStringLiteral("FproAfterEventstrYN"));
    pro->BerforEventstr_Bol = flag(rows, QStringLiteral("FproBerforEventstrYN"));
    pro->EvenInput_Bol = flag(rows, QStringLiteral("FproEvenInputYN"));
    pro->cMustInput_ = flag(rows, QStringLiteral("FproEvenSaveYN"));
    pro->Col_ = number(rows, QStringLiteral("FproCol"), 0);
    pro->Row_ = number(rows, QStringLiteral("FproRow"), 0);
    pro->Type_ = number(rows, QStringLiteral("FproType"), -8);
    pro->Tag = text(rows, QStringLiteral("FproTag"));
    pro->FatherKey = text(rows, QStringLiteral("FproFaTher"));
    pro->State_ = 1;
    return pro;
}

} // namespace

void TFieldUIProS::ReadAllByFieldKey(const QString &fatherKey)
{
    // The owner key is bound, never written into the statement.
    const ado::RecordsetPtr rows =
        ledger::catalogue::queryBound(QStringLiteral("Select * from TSysFieldProList where FproFaTher=?1"), {fatherKey},
                                      true, QStringLiteral("in [TFieldUIProS:ReadAllByFieldKey]"));
    if (!rows)
        return;
    try {
        for (; !rows->Eof(); rows->MoveNext()) {
            const std::shared_ptr<TFieldUIProper> pro = propertyOfRow(*rows);
            const QString key = QStringLiteral("F") + pro->Key_;
            // A property already listed keeps its place.
            if (!m_pros.Exists(key))
                m_pros.Add(pro, key);
        }
    } catch (const TrappedError &e) {
        // A row whose values do not convert ends the read; what was read stays usable.
        PublicFunction_Bas::LogError(e, QStringLiteral("in [TFieldUIProS:ReadAllByFieldKey]"), 1);
    }
}

std::shared_ptr<TFieldUIProper> TFieldUIProS::GetFieldProByName(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const std::shared_ptr<TFieldUIProper> &pro : m_pros)
        if (pro->Name_ == name)
            return pro;
    return nullptr;
}
