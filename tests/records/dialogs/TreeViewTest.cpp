// The index tree pane on a record window of both engines: the fields it offers, the tree of a date
// field as the engine's str() writes it, and what a double click filters.

#include "DialogsTest.h"

#include "ledger/TFields.h"
#include "query/FunForm_cls.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/dialogs/Frm_TreeView.h"

#include <QComboBox>
#include <QDateTime>
#include <QTreeWidget>

namespace {

class TreeViewTest : public DialogsTest
{
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const struct
        {
            QVariant name;
            QVariant date;
        } rows[] = {
            {"O'Brien", "2006-08-01 00:00:00"}, {"b", "2006-08-15 00:00:00"}, {"c", "2006-08-31 00:00:00"},
            {"d", "2006-09-01 00:00:00"},       {"e", "2006-07-31 00:00:00"}, {"f", QVariant()},
        };
        for (const auto &row : rows) {
            const QVariant date = row.date.isNull()
                                      ? QVariant()
                                      : QVariant(QDateTime::fromString(row.date.toString(), "yyyy-MM-dd HH:mm:ss"));
            conn->ExecuteBound("INSERT INTO USE1 (MC, RQ) VALUES (?1, ?2)", {row.name, date});
        }
        window = openLedger();
        config = window->FormConfig();
        pane = std::make_unique<Frm_TreeView>();
        pane->resize(300, 400);
        pane->show();
        // The window's own columns, shared, not copied.
        pane->SetIndexTable(config, std::shared_ptr<TFields>(config->SelTable, &config->SelTable->Fields_()));
    }

    void TearDown() override
    {
        pane.reset();
        DialogsTest::TearDown();
    }

    // Picks the field from the list above the tree.
    void pick(const QString &key) { chooseKey(pane->ImgCob, key); }

    // A double click on the node of that text (empty: the root).
    void doubleClickNode(const QString &text)
    {
        QAbstractItemModel *model = pane->TreeV->model();
        const QModelIndex root = model->index(0, 0);
        if (text.isEmpty()) {
            doubleClickItem(pane->TreeV, root);
            return;
        }
        for (int i = 0; i < model->rowCount(root); ++i) {
            const QModelIndex child = model->index(i, 0, root);
            if (child.data().toString() == text) {
                doubleClickItem(pane->TreeV, child);
                return;
            }
        }
        ADD_FAILURE() << "no node " << text.toStdString();
    }

    QStringList nodes() const
    {
        QStringList texts;
        QTreeWidgetItem *root = pane->TreeV->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            texts << root->child(i)->data(0, Qt::UserRole + 1).toString() + "=" + root->child(i)->text(0);
        return texts;
    }

    QStringList shownNames() const
    {
        QStringList names;
        for (config->DataSet->MoveFirst(); !config->DataSet->Eof(); config->DataSet->MoveNext())
            names << config->DataSet->Field("MC").Value().toString();
        names.sort();
        return names;
    }

    QString dateLiteral(const QString &day) const
    {
        return GetParam() == Engine::Sqlite ? "#" + day + "#" : "'" + day + "'";
    }

    Frm_Grid *window = nullptr;
    std::shared_ptr<FunForm_cls> config;
    std::unique_ptr<Frm_TreeView> pane;
};

TEST_P(TreeViewTest, ADateFieldListsYearAndMonthAndFiltersThatMonth)
{
    EXPECT_EQ(pane->windowTitle(), "引索");
    EXPECT_TRUE(pane->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(pane->TreeV->geometry(), QRect(0, pane->ImgCob->height(), 300, 400 - pane->ImgCob->height()));
    // The key column is hidden in the window, and the picture column shown.
    QStringList offered;
    for (int i = 0; i < pane->ImgCob->count(); ++i)
        offered << DialogCombos::tagAt(*pane->ImgCob, i) + "." + DialogCombos::keyAt(*pane->ImgCob, i);
    EXPECT_TRUE(offered.contains("USE1.RQ"));
    EXPECT_TRUE(offered.contains("USE1.MC"));

    pick("RQ");
    QTreeWidgetItem *root = pane->TreeV->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "物品[All]");
    EXPECT_EQ(root->data(0, Qt::UserRole + 1).toString(), "AllData");
    EXPECT_TRUE(root->isExpanded());
    // The node texts are the engine's str(): the file database writes a positive number after a blank,
    // the server database right-aligns it in ten characters.
    auto str = [this](int n) {
        return GetParam() == Engine::Sqlite ? " " + QString::number(n) : QString::number(n).rightJustified(10);
    };
    auto month = [&](int m) { return str(2006) + "年" + str(m) + "月"; };
    EXPECT_EQ(nodes(), (QStringList{"Row_1=" + month(9), "Row_2=" + month(8), "Row_3=" + month(7), "Row_4=[无]"}));
    screenshot(pane.get(), "Frm_TreeView");

    config->InputWhere = "USE1.MC = 'b'";
    doubleClickNode(month(8));
    EXPECT_EQ(config->IndexWhere,
              "USE1.RQ Between " + dateLiteral("2006-08-01") + " and " + dateLiteral("2006-08-31"));
    EXPECT_EQ(config->InputWhere, "");
    EXPECT_EQ(shownNames(), (QStringList{"O'Brien", "b", "c"}));

    doubleClickNode("[无]");
    EXPECT_EQ(config->IndexWhere, "USE1.RQ is null ");
    EXPECT_EQ(shownNames(), QStringList{"f"});

    // The root clears both conditions, and stays open.
    config->InputWhere = "USE1.MC = 'b'";
    doubleClickNode(QString());
    EXPECT_EQ(config->IndexWhere, "");
    EXPECT_EQ(config->InputWhere, "");
    EXPECT_EQ(shownNames().size(), 6);
    EXPECT_TRUE(root->isExpanded());
}

TEST_P(TreeViewTest, ATextValueWithAQuoteFiltersItsRow)
{
    pick("MC");
    EXPECT_EQ(nodes().size(), 6);
    doubleClickNode("O'Brien");
    EXPECT_EQ(config->IndexWhere, "USE1.MC='O''Brien'");
    EXPECT_EQ(shownNames(), QStringList{"O'Brien"});
    EXPECT_TRUE(messages->questions.isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(TreeViewTest);

} // namespace
