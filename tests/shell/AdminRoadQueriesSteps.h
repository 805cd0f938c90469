#pragma once

// The steps of the administrator's road with a saved query and a statistic made for the restricted
// user: the query designed in 查询工具 ▸ 添加查询 and the statistic in the statistic wizard, each given
// to the account in 系统权限设置 (its function right under 查询列表 or 统计列表, and its data right with
// the hidden field and the row condition built in 查询条件设置). Every step is a person's input on the
// visible control.

#include "AdminRoadSteps.h"
#include "QueryDesignerSteps.h"

#include "query/windows/Frm_SelectSetup.h"
#include "rights/windows/Frm_ADataItem.h"
#include "rights/windows/Frm_AGeneral.h"

#include <QTabWidget>
#include <QTextEdit>

namespace adminroadqueries {

using namespace adminroad;

inline const QString kQuery = QStringLiteral("员工名单");
inline const QString kStatistic = QStringLiteral("部门工资");

} // namespace adminroadqueries

class AdminRoadQueriesSteps : public AdminRoadSteps
{
protected:
    // 系统设计工具 ▸ 查询工具 ▸ 添加查询: the name, the ledger and its fields, no condition, 完成.
    // The stored query's number; empty when none was stored.
    QString makeQuery(MDIMain *main, const QString &name, const QString &ledger, const QStringList &fields)
    {
        answerModalWhenShown<Frm_SelectSetup>([=](Frm_SelectSetup *designer) {
            typeInto(designer->Txt_SelName, name);
            clickWidget(designer->QvBut_next);
            chooseComboText(designer->ImgComb_Tables, ledger);
            for (const QString &field : fields)
                querydesign::showField(designer, field);
            for (int step = 2; step < 5; ++step)
                clickWidget(designer->QvBut_next);
            querydesign::finish(designer);
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("查询工具"), QStringLiteral("添加查询")});
        QCoreApplication::processEvents();
        return value(QStringLiteral("SELECT SEL_XH FROM TSysDBSelect WHERE SType = '11' AND SName = '%1'").arg(name))
            .toString();
    }

    // The icon of the function on the flow desktop, right-clicked: the items of its menu kept in
    // `items`, and `item` chosen; the properties window it opens.
    static Frm_AttributeC *openFromIconMenu(Frm_StartTwo *desk, const QString &caption, const QString &item,
                                            QStringList *items)
    {
        QWidget *icon = nullptr;
        for (int n = 1; desk && n < desk->Pic_Sub.size(); ++n) {
            if (!desk->Pic_Sub[n]->isHidden() && desk->Lab_Exp[n]->text() == caption)
                icon = desk->Pic_Sub[n];
        }
        if (!icon || !rightClickWidget(icon)) {
            ADD_FAILURE() << "no icon for " << caption.toStdString();
            return nullptr;
        }
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no menu on the icon";
            return nullptr;
        }
        for (QAction *action : menu->actions())
            *items << action->text();
        chooseMenuItem(menu, item);
        QCoreApplication::processEvents();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *w = qobject_cast<Frm_AttributeC *>(top); w && w->isVisible())
                return w;
        }
        ADD_FAILURE() << "no properties window";
        return nullptr;
    }

    // The holder, the class (1 function rights, 2 data rights), the list (its root's key) and the entry.
    static void chooseRight(Frm_OSetRight *w, const QString &account, int rightClass, const QString &list,
                            const QString &entry)
    {
        choose(w->TVRoleSR, w->UserNode(account), "the account");
        choose(w->TVDataControlSR, w->TVDataControlSR->topLevelItem(rightClass - 1), "the class");
        choose(w->TVRightsListSR, w->RightsEntry(list), "the list");
        choose(w->TVRightsListSR, w->RightsEntry(entry), "the entry");
    }

    // Function rights of the entry: 查看 only; saved.
    static void grantViewOnly(Frm_OSetRight *w, const QString &account, const QString &list, const QString &entry)
    {
        chooseRight(w, account, Frm_OSetRight::RightClassControl, list, entry);
        tickCheckBox(boxOf(w, QStringLiteral("查看")), true);
        clickWidget(w->QvButSaveSR);
    }

    // Data rights of the entry: the field's box cleared and the condition `field` = `value` built in
    // the condition builder, whose lists offer the fields of the entry's ledger; saved.
    static void restrictEntry(Frm_OSetRight *w, const QString &account, const QString &list, const QString &entry,
                              const QString &hidden, const QString &field, const QString &value)
    {
        chooseRight(w, account, Frm_OSetRight::RightClassData, list, entry);
        tickCheckBox(boxOf(w, hidden), false);
        answerModalWhenShown<Frm_SelWhere>([=](Frm_SelWhere *builder) {
            EXPECT_EQ(builder->windowTitle(), QStringLiteral("查询条件设置"));
            chooseComboText(builder->cbo_Field[0], field);
            chooseComboText(builder->cbo_Con[0], conditiontext::kOpEqual);
            QComboBox *values = builder->cbo_SearchValue[0];
            dropDownList(values);
            chooseComboText(values, value);
            clickWidget(builder->QvButFind);
        });
        clickWidget(w->QvButSetConditionSR);
        clickWidget(w->QvButSaveSR);
    }
};
