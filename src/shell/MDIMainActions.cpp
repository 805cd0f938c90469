// The main window's commands: the design command of a function key and the report window.

#include "shell/MDIMain.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/FunctionKinds.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "platform/report/Report.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/RemindSub_Cls.h"
#include "reports/Report_Cls.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/UserSetting_Cls.h"
#include "widgets/WindowRegistry.h"

#include <memory>

// Looks up the kind of the key in a small table and lets the rights check decide: a key of kind 9
// gives 95 if the signed-in user may run 95, otherwise 0. A kind outside the table, or no
// signed-in user, also gives 0.
qint32 MDIMain::GetDesignActionId(const QString &key) const
{
    struct Design {
        qint16 kind;
        qint32 command;
    };
    // Each command here opens a design window that preselects the function through its key.
    static const Design designs[] = {{8, 37}, {9, 95}, {10, 101}, {11, 107}};
    const qint16 kind = PublicFunction_Bas::GetFunType(key);
    for (const Design &design : designs) {
        if (design.kind == kind)
            return gCurrUser && RightsGuard::Permits(gCurrUser, design.command) ? design.command : 0;
    }
    return 0;
}

bool MDIMain::ViewReport(const std::shared_ptr<Report_Cls> &pReport, const QString &sfKey, bool &readTimes)
{
    try {
        QString where;
        // The setting is stored under the function's own key, so "3,120" is looked up as "120".
        if (!readTimes && gCurrUser
            && gCurrUser->GetUserSetting(PublicFunction_Bas::GetAfterLast(sfKey, QStringLiteral(","))).ReadBeginUS() == 1) {
            // Opens without rows; its next reading is unconditioned.
            where = QStringLiteral(" 1=2");
            // Changes the caller's variable before the report is checked, so it stays true even
            // when the opening fails below.
            readTimes = true;
        }
        // The dispatcher passes null when there is no report list; the throw ends in the catch
        // below.
        if (!pReport)
            throw TrappedError::objectNotSet();
        std::unique_ptr<QWidget> view(WindowRegistry::Create(QStringLiteral("Frm_ReportAView")));
        if (!view)
            return false;
        CallByName(view.get(), "LetsfKey", {sfKey});
        pReport->ChangeFieldInReport();
        CallByName(view.get(), "SetReport", {QVariant::fromValue(pReport)});
        // A statistic report hands over its composed rows; the condition then has no effect. The
        // other modes give the window their SQL, into which it puts the condition.
        const QVariant report = QVariant::fromValue(pReport->Report().get());
        const QVariant noRows = QVariant::fromValue(ado::RecordsetPtr());
        if (pReport->Tag == QLatin1String("ELSE")) {
            CallByName(view.get(), "InitView", {report, noRows, pReport->rSql()->RSQLTxt, where});
        } else if (pReport->Tag == QLatin1String("SUMACT")) {
            // The rows take the second place, and the condition stands where the other modes pass
            // their SQL.
            CallByName(view.get(), "InitView", {report, QVariant::fromValue(pReport->ReadSUmData()), where, QString()});
        } else {
            CallByName(view.get(), "InitView",
                       {report, noRows, pReport->rSql()->GetSQLPic(QString(), QString(), QString()), where});
        }
        // Until this release an error or early return destroys the window; afterwards this method
        // no longer owns it.
        ShowInWorkspace(view.release(), sfKey);
    } catch (const TrappedError &e) {
        // Other exception types pass through to the caller.
        PublicFunction_Bas::LogError(e, QStringLiteral("IN Show Report "), 2);
    }
    return false;
}
