// A restricted user's writes stay inside his row condition: a record he changes or adds so that it
// would fall outside 部门 = 销售部 is refused with a message that says so, in each window that writes,
// and the database keeps the record as it was; a change that stays inside is stored. The rights are
// his own or a role's, on both engines.

#include "rights/RestrictedStaffTest.h"

#include "db/buildsysTable_Cls.h"
#include "records/dialogs/Frm_FindRecord.h"
#include "records/RecordsWindows.h"
#include "support/ModalAnswer.h"
#include "records/dialogs/Frm_ReplaceWord.h"
#include "records/entry/Frm_EditRecord.h"
#include "records/grid/Frm_Grid.h"
#include "records/grid/RecordWindowButtons.h"
#include "records/grid/RecordWindowClicks.h"
#include "support/globals/TestMessageHandler.h"
#include "support/WidgetEvents.h"
#include "widgets/WindowRegistry.h"

#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <functional>

namespace {

const QString kRefusal = QStringLiteral("保存的记录不在您的数据权限范围内,您的修改没有保存！");

class RowLimitsWriteTest : public RestrictedStaffTest
{
protected:
    void SetUp() override
    {
        RestrictedStaffTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuidTable_SysFieldProList());
        MessageBoxService::clear();
        records::RegisterWindows();
        WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    }

    void TearDown() override
    {
        window.reset();
        MessageBoxService::clear();
        RestrictedStaffTest::TearDown();
    }

public:
    // zhangsan with every right on the ledger and the row condition 部门 <> 财务部, held by the holder.
    void restrictWithAllRights(Holder holder)
    {
        storeDataRight(holder, "USE7", QString(), QStringLiteral("USE7.[BM] <> '财务部'"));
        storeViewRight(holder, "USE7");
        exec("UPDATE TSysUserRights SET URs_RightsLevel = 15 WHERE URs_RightsTypeData = 1");
        exec("UPDATE TSysRoleRights SET RR_RightsLevel = 15 WHERE RR_RightsTypeData = 1");
    }

    // zhangsan's record window of the ledger with the designer's buttons, the grid on 张一's row.
    Frm_Grid *openWindow()
    {
        window = std::make_unique<Frm_Grid>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        RecordWindowClicks::openLedger(window.get(), "USE7", false);
        RecordWindowButtons::storeButtons(window.get(), conn);
        const int row = rowOf("张一");
        EXPECT_GT(row, 0);
        EXPECT_TRUE(RecordWindowClicks::clickGridCell(window.get(), columnOf("XM"), row));
        return window.get();
    }

    int columnOf(const QString &field) const
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int c = 1; c <= sheet->maxCols(); ++c) {
            if (sheet->colDataField(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
        }
        ADD_FAILURE() << "no column of " << field.toStdString();
        return 1;
    }

    int rowOf(const QString &name) const
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const int col = columnOf("XM");
        for (int row = 1; row <= sheet->maxRows(); ++row) {
            if (sheet->text(col, row) == name)
                return row;
        }
        return 0;
    }

    // Types into the entry window that the bar button opens, and stores it.
    void enterInEntryWindow(const QString &button, const QList<std::pair<QString, QString>> &fields)
    {
        bool typed = false;
        QTimer::singleShot(0, [&] {
            auto *entry = qobject_cast<Frm_EditRecord *>(QApplication::activeModalWidget());
            ASSERT_TRUE(entry) << "no entry window came up";
            typed = true;
            for (const auto &[field, text] : fields)
                typed = RecordWindowButtons::typeIntoField(entry->editor(), field, text) && typed;
            clickWidget(entry->QvBut_Update);
            if (entry->isVisible()) {
                MessageBoxService::queueAnswer(MessageBoxService::IdNo);
                clickWidget(entry->QvBut_close);
            }
        });
        ASSERT_TRUE(RecordWindowClicks::clickBarButton(window.get(), button));
        EXPECT_TRUE(typed);
    }

    // 张一's 部门 typed over in the grid's edit view, then 保存.
    void changeInGrid(const QString &department)
    {
        ASSERT_TRUE(clickWidget(window->QvBut_Edit));
        ASSERT_TRUE(typeIntoCell(window->fpSpd_Grid, rowOf("张一") - 1, columnOf("BM") - 1, department));
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        ASSERT_TRUE(RecordWindowClicks::clickBarButton(window.get(), "保存"));
    }

    // 张一's 部门 replaced through 查找/替换 in the 部门 column.
    void replaceWord(const QString &department)
    {
        ASSERT_TRUE(RecordWindowClicks::runCommand(window.get(), 56));
        Frm_ReplaceWord *dialog = window->findChild<Frm_ReplaceWord *>();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!dialog)
                dialog = qobject_cast<Frm_ReplaceWord *>(top);
        }
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(tickCheckBox(dialog->QvChkReplace));
        ASSERT_TRUE(typeInto(dialog->CombText, "销售部"));
        ASSERT_TRUE(typeInto(dialog->CombValue, department));
        ASSERT_TRUE(tickCheckBox(dialog->QvChk_COL));
        ASSERT_TRUE(chooseComboText(dialog->CombColS, "部门"));
        ASSERT_TRUE(clickWidget(dialog->QvButReplace));
        clickWidget(dialog->QvButClose);
    }

    QString storedDepartment(const QString &name)
    {
        return scalar(QStringLiteral("SELECT BM FROM USE7 WHERE XM = '%1'").arg(name)).toString();
    }

    int storedCount() { return scalar("SELECT COUNT(*) FROM USE7").toInt(); }

protected:
    // Every text the person was shown: message boxes, errors, tips and notices.
    static QStringList shown(const TestMessageHandler &messages)
    {
        QStringList texts;
        for (const MessageBoxService::Request &request : MessageBoxService::requests())
            texts << request.prompt;
        for (const TestMessageHandler::Question &question : messages.questions)
            texts << question.prompt;
        for (const TestMessageHandler::Error &error : messages.errors)
            texts << error.explanation + error.detail;
        for (const TestMessageHandler::Tip &tip : messages.tips)
            texts << tip.text;
        for (const TestMessageHandler::Tip &tip : messages.notices)
            texts << tip.text;
        return texts;
    }

    std::unique_ptr<Frm_Grid> window;
};

// Each window that changes 张一's record: moving it to 财务部 is refused and told, 张一 stays in 销售部
// and no record is added; a change that keeps it inside (to 销售一部) is stored.
TEST_P(RowLimitsWriteTest, AChangeThatLeavesTheRowConditionIsRefusedInEveryWindow)
{
    const struct
    {
        const char *path;
        std::function<void(RowLimitsWriteTest *, const QString &)> change;
    } paths[] = {
        {"grid edit view", [](RowLimitsWriteTest *t, const QString &d) { t->changeInGrid(d); }},
        {"entry window 修改",
         [](RowLimitsWriteTest *t, const QString &d) { t->enterInEntryWindow("修改(&S)", {{"BM", d}}); }},
        {"entry window 增加",
         [](RowLimitsWriteTest *t, const QString &d) { t->enterInEntryWindow("增加(&A)", {{"XM", "新人"}, {"BM", d}}); }},
        {"查找/替换", [](RowLimitsWriteTest *t, const QString &d) { t->replaceWord(d); }},
    };
    for (Holder holder : {Holder::Own, Holder::Role}) {
        restrictWithAllRights(holder);
        for (const auto &path : paths) {
            SCOPED_TRACE(std::string(path.path) + (holder == Holder::Own ? " own" : " role"));
            const bool adds = QByteArray(path.path).endsWith("增加");
            for (const bool outside : {true, false}) {
                signInAsZhangsan();
                TestMessageHandler messages;
                MessageBoxService::clear();
                const int before = storedCount();
                openWindow();
                path.change(this, outside ? QStringLiteral("财务部") : QStringLiteral("销售一部"));
                signInAsAdmin();
                if (outside) {
                    EXPECT_TRUE(shown(messages).join("|").contains(kRefusal)) << shown(messages).join("|").toStdString();
                    EXPECT_EQ(storedDepartment("张一"), "销售部");
                    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USE7 WHERE BM = '财务部'").toInt(), 4);
                    EXPECT_EQ(storedCount(), before);
                } else {
                    EXPECT_FALSE(shown(messages).join("|").contains(kRefusal));
                    EXPECT_EQ(storedCount(), before + (adds ? 1 : 0));
                    EXPECT_EQ(scalar("SELECT COUNT(*) FROM USE7 WHERE BM = '销售一部'").toInt(), 1);
                }
                exec("UPDATE USE7 SET BM = '销售部' WHERE XM = '张一' OR BM = '销售一部'");
                exec("DELETE FROM USE7 WHERE ID_XH > 10");
                window.reset();
            }
        }
        exec("DELETE FROM TSysUserRights");
        exec("DELETE FROM TSysRoleRights");
    }
}

// The value lists of 高级查找 in the record window's 查找过滤 offer the values of his rows alone; the
// administrator's offer every value.
TEST_P(RowLimitsWriteTest, TheAdvancedFindsValueListOffersHisValues)
{
    const struct
    {
        const char *who;
        Holder holder;
        QStringList offered;
    } cases[] = {{"own", Holder::Own, {"销售部"}}, {"role", Holder::Role, {"销售部"}}, {"admin", Holder::Own, {"财务部", "销售部"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        exec("DELETE FROM TSysUserRights");
        exec("DELETE FROM TSysRoleRights");
        restrictZhangsan(c.holder);
        if (QByteArray(c.who) == "admin")
            signInAsAdmin();
        else
            signInAsZhangsan();
        openWindow();
        ASSERT_TRUE(RecordWindowClicks::runCommand(window.get(), 55));
        Frm_FindRecord *find = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *f = qobject_cast<Frm_FindRecord *>(top); f && f->isVisible())
                find = f;
        }
        ASSERT_NE(find, nullptr);
        ASSERT_TRUE(clickWidget(find->QvButAdvanced));
        ASSERT_TRUE(chooseComboText(find->cbo_Field[0], "部门"));
        QComboBox *box = find->cbo_SearchValue[0];
        ASSERT_TRUE(dropDownList(box));
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        offered.sort();
        EXPECT_EQ(offered, c.offered);
        find->close();
        window.reset();
        signInAsAdmin();
    }
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RowLimitsWriteTest);
