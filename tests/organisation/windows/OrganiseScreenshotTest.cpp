// The organisation window and the node dialog as painted, saved for a look: a company with three
// departments, one open with its posts and one post open with its staff, a box highlighted and
// the rights panel at rest.

#include "OrganiseWindowFixture.h"

#include "organisation/windows/Frm_OInfoShow.h"

#include <QCoreApplication>
#include <QDir>

namespace {

class OrganiseScreenshotTest : public OrganiseWindowTest
{
protected:
    static QString folder()
    {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(path);
        return path;
    }
};

TEST_P(OrganiseScreenshotTest, TheWindowAndTheDialog)
{
    root = makeNode(QStringLiteral("华东贸易"), OrPartVare_Cls::Company);
    root->bVarObject->OrRow = 2;
    root->bVarObject->OrPhone = QStringLiteral("021-5555");
    root->bVarObject->OrWeb = QStringLiteral("www.example.com");
    auto finance = makeNode(QStringLiteral("财务部"), OrPartVare_Cls::Department, root, 1);
    makeNode(QStringLiteral("市场部"), OrPartVare_Cls::Department, root, 2);
    makeNode(QStringLiteral("行政部"), OrPartVare_Cls::Department, root, 3);
    auto accountant = makeNode(QStringLiteral("会计"), OrPartVare_Cls::Post, finance, 1);
    makeNode(QStringLiteral("出纳"), OrPartVare_Cls::Post, finance, 2);
    makeNode(QStringLiteral("张三"), OrPartVare_Cls::Staff, accountant, 1);
    makeNode(QStringLiteral("李四"), OrPartVare_Cls::Staff, accountant, 2);
    ASSERT_TRUE(root->OrSaveToDBAll());
    Frm_Organise &w = open();
    w.resize(1100, 760);
    const auto col = [&](const SysButtons::Ptr &node) {
        return st.FindColInLevel(keyOf(node), node->bVarObject->OrType);
    };
    chartClick(col(finance) + 2, OrganiseState::LevelRow(2) + 2);
    chartClick(col(accountant) + 2, OrganiseState::LevelRow(3) + 2);
    chartClick(col(accountant), OrganiseState::LevelRow(3));
    ASSERT_EQ(st.SelType, 3);
    ASSERT_TRUE(w.grab().save(folder() + QStringLiteral("/Frm_Organise.png")));

    Frm_OInfoShow dialog;
    dialog.SetInfoOrganise(st.OrRootBut.get());
    dialog.show();
    ASSERT_TRUE(dialog.grab().save(folder() + QStringLiteral("/Frm_OInfoShow.png")));
}

KORVANE_INSTANTIATE_ON_SQLITE(OrganiseScreenshotTest);

} // namespace
