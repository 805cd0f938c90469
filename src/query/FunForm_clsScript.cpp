// What the record window asks of its function object besides the rows: the attached reports, the
// rows of a cell's prompt list and the run variables a script sees.

#include "query/FunForm_cls.h"

#include "base/Globals.h"
#include "ledger/CellPromptList.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "reports/ReportIni_Cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

bool FunForm_cls::HasReport(const QString &pType)
{
    // The reports are looked up once, on the first call, and ReportInfo then answers every later
    // one. KeyStr and TypeFrom must therefore be set before that call, as a KeyStr filled in
    // afterwards triggers no new lookup here.
    if (!ReportInfo) {
        ReportInfo = std::make_shared<ReportIni_Cls>();
        if (!KeyStr.isEmpty())
            ReportInfo->GetReportInfoByKey(KeyStr, TypeFrom);
    }
    if (pType == QLatin1String("LReport"))
        return ReportInfo->LReport != nullptr;
    if (pType == QLatin1String("RReport"))
        return ReportInfo->RReport != nullptr;
    if (pType == QLatin1String("MReport"))
        return ReportInfo->mReport != nullptr;
    // The kind is matched case-sensitively, so "lreport" ends here as well.
    return false;
}

ado::RecordsetPtr FunForm_cls::GetPromptDataByCellPro(const TFieldUIProper &pCellPro, const QString &pLikeStr)
{
    // A trapped error on either path becomes null, which the caller cannot tell from a field that
    // SelTable lacks.
    try {
        // A fixed list of TSysInputData is offered whole; the typed text matches literally.
        if (PublicFunction_Bas::UsesOwnListSQL(pCellPro))
            return PublicFunction_Bas::OwnListData(pCellPro, pLikeStr);
        const QString field = pCellPro.GetFieldKey();
        if (!SelTable || !SelTable->Fields_().Exists(field))
            return nullptr;
        return SelTable->Fields_().Item(field)->GetPromptData(pLikeStr);
    } catch (const TrappedError &) {
        return nullptr;
    }
}

std::shared_ptr<RunVar_cls> FunForm_cls::GetRunValueIndex()
{
    auto root = std::make_shared<RunVar_cls>();
    const std::shared_ptr<RunVars_Cls> vars = root->RunVars();
    if (gRunVar)
        vars->AddItem(gRunVar, gRunVar->Vkey);
    // Before a read has built SelTable, the root still gets the system variables and the DataSet
    // entry, just no column variables.
    if (SelTable) {
        for (const std::shared_ptr<TField> &field : SelTable->Fields_()) {
            auto var = std::make_shared<RunVar_cls>();
            // Column Qty of table Stock gets the key "Field_Stock.Qty", while VName carries its
            // caption in brackets.
            var->Vkey = QStringLiteral("Field_") + SelTable->TableName_str + QLatin1Char('.') + field->Name_Str();
            var->VName = QLatin1Char('[') + field->cViewName_str() + QLatin1Char(']');
            var->vType = field->Type_int();
            var->FatherVar = root;
            vars->AddItem(var, var->Vkey);
        }
    }
    // The key follows the stored row: KeyStr "12" gives "RESET_12", an empty KeyStr plain
    // "RESET_". DataSet is passed unchecked and is null after a failed read.
    vars->AddReset(DataSet, QStringLiteral("RESET_") + KeyStr);
    return root;
}
