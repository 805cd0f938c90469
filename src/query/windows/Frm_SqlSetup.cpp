#include "query/windows/Frm_SqlSetup.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/TTable_Cls.h"
#include "query/RemindSub_Cls.h"
#include "query/windows/Frm_SelWhere.h"
#include "rights/CUser_cls.h"
#include "widgets/InputFingerprint.h"

#include <QComboBox>
#include <QDateTime>
#include <QTextEdit>
#include <QTreeWidget>

#include <utility>

namespace {
const QString kSqlSetupCaption = QStringLiteral("资源查询");
} // namespace

Frm_SqlSetup::Frm_SqlSetup(QWidget *parent)
    : QueryChooser(parent, {QStringLiteral("查询主台帐"), QStringLiteral("过滤条件")}, 0, 1)
{
    setObjectName(QStringLiteral("Frm_SqlSetup"));
    setWindowTitle(kSqlSetupCaption);
    QvBut_Find->setCaption(QStringLiteral("应用"));
    LoadChooser();
}

Frm_SqlSetup::~Frm_SqlSetup() = default;

void Frm_SqlSetup::InitPara(std::shared_ptr<RemindSub_Cls> query, QObject *opener)
{
    // Nothing of an earlier opening carries over: no builder, condition, sort or relation list.
    DropWhereBuilder();
    m_where.clear();
    Txt_oldSQL->clear();
    m_storedSort.clear();
    for (QComboBox *list : ImgComSort) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    setWindowTitle(kSqlSetupCaption);
    LoadChooser();
    m_query = std::move(query);
    m_opener = opener;
    SetViewFieldByRimend(m_query);
    if (m_query) {
        // The editor starts from the query's own condition and sort: finishing without changing
        // them keeps them. The relation list stays empty until the fields step is left.
        const QString rales = m_rales;
        BackWhereValue(m_query->RSQlWhere);
        m_rales = rales;
        m_storedSort = m_query->RSQlSort;
    }
    markClean();
}

QString Frm_SqlSetup::shownInputs() const
{
    return InputFingerprint(this) + QChar(0x1f) + m_where;
}

bool Frm_SqlSetup::hasUnsavedWork()
{
    return m_query && shownInputs() != m_cleanInputs;
}

bool Frm_SqlSetup::SetViewFieldByRimend(std::shared_ptr<RemindSub_Cls> query)
{
    ResourceNodes().Clear();
    ViewNodes().Clear();
    try {
        if (!query)
            throw TrappedError::objectNotSet();
        if (!query->rMainTable.isEmpty()) {
            SelectKey(ImgComb_Tables, query->rMainTable);
            const std::shared_ptr<TTable_Cls> ledger = CatalogueTable(query->rMainTable);
            if (!ledger)
                throw TrappedError::objectNotSet();
            // The designer of a form or report sees every field of the ledger, whatever the rights.
            AddLedgerNodes(query->rMainTable, true, ledger->Rales());
        }
        if (gSQLAnalyse) {
            if (const std::shared_ptr<TTable_Cls> shown = gSQLAnalyse->GetTableBySQL(query->RSQLTxt, QString()))
                ShowSelectedFields(*shown);
        }
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral("In [SetViewFieldByRimend:SetViewField] pFunForm.MainTable=[")
                                         + (query ? query->rMainTable : QString()) + QStringLiteral("] pFunForm.sSQL[")
                                         + (query ? query->RSQLTxt : QString()) + QLatin1Char(']'),
                                     1);
        return false;
    }
}

QString Frm_SqlSetup::OfferedLedger(const DB_TbaleKey &relation) const
{
    // Every related ledger: the parent where the main ledger is the child, else the child.
    return relation.tType == 2 ? relation.PkTable : relation.FkTable;
}

void Frm_SqlSetup::SetUpWhereBuilder(Frm_SelWhere &builder)
{
    // Values may name the fields of the query's first other ledger.
    builder.SetMode3(ChosenTable(), m_rales);
}

bool Frm_SqlSetup::CheckStep(int step)
{
    switch (step) {
    case 1:
        if (TrView->topLevelItemCount() == 0) {
            MessageHandler::current().showTip(QStringLiteral("在显示栏中没有需要的栏目，请选择。"), 2, QString());
            return false;
        }
        m_rales.clear();
        if (GetSelectStr(m_rales, ChosenTable()).isEmpty())
            return false;
        {
            // The sort rows filled with the query's stored sort are no change of the person's.
            const bool clean = !hasUnsavedWork();
            FillSortFields();
            ChooseSortRows(std::exchange(m_storedSort, QString()));
            if (clean)
                markClean();
        }
        return true;
    case 2:
        return true;
    case 3:
        return GetSelectValue() && TestQuery(*m_query);
    default:
        return false;
    }
}

bool Frm_SqlSetup::GetSelectValue()
{
    try {
        if (!m_query || !gCurrUser)
            throw TrappedError::objectNotSet();
        const QString mainTable = ChosenTable();
        QString rales;
        const QString select = GetSelectStr(rales, mainTable);
        // Only what this editor sets is written; the rest of the object keeps its values.
        RemindSub_Cls &query = *m_query;
        query.RemindName = QStringLiteral("临时获得语句");
        query.rMainTable = mainTable;
        query.RSQLTxt = select;
        query.RSQLRela = rales;
        query.RSQlWhere = m_where;
        query.RSQlSort = GetSortStr();
        query.RSQlUser = gCurrUser->uName;
        query.RCreatTime = QDateTime::currentDateTime();
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN [Frm_SqlSetup:GetSelectValue]"), 1);
        return false;
    }
}

void Frm_SqlSetup::FinishClicked()
{
    if (!CheckStep(m_step + 1))
        return;
    if (m_opener) {
        try {
            CallByName(m_opener, "ChangeSQL", {});
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("IN [Frm_SqlSetup:QvBut_Find_Click]"), 1);
        }
    }
    accept();
}

void Frm_SqlSetup::done(int result)
{
    if (!UnsavedChanges::mayEndDialog(*this, *this, result))
        return;
    QueryChooser::done(result);
    DropWhereBuilder();
    m_query.reset();
    m_opener = nullptr;
}
