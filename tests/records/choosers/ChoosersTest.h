#pragma once

// The column choosers, the value colours dialog and the detail records view on USE1 (物品) of the
// test's engine, with its parent 仓库 (USE5) and its child 明细 (USE6) related to it, an opener
// stand-in that records the calls the windows make on it by name, and the user log table.

#include "records/grid/RecordWindowMessagesTest.h"
#include "records/grid/ClickHelpers.h"
#include "records/grid/FrmGridTestAccess.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTables_cls.h"
#include "records/RecordsWindows.h"
#include "support/ModalAnswer.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include "controls/QvButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

// An opener that records SaveSelectSQL and SaveSUBView and answers them with `answer`.
class ChooserOpenerStandIn : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    Q_INVOKABLE bool SaveSelectSQL(const QString &select, const QString &tables)
    {
        calls << QStringLiteral("SaveSelectSQL(%1|%2)").arg(select, tables);
        return answer;
    }
    Q_INVOKABLE bool SaveSelectSQL(const QString &select, const QString &tables, const QString &main)
    {
        calls << QStringLiteral("SaveSelectSQL(%1|%2|%3)").arg(select, tables, main);
        return answer;
    }
    Q_INVOKABLE bool SaveSUBView(const QString &select, const QString &tables)
    {
        calls << QStringLiteral("SaveSUBView(%1|%2)").arg(select, tables);
        return answer;
    }

    QStringList calls;
    bool answer = true;
};

class ChoosersTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        records::RegisterWindows();
        // Column names are unique across ledgers.
        ASSERT_TRUE(ledger("USE5", "仓库", "CK_XH", {{"CKMC", "仓库名"}})->SaveFieldsToDB());
        ASSERT_TRUE(ledger("USE6", "明细", "MX_XH", {{"MXMC", "明细名"}, {"P_ID", "上级"}})->SaveFieldsToDB());
        // USE1 is the child of USE5 (through SL) and the parent of USE6.
        relate("USE5", "CK_XH", "USE1", "SL");
        relate("USE1", "ID_XH", "USE6", "P_ID");
        exec("CREATE TABLE TSysUserLog (Log_XH INTEGER PRIMARY KEY AUTOINCREMENT, LogUser VarWChar(255), LogDate "
             "Date, LogExpLain MEMO, LogIP VarWChar(255), LogRale VarWChar(255), LogType VarWChar(255))");
        reloadCatalogues();
        auto log = std::make_shared<TTable_Cls>();
        log->TableName_str = "TSysUserLog";
        gDBBase->SysTables->AddItem(log);
        exec("DELETE FROM TSysErrlog");
    }

    static std::shared_ptr<TTable_Cls> ledger(const QString &name, const QString &caption, const QString &key,
                                              const QList<std::pair<QString, QString>> &texts)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(caption);
        table->TableType_int = 2;
        table->TableState_ = 5;
        table->Fields_().Add(key, "序号", -6, 0, true, QString(), false, false, false, false, QString(), 5, QString(),
                             name);
        for (const auto &[field, view] : texts)
            table->Fields_().Add(field, view, -2, 0, false, QString(), false, true, false, false, QString(), 5,
                                 QString(), name);
        return table;
    }

    void relate(const QString &parent, const QString &parentField, const QString &child, const QString &childField)
    {
        conn->ExecuteBound("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)",
                           {parent, parentField, child, childField, parent + "_" + child + "_" + childField});
    }

    // The balloons shown so far, as "<kind>|<text>".
    QStringList balloons() const
    {
        QStringList lines;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            lines << QString::number(tip.kind) + QLatin1Char('|') + tip.text;
        return lines;
    }

    QStringList userLog()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT LogExpLain FROM TSysUserLog ORDER BY Log_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString();
        return rows;
    }

    // The logged error places, as "<type>|<place>".
    QStringList errorLog()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT ErrType, ErrPos FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    // A tree as text: "key:text" per entry, children in brackets after their parent.
    static QString treeText(const QTreeWidget &tree)
    {
        QStringList tops;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem *top = tree.topLevelItem(i);
            QString text = top->data(0, Qt::UserRole).toString() + ":" + top->text(0);
            if (top->childCount() > 0) {
                QStringList children;
                for (int j = 0; j < top->childCount(); ++j)
                    children << top->child(j)->data(0, Qt::UserRole).toString();
                text += "[" + children.join(",") + "]";
            }
            tops << text;
        }
        return tops.join(" ");
    }

    // The keys of the selected list with their tags, "tag.key" in order.
    static QStringList chosen(const QTreeWidget &tree)
    {
        QStringList keys;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            keys << tree.topLevelItem(i)->data(0, Qt::UserRole + 1).toString() + "."
                        + tree.topLevelItem(i)->data(0, Qt::UserRole).toString();
        return keys;
    }

    // Clicks the entry of the key in the tree (at any level), as a person picks it.
    static void select(QTreeWidget &tree, const QString &key)
    {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == key) {
                clickTreeItem(&tree, *it);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << key.toStdString();
    }

    // The record window's icon button whose tip reads `tip`, once its bars are built.
    static QvButton *optionButton(Frm_Grid *window, const QString &tip)
    {
        for (QvButton *button : window->QvBut_Option) {
            if (button->toolTip() == tip)
                return button;
        }
        ADD_FAILURE() << "no button " << tip.toStdString();
        return nullptr;
    }

    // A ledger window opened, shown and with its command bars built, as its user finds it.
    Frm_Grid *showLedger()
    {
        Frm_Grid *window = openLedger();
        window->resize(1000, 700);
        window->show();
        FrmGridTestAccess::timerTick(window);
        return window;
    }

    static void screenshot(QWidget *window, const QString &name)
    {
        saveScreenshot(window, name);
    }
};
