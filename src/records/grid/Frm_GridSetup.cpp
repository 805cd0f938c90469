// Setting the record window up: for a ledger, for a saved query, and storing its condition.

#include "records/grid/Frm_GridSetup.h"

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "ledger/TTable_Cls.h"
#include "query/FunForm_cls.h"

void Frm_Grid::IniConfigByTable(const QString &pTableName, bool pReadOnly)
{
    try {
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        config->TypeFrom = FunForm_cls::TypeFromLedger;
        config->GetUserCondisionSql(m_windowKey);
        m_readOnly = pReadOnly;
        config->ReadOnly = pReadOnly;
        config->setMainTable(pTableName);
        const std::shared_ptr<TTable_Cls> ledger = mainLedger();
        if (!ledger)
            throw TrappedError::objectNotSet();
        config->sName = ledger->TableCaption();
        config->setCaption(ledger->TableCaption());
        config->KeyStr = ledger->ReadSelKey();
        SetWindowCaption();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in [Frm_Grid:IniConfigByTable]"), 2);
    }
}

bool Frm_Grid::IniConfigByFunconfig(const QVariant &pConfig)
{
    return IniConfigByFunconfig(pConfig.value<std::shared_ptr<FunForm_cls>>());
}

bool Frm_Grid::IniConfigByFunconfig(const std::shared_ptr<FunForm_cls> &)
{
    return false;
}

void Frm_Grid::BackWhereValue(const QString &)
{
}

namespace PublicFunction_Bas {

void FunFormFromRemind(const QString &, std::shared_ptr<FunForm_cls> &, bool)
{
}

bool OpenRemindGrid(const QString &, QWidget *&, bool)
{
    return false;
}

} // namespace PublicFunction_Bas
