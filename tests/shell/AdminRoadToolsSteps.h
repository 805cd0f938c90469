#pragma once

// The steps of the restricted user's road through his record window's tools: the account set up by
// the administrator's road, li logged in and his 员工 window opened from the flow desktop; and the
// views of what a tool offers him (a list's items, the grid's names in their order, the record
// editor's cells) and of what the ledger holds, read on the test's own connection.

#include "AdminRoadSteps.h"
#include "RecordToolsClicks.h"

#include "records/dialogs/Frm_FindRecord.h"
#include "records/dialogs/Frm_ReplaceWord.h"

#include <QComboBox>
#include <QTreeWidgetItemIterator>

class AdminRoadToolsSteps : public AdminRoadSteps
{
protected:
    // The administrator's road, then li logged in with his 员工 window open; empty when a step failed.
    Frm_Grid *openAsRestrictedUser(MDIMain **main, QString *table)
    {
        *table = setUpRestrictedAccount();
        if (table->isEmpty())
            return nullptr;
        *main = startAs(adminroad::kAccount, adminroad::kAccountPassword);
        if (!*main || !gCurrUser || gCurrUser->uName != adminroad::kAccount) {
            ADD_FAILURE() << "li is not logged in";
            return nullptr;
        }
        Frm_Grid *window = openFromStartPage(*main, adminroad::kLedger);
        if (window)
            RecordWindowClicks::showWithBars(window);
        return window;
    }

    // The ledger's rows as "姓名|部门|工资", sorted.
    QStringList storedStaff(const QString &table) { return sortedRows("SELECT XM, BM, GZ FROM " + table); }

    static QStringList typedStaff()
    {
        QStringList rows;
        for (const Staff &s : adminroad::kStaff)
            rows << s.name + "|" + s.department + "|" + s.pay;
        rows.sort();
        return rows;
    }

    // The texts among `texts` that hold the caption 工资 or one of the pay values.
    static QStringList payIn(const QStringList &texts)
    {
        QStringList found;
        for (const QString &text : texts) {
            bool pay = text.contains(QStringLiteral("工资"));
            for (const Staff &s : adminroad::kStaff)
                pay = pay || text.contains(s.pay);
            if (pay)
                found << text;
        }
        return found;
    }

    // The texts among `texts` that name a row or a department of 财务部.
    static QStringList othersIn(const QStringList &texts)
    {
        QStringList found;
        for (const QString &text : texts) {
            bool other = false;
            for (const Staff &s : adminroad::kStaff)
                other = other || (s.department != adminroad::kSales && (text.contains(s.name) || text.contains(s.department)));
            if (other)
                found << text;
        }
        return found;
    }

    // The names the grid shows, in its order.
    static QStringList namesInOrder(Frm_Grid *window)
    {
        QStringList names;
        for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row)
            names << cellText(window, row, QStringLiteral("姓名"));
        return names;
    }

    static QStringList items(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // The tips of the icon buttons beside the grid that show.
    static QStringList iconTips(Frm_Grid *window)
    {
        QStringList tips;
        for (QvButton *button : window->QvBut_Option) {
            if (!button->isHidden())
                tips << button->toolTip();
        }
        return tips;
    }

    // The texts of the index tree's nodes, the root first.
    static QStringList treeTexts(QTreeWidget *tree)
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }

    // The node of the index tree whose text begins with `text`.
    static QTreeWidgetItem *treeNode(QTreeWidget *tree, const QString &text)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0).startsWith(text))
                return *it;
        }
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }

    // 查找/过滤 (the icon button), the dialog that comes up.
    static Frm_FindRecord *openFinder(MDIMain *main, Frm_Grid *window)
    {
        if (!RecordWindowClicks::runCommand(window, 55))
            return nullptr;
        auto *finder = recordtools::openDialog<Frm_FindRecord>(main);
        if (finder) {
            EXPECT_EQ(finder->windowTitle(), QStringLiteral("查找/过滤"));
        }
        return finder;
    }

    // 查找/替换 (the icon button), the dialog that comes up.
    static Frm_ReplaceWord *openReplacer(MDIMain *main, Frm_Grid *window)
    {
        if (!RecordWindowClicks::runCommand(window, 56))
            return nullptr;
        auto *replacer = recordtools::openDialog<Frm_ReplaceWord>(main);
        if (replacer) {
            EXPECT_EQ(replacer->windowTitle(), QStringLiteral("查找/替换"));
        }
        return replacer;
    }
};
