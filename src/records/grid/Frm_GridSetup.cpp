// Setting the record window up: for a ledger, for a saved query, and storing its condition.

#include "records/grid/Frm_GridSetup.h"

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QPointer>

namespace {

// The ledger of that name in the catalogue of user tables; error 91 when it is not there.
std::shared_ptr<TTable_Cls> userLedger(const QString &tableName)
{
    std::shared_ptr<TTable_Cls> ledger =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(tableName) : nullptr;
    if (!ledger)
        throw TrappedError::objectNotSet();
    return ledger;
}

// The saved query of that key ("R" in front or not); the list raises an error when it has none.
std::shared_ptr<RemindSub_Cls> savedQuery(const QString &key)
{
    if (!gReminds)
        throw TrappedError::objectNotSet();
    std::shared_ptr<RemindSub_Cls> query = gReminds->Item(key);
    if (!query)
        throw TrappedError::objectNotSet();
    return query;
}

// Puts the saved query's definition into the function object: its name, tables, select list,
// condition, sort, index-tree field and grouping. A user's data-right condition joined in before
// stays joined.
void takeQueryDefinition(FunForm_cls &config, const RemindSub_Cls &query)
{
    config.setCaption(query.RemindName);
    config.sName = query.RemindName;
    config.ElseTables = query.RSQLRela;
    config.SQLSelect = query.RSQLTxt;
    if (config.MainTable().compare(query.rMainTable, Qt::CaseInsensitive) != 0 || config.MainTable().isEmpty()) {
        config.setMainTable(query.rMainTable);
        config.GetRaleTables();
    }
    config.SetDesignerWhere(query.RSQlWhere);
    config.SQLHasSort = query.RSQlSort;
    config.SelSortIndex = query.SortIndex;
    config.GroupS = query.GroupStr;
}

// Fills the function object from the saved query: what its window shows and where its view lives.
void fillFromSavedQuery(FunForm_cls &config, const RemindSub_Cls &query, bool readOnly)
{
    config.KeyStr = query.RemindID;
    takeQueryDefinition(config, query);
    config.ReadOnly = readOnly || !query.CanWrite;
    config.SaveToRemind = true;
    config.TypeFrom = FunForm_cls::TypeFromQuery;
}

const QString kSavedQueryPosition = QStringLiteral("[In ReadRmindConfig  ] ");

} // namespace

void Frm_Grid::IniConfigByTable(const QString &pTableName, bool pReadOnly)
{
    // Each step keeps what it set when a later one fails: the dispatcher shows the window anyway.
    const ConnectionHold oneSession(gDBBase);
    try {
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        config->TypeFrom = FunForm_cls::TypeFromLedger;
        config->GetUserCondisionSql(m_windowKey);
        m_readOnly = pReadOnly;
        config->ReadOnly = pReadOnly;
        const std::shared_ptr<TTable_Cls> ledger = userLedger(pTableName);
        config->sName = ledger->TableCaption();
        config->setCaption(ledger->TableCaption());
        config->setMainTable(pTableName);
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

bool Frm_Grid::IniConfigByFunconfig(const std::shared_ptr<FunForm_cls> &pConfig)
{
    const ConnectionHold oneSession(gDBBase);
    try {
        if (!pConfig)
            throw TrappedError::objectNotSet();
        m_formConfig = pConfig;
        pConfig->GetUserCondisionSql(m_windowKey);
        m_readOnly = pConfig->ReadOnly;
        SetWindowCaption();
        return true;
    } catch (const TrappedError &e) {
        if (e.Number == 91 || e.Number == 5) {
            // Mostly a query whose ledger has been deleted since it was saved.
            const QString caption = pConfig ? pConfig->Caption() : QString();
            PublicFunction_Bas::ShowMsg(QStringLiteral("[") + caption
                                            + QStringLiteral("]  相关的台账被删除，该查询已不能启用，请删除"),
                                        PublicFunction_Bas::MsgInformation, QString());
        } else {
            PublicFunction_Bas::LogError(e, QStringLiteral("[in  IniConfigByFunconfig]"), 1);
        }
        return false;
    }
}

bool Frm_Grid::ReadSavedQueryAgain()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (config->TypeFrom != FunForm_cls::TypeFromQuery)
        return true;
    const ConnectionHold oneSession(gDBBase);
    try {
        RemindSub_Cls stored;
        PublicFunction_Bas::ClearLastError();
        if (!stored.ReadByID(config->KeyStr)) {
            // A read that failed has been reported; the window shows what it showed.
            if (gLastError.Number != 0)
                return false;
            // Deleted since the window opened (on another workstation): nothing of it is left to show.
            PublicFunction_Bas::ShowMsg(QStringLiteral("查询【") + config->Caption()
                                            + QStringLiteral("】已被删除，窗口将关闭。"),
                                        PublicFunction_Bas::MsgInformation, QString());
            closeWindowWithTab(this);
            return false;
        }
        // The program's list of saved queries follows too: its designer and reminders read it.
        if (gReminds && gReminds->Exists(config->KeyStr))
            gReminds->Item(config->KeyStr)->Refalsh();
        takeQueryDefinition(*config, stored);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kSavedQueryPosition + QStringLiteral("[Frm_Grid:ReadSavedQueryAgain]"), 1);
        return true;
    }
}

void Frm_Grid::BackWhereValue(const QString &)
{
    // The condition dialog has put the new condition into the function object already.
    try {
        FormConfig()->WriteOnlyWhere();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("数据返回错误"), 1);
    }
}

namespace PublicFunction_Bas {

void FunFormFromRemind(const QString &pKey, std::shared_ptr<FunForm_cls> &pConfig, bool pReadOnly)
{
    try {
        if (!pConfig)
            pConfig = std::make_shared<FunForm_cls>();
        fillFromSavedQuery(*pConfig, *savedQuery(pKey), pReadOnly);
    } catch (const TrappedError &e) {
        LogError(e, kSavedQueryPosition, 1);
    }
}

bool CloseRemindGrids(const QString &pNumber)
{
    QList<QPointer<Frm_Grid>> windows;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *grid = qobject_cast<Frm_Grid *>(widget);
        if (!grid || grid->isUnloaded())
            continue;
        const std::shared_ptr<FunForm_cls> config = grid->FormConfig();
        if (config->TypeFrom == FunForm_cls::TypeFromQuery && config->KeyStr == pNumber)
            windows << grid;
    }
    for (const QPointer<Frm_Grid> &grid : windows) {
        if (grid && !closeWindowWithTab(grid))
            return false;
    }
    return true;
}

bool OpenRemindGrid(const QString &pNumber, QWidget *&pWindow, bool pReadOnly)
{
    bool made = false;
    try {
        const std::shared_ptr<RemindSub_Cls> query = savedQuery(QStringLiteral("R") + pNumber);
        auto config = std::make_shared<FunForm_cls>();
        fillFromSavedQuery(*config, *query, pReadOnly);
        if (!pWindow) {
            pWindow = new Frm_Grid;
            made = true;
        }
        if (CallByName(pWindow, "IniConfigByFunconfig", {QVariant::fromValue(config)}).toBool())
            return true;
    } catch (const TrappedError &e) {
        LogError(e, kSavedQueryPosition, 1);
        if (!made)
            return false;
    }
    // A window that could not be set up is never shown.
    delete pWindow;
    pWindow = nullptr;
    return false;
}

} // namespace PublicFunction_Bas
