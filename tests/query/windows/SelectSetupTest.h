#pragma once

// The saved-query designer and the delete dialog over USE1 (物品) with two parent ledgers, 仓库
// (USE3: CK_XH 仓库号, CKMC 仓库名称) and 供应商 (USE4: GYS_XH 供应商号, GYSMC 供应商名称), both
// referred to by USE1's SL, on the test's engine, for the super user "admin". The start-page hooks
// record their calls. The windows are shown and worked with the mouse and the keyboard.

#include "SelWhereTest.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "ledger/TTable_Cls.h"
#include "query/windows/Frm_DelSelect.h"
#include "query/windows/Frm_SelectSetup.h"
#include "records/grid/Frm_GridSetup.h"
#include "support/ListChoice.h"
#include "support/StartPageHooks.h"
#include "widgets/KeyedTree.h"

#include <QGroupBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

class SelectSetupTest : public SelWhereTest
{
protected:
    void SetUp() override
    {
        SelWhereTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(parentLedger("USE3", "仓库", "CK_XH", "仓库号", "CKMC", "仓库名称")->SaveFieldsToDB());
        ASSERT_TRUE(parentLedger("USE4", "供应商", "GYS_XH", "供应商号", "GYSMC", "供应商名称")->SaveFieldsToDB());
        relate("USE3", "CK_XH", "USE1", "SL");
        relate("USE4", "GYS_XH", "USE1", "SL");
        // The start pages' menus and the user log.
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_Menu());
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TSysUserLog());
        reloadCatalogues();
        // The designer signs in as the super user, who may see every field.
        user.uName = "admin";
        m_startPages.install(hooks);
    }

    void TearDown() override
    {
        // A window closed in the test has unloaded itself already.
        for (const QPointer<QWidget> &window : m_windows)
            delete window.data();
        m_windows.clear();
        m_startPages.restore();
        SelWhereTest::TearDown();
    }

    static std::shared_ptr<TTable_Cls> parentLedger(const QString &name, const QString &caption, const QString &key,
                                                    const QString &keyCaption, const QString &text,
                                                    const QString &textCaption)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(caption);
        table->TableType_int = 2;
        table->TableState_ = 5;
        table->Fields_().Add(key, keyCaption, -6, 0, true, QString(), false, false, false, false, QString(), 5,
                             QString(), name);
        table->Fields_().Add(text, textCaption, -2, 0, false, QString(), false, true, false, false, QString(), 5,
                             QString(), name);
        return table;
    }

    void relate(const QString &parent, const QString &parentField, const QString &child, const QString &childField)
    {
        conn->ExecuteBound("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)",
                           {parent, parentField, child, childField, parent + "_" + child});
    }

    // A designer made by name as the dispatcher makes it, set up and shown.
    Frm_SelectSetup *newDesigner(qint32 state = 1, const QString &dataKey = QString())
    {
        auto *window = qobject_cast<Frm_SelectSetup *>(WindowRegistry::Create(QStringLiteral("Frm_SelectSetup")));
        EXPECT_NE(window, nullptr);
        m_windows.emplace_back(window);
        window->setProperty("tState", state);
        if (!dataKey.isEmpty())
            window->setProperty("DataKeySSU", dataKey);
        window->Form_Activate();
        window->show();
        return window;
    }

    Frm_DelSelect *newDeleteDialog()
    {
        auto *window = qobject_cast<Frm_DelSelect *>(WindowRegistry::Create(QStringLiteral("Frm_DelSelect")));
        EXPECT_NE(window, nullptr);
        m_windows.emplace_back(window);
        window->show();
        return window;
    }

    // 取消: a designer (or the designers' query editor) holding changes asks first, and is answered 否.
    template <typename Window>
    static bool cancelDesigner(Window *w)
    {
        if (w->hasUnsavedWork())
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        return clickWidget(w->QvBut_cancel);
    }

    // Types the name of step 1 and goes on to the ledger step with "下一步".
    static void nameAndNext(Frm_SelectSetup *w, const QString &name)
    {
        ASSERT_TRUE(typeInto(w->Txt_SelName, name));
        ASSERT_TRUE(clickWidget(w->QvBut_next));
    }

    // A new designer on its ledger step: the name typed, "下一步", the ledger chosen.
    Frm_SelectSetup *designerOnLedger(const QString &table = "USE1", const QString &name = "查询")
    {
        Frm_SelectSetup *w = newDesigner(1);
        nameAndNext(w, name);
        EXPECT_EQ(w->Step(), 2);
        chooseLedger(w, table);
        return w;
    }

    // A saved query's record window as its function opens it, shown and activated, with its
    // function buttons laid out (once its start-up timer has run).
    std::unique_ptr<Frm_Grid> openQueryWindow(const QString &id)
    {
        auto grid = std::make_unique<Frm_Grid>();
        grid->LetsfKey("查询,Sel" + id);
        QWidget *opened = grid.get();
        EXPECT_TRUE(PublicFunction_Bas::OpenRemindGrid(id, opened, false));
        grid->show();
        activate(grid.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return functionButton(grid.get(), QStringLiteral("设置条件过滤")); }, 10000));
        return grid;
    }

    // The record window's function button shown with that tip; null when none is.
    static QvButton *functionButton(Frm_Grid *grid, const QString &tip)
    {
        for (QvButton *button : grid->QvBut_Option) {
            if (button->isVisible() && button->toolTip() == tip)
                return button;
        }
        return nullptr;
    }

    // Chooses the ledger of the name in the ledger list, as a person does.
    static void chooseLedger(QueryChooser *w, const QString &table)
    {
        chooseListItem(w->ImgComb_Tables, table);
    }

    // Clicks the node of the key in the tree.
    static void selectNode(QTreeWidget *tree, const QString &key)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (KeyedTree::Key(*it) == key) {
                clickNode(tree, *it);
                EXPECT_EQ(tree->currentItem(), *it);
                EXPECT_TRUE((*it)->isSelected());
                return;
            }
        }
        ADD_FAILURE() << "no node " << key.toStdString();
    }

    // Moves the fields of the keys to the shown list: each node clicked, then the right button.
    static void showFields(QueryChooser *w, const QStringList &keys)
    {
        for (const QString &key : keys) {
            selectNode(w->TrResource, key);
            ASSERT_TRUE(clickWidget(w->QvButRight));
        }
    }

    // Opens the condition builder with "条件设置" and answers it: the field, the operator and the
    // typed value in row 1, then "应用".
    static void buildCondition(QueryChooser *w, const QString &field, const QString &op, const QString &value)
    {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            Frm_SelWhere *builder = w->WhereBuilder();
            ASSERT_NE(builder, nullptr);
            ASSERT_TRUE(builder->isVisible());
            fillRow(builder, 0, field, op, value);
            clickWidget(builder->QvButFind);
            answered = true;
        });
        ASSERT_TRUE(clickWidget(w->QvBut_Where));
        EXPECT_TRUE(answered);
        EXPECT_FALSE(w->WhereBuilder() && w->WhereBuilder()->isVisible()) << "the builder stayed open";
    }

    // "上一步" then "下一步": the sort rows are filled anew, nothing chosen.
    static void backAndForth(QueryChooser *w)
    {
        const int step = w->Step();
        ASSERT_TRUE(clickWidget(w->QvBut_Pro));
        ASSERT_TRUE(clickWidget(w->QvBut_next));
        ASSERT_EQ(w->Step(), step);
    }

    // A tree as "key(child child) key", or "key:text" items with texts.
    static QString shape(const QTreeWidget *tree, bool texts = false)
    {
        std::function<QString(const QTreeWidgetItem *)> node = [&](const QTreeWidgetItem *item) {
            QString text = KeyedTree::Key(item) + (texts ? ":" + item->text(0) : QString());
            QStringList children;
            for (int i = 0; i < item->childCount(); ++i)
                children << node(item->child(i));
            return children.isEmpty() ? text : text + "(" + children.join(' ') + ")";
        };
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top << node(tree->topLevelItem(i));
        return top.join(' ');
    }

    // The items of a combo as "key/tag".
    static QStringList keyedItems(const QComboBox *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemData(i, Qt::UserRole).toString() + "/" + list->itemData(i, Qt::UserRole + 1).toString();
        return items;
    }

    // Chooses the item of the key (Qt::UserRole), as a person does.
    static void chooseKey(QComboBox *list, const QString &key)
    {
        chooseListItem(list, key);
    }

    // The stored columns of a saved query's row, by name.
    QVariantMap storedQuery(const QString &id)
    {
        QVariantMap row;
        ado::RecordsetPtr rs = open("SELECT * FROM TSysDBSelect WHERE SEL_XH = " + id, ado::adLockReadOnly);
        if (rs->Eof())
            return row;
        for (const char *column : {"SName", "SType", "SMainTable", "SSQL", "SElseTable", "SSQlWhere", "SSQlSort",
                                   "ShowInfo", "ApplyOK", "SUser", "SSelInput", "Sextend1", "SGroup", "SIndexField"})
            row[column] = rs->Field(column).Value().toString();
        return row;
    }

    QStringList userLog()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT LogExpLain, LogType FROM TSysUserLog ORDER BY Log_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    // The logged error places.
    QStringList errorPlaces()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT ErrPos FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString();
        return rows;
    }

    QStringList tipTexts() const
    {
        QStringList texts;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            texts << tip.text;
        return texts;
    }

    QStringList hooks;

private:
    std::vector<QPointer<QWidget>> m_windows;
    StartPageHookRecorder m_startPages;
};
