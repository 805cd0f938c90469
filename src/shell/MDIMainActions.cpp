// The main window's commands: the design command of a function key and the report window.

#include "shell/MDIMain.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/FunctionKinds.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/RemindSub_Cls.h"
#include "reports/Report_Cls.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/UserSetting_Cls.h"
#include "widgets/WindowRegistry.h"

#include <memory>

qint32 MDIMain::GetDesignActionId(const QString &key) const
{
    struct Design {
        qint16 kind;
        qint32 command;
    };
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
        if (!readTimes && gCurrUser
            && gCurrUser->GetUserSetting(PublicFunction_Bas::GetAfterLast(sfKey, QStringLiteral(","))).ReadBeginUS() == 1) {
            // Opens without rows; its next reading is unconditioned.
            where = QStringLiteral(" 1=2");
            readTimes = true;
        }
        if (!pReport)
            throw TrappedError::objectNotSet();
        std::unique_ptr<QWidget> view(WindowRegistry::Create(QStringLiteral("Frm_ReportAView")));
        if (!view)
            return false;
        const QVariant report = QVariant::fromValue(pReport);
        CallByName(view.get(), "LetsfKey", {sfKey});
        CallByName(view.get(), "SetReport", {report});
        // The window reads the statistic data of a statistic report itself; the other modes give it
        // their SQL, into which it puts the extra condition.
        QString sql;
        if (pReport->Tag == QLatin1String("ELSE"))
            sql = pReport->rSql()->RSQLTxt;
        else if (pReport->Tag != QLatin1String("SUMACT"))
            sql = pReport->rSql()->GetSQLPic(QString(), QString(), QString());
        CallByName(view.get(), "InitView", {report, QVariant(), sql, where});
        ShowInWorkspace(view.release(), sfKey);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN Show Report "), 2);
    }
    return false;
}
