/*
 * Prepares a function object from a ledger in the global catalogue, makes one saved query read
 * again, and shows three designer windows modally. The windows are made by registry name and set
 * up through a method called by name, so their classes are not needed here, but the method names
 * and argument order must match what the windows offer. The form designer and form chooser are
 * built anew for each showing, whereas the report designer is kept and set up again before each
 * one.
 */
#include "records/WindowOpeners.h"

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
#include "widgets/WindowRegistry.h"

#include <QPointer>
#include <QWidget>

namespace {

// A new window of that name for one modal showing, set up by the call, released when it closes.
template <typename SetUp>
void showOnce(const QString &name, SetUp &&setUp)
{
    // A name the registry yields no window for ends the call silently: nothing is shown and the
    // caller is not told.
    QWidget *window = WindowRegistry::Create(name);
    if (!window)
        return;
    // Ownership is taken before the set-up call, so a set-up that throws still releases the
    // window.
    std::unique_ptr<QWidget> owned(window);
    setUp(window);
    execModalOnce(std::move(owned));
}

} // namespace

namespace PublicFunction_Bas {

void FunFormFromTable(const QString &pTableName, std::shared_ptr<FunForm_cls> &pConfig)
{
    try {
        // The object is made and its TypeFrom set before the ledger is looked up, so after a
        // failed lookup the caller still holds a non-null object.
        if (!pConfig)
            pConfig = std::make_shared<FunForm_cls>();
        pConfig->TypeFrom = FunForm_cls::TypeFromLedger;
        // An unloaded catalogue gives the same null as an unknown name, so both end in the logged
        // error below.
        const std::shared_ptr<TTable_Cls> ledger =
            gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(pTableName) : nullptr;
        if (!ledger)
            throw TrappedError::objectNotSet();
        pConfig->sName = ledger->TableCaption();
        pConfig->setCaption(ledger->TableCaption());
        pConfig->setMainTable(pTableName);
        pConfig->KeyStr = ledger->ReadSelKey();
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral(" in [Frm_Grid:IniConfigByTable]"), 2);
    }
}

void RefreshRemind(const QString &pKey)
{
    if (pKey.isEmpty() || !gReminds)
        return;
    try {
        if (const std::shared_ptr<RemindSub_Cls> query = gReminds->Item(pKey))
            query->Refalsh(QString());
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

void ShowGridDesigner(const QString &pKey, qint32 pState, bool pOnlyFormat)
{
    showOnce(QStringLiteral("Frm_GridDes"),
             [&](QWidget *window) { CallByName(window, "InitGridSheet", {pKey, pState, pOnlyFormat}); });
}

void ShowGridOpen(qint32 pMode)
{
    showOnce(QStringLiteral("frm_GridOpen"), [&](QWidget *window) { CallByName(window, "InitMode", {pMode}); });
}

void ShowReportDesigner(const QString &pKey, const QVariantList &pTables)
{
    auto ledgers = std::make_shared<TTables_cls>();
    for (const QVariant &value : pTables) {
        // Values of another type are skipped, and so are null ledgers, so the designer's list
        // holds real ledgers or is empty.
        if (value.metaType() != QMetaType::fromType<std::shared_ptr<TTable_Cls>>())
            continue;
        if (const auto ledger = value.value<std::shared_ptr<TTable_Cls>>())
            ledgers->AddItem(ledger);
    }
    // The designer is one shared window: made at its first use, it stays when it closes.
    static QPointer<QWidget> designer;
    // The QPointer turns null if the window is destroyed elsewhere, and the next call then makes a
    // new one.
    if (!designer)
        designer = WindowRegistry::Create(QStringLiteral("Frm_ReportDseG"));
    if (!designer)
        return;
    CallByName(designer, "InitReportDes", {pKey, QVariant::fromValue(ledgers), QVariant()});
    execModal(designer);
}

} // namespace PublicFunction_Bas
