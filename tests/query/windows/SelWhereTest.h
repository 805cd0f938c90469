#pragma once

// The condition builder over the record window's ledger USE1 (物品: MC 名称, SL 数量, RQ 日期, TP
// 图片) of the test's engine, with its message boxes and balloons recorded, and helpers that fill
// its rows as a person does: lists chosen with the mouse and the arrow keys, values typed.

#include "records/grid/RecordWindowMessagesTest.h"

#include "query/windows/Frm_SelWhere.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "query/windows/QueryWindows.h"
#include "records/RecordsWindows.h"
#include "widgets/WindowRegistry.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QDir>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

#include <memory>

// An opener that records the conditions handed back to it.
class SelWhereOpenerStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void BackWhereValue(const QString &where) { calls << where; }
    QStringList calls;
};

class SelWhereTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        records::RegisterWindows();
        querywindows::RegisterWindows();
    }

    void TearDown() override
    {
        m_builders.clear();
        RecordWindowMessagesTest::TearDown();
    }

    Frm_SelWhere *newBuilder()
    {
        auto *window = qobject_cast<Frm_SelWhere *>(WindowRegistry::Create(QStringLiteral("Frm_SelWhere")));
        EXPECT_NE(window, nullptr);
        m_builders.emplace_back(window);
        return window;
    }

    // Chooses the item showing the text, as a person does.
    static void chooseText(QComboBox *list, const QString &text)
    {
        ASSERT_GE(list->findText(text), 0) << text.toStdString();
        ASSERT_TRUE(chooseComboText(list, text));
    }

    // Row (0 to 4): the field of that column name chosen, the operator chosen (none when empty) and
    // the value typed (nothing typed when null).
    static void fillRow(Frm_SelWhere *w, int row, const QString &key, const QString &op, const QString &value)
    {
        QComboBox *fields = w->cbo_Field[size_t(row)];
        int index = -1;
        for (int i = 0; i < fields->count(); ++i) {
            if (fields->itemData(i, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0)
                index = i;
        }
        ASSERT_GE(index, 0) << key.toStdString();
        ASSERT_TRUE(chooseComboIndex(fields, index));
        if (!op.isEmpty())
            chooseText(w->cbo_Con[size_t(row)], op);
        if (!value.isNull()) {
            ASSERT_TRUE(typeInto(w->cbo_SearchValue[size_t(row)], value));
        }
    }

    // A click on the node of the tree (with the modifiers), scrolled into view first.
    static bool clickNode(QTreeWidget *tree, QTreeWidgetItem *node, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (!node) {
            ADD_FAILURE() << "no such node";
            return false;
        }
        return clickItem(tree, tree->indexFromItem(node), Qt::LeftButton, modifiers);
    }

    // The rows shown, as "0123" of their indexes.
    static QString shownRows(Frm_SelWhere *w)
    {
        QString rows;
        for (int i = 0; i < 5; ++i) {
            const bool field = !w->cbo_Field[size_t(i)]->isHidden();
            EXPECT_EQ(field, !w->cbo_Con[size_t(i)]->isHidden());
            EXPECT_EQ(field, !w->cbo_SearchValue[size_t(i)]->isHidden());
            if (i < 4) {
                EXPECT_EQ(field, !w->cbo_Relation[size_t(i + 1)]->isHidden()) << "the relation list on row " << i;
            }
            if (field)
                rows += QString::number(i);
        }
        return rows;
    }

    static QStringList items(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    QStringList balloons() const
    {
        QStringList lines;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            lines << QString::number(tip.kind) + QLatin1Char('|') + tip.title + QLatin1Char('|') + tip.text;
        return lines;
    }

    // A saved query over USE1 filed in the list of saved queries.
    std::shared_ptr<RemindSub_Cls> savedQuery(const QString &name, const QString &where = QString())
    {
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindName = name;
        query->RSQLTxt = "USE1.[MC]";
        query->rMainTable = "USE1";
        query->RSQlWhere = where;
        EXPECT_TRUE(query->SavetoDB());
        gReminds->AddItem(query);
        return query;
    }

    static void screenshot(QWidget *window, const QString &name)
    {
        saveScreenshot(window, name);
    }

private:
    std::vector<std::unique_ptr<Frm_SelWhere>> m_builders;
};
