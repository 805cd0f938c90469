// The administrator's road with a designed form, on both engines: the supervisor designs a form on the
// ledger 员工 with cells bound to 姓名, 部门 and 工资 and gives the record window a button that shows
// it; the restricted user li (who may look at the rows of 销售部 only, and never at 工资) opens it
// from that button. He walks his rows only, the 工资 cell stays empty and locked, no pay value is
// anywhere in the form's sheet, and what he types and saves, a change or a new record, is refused
// with a word while the ledger keeps its rows. The supervisor's form still shows the pay. Every step
// is a person's input on the visible control; what is stored is read from the database.

#include "AdminRoadFormsSteps.h"

namespace adminroadforms {

using namespace adminroad;

namespace {

const QString kRefused = QStringLiteral("不允许更该内容,该操作被限制。");

// The texts holding a pay value of any row (its whole part is enough).
QStringList payIn(const QStringList &texts)
{
    QStringList found;
    for (const QString &text : texts) {
        for (const Staff &s : kStaff) {
            if (text.contains(s.pay.section(QLatin1Char('.'), 0, 0)))
                found << text;
        }
    }
    return found;
}

QStringList recordNames(const QList<Shown> &records)
{
    QStringList names;
    for (const Shown &r : records)
        names << r.name;
    names.sort();
    return names;
}

} // namespace

class AdminRoadFormsTest : public AdminRoadFormsSteps
{
protected:
    // Each case is a fresh program, as a new process gives: the button positions and the designed
    // forms an earlier program read stay behind when it ends.
    void SetUp() override
    {
        gCommandPositions.reset();
        gUIGrids.reset();
        AdminRoadFormsSteps::SetUp();
    }
    void TearDown() override
    {
        AdminRoadFormsSteps::TearDown();
        gUIGrids.reset();
    }
};

TEST_P(AdminRoadFormsTest, TheRestrictedUsersFormShowsNoHiddenFieldAndStoresNothing)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    const QString table = setUpRestrictedAccount();
    ASSERT_FALSE(table.isEmpty());
    const QString everyRow = QStringLiteral("SELECT XM, BM, GZ FROM ") + table;
    const QStringList stored = sortedRows(everyRow);
    ASSERT_EQ(stored.size(), kStaff.size());

    // The supervisor's form shows every record with its pay.
    const QList<Shown> seen = designStaffForm();
    EXPECT_EQ(recordNames(seen), namesOf(staffOf()));
    for (const Shown &record : seen) {
        for (const Staff &s : kStaff) {
            if (s.name == record.name) {
                EXPECT_EQ(record.pay.toDouble(), s.pay.toDouble()) << s.name.toStdString();
            }
        }
    }

    // li opens it from the record window's button.
    MDIMain *main = startAs(kAccount, kAccountPassword);
    ASSERT_TRUE(main);
    ASSERT_EQ(gCurrUser->uName, kAccount);
    Frm_Grid *window = openFromStartPage(main, kLedger);
    ASSERT_TRUE(window);
    QList<Shown> his;
    QStringList texts;
    bool payLocked = false;
    QStringList notices;
    QStringList errors;
    QStringList asked;
    QStringList afterChange;
    QStringList afterNew;
    openForm(window, [&](Frm_GridDataEdit *form) {
        TestMessageHandler told;
        // His rows only, no pay in any of them nor anywhere in the sheet.
        his = walkRecords(form);
        texts = formTexts(form);
        payLocked = form->fpSpdGrid->sheet()->isLocked(kPayCol, kValueRow);
        shot(form, QStringLiteral("AdminRoadForms-li"));
        // Typed into the pay cell: it takes nothing.
        typeIntoCell(form->fpSpdGrid, kValueRow - 1, kPayCol - 1, QStringLiteral("9999"));
        QCoreApplication::processEvents();
        EXPECT_EQ(form->fpSpdGrid->sheet()->text(kPayCol, kValueRow), QString());

        // A change typed and saved.
        FormSteps::typeFormCell(form, kValueRow, kNameCol, QStringLiteral("张三丰"));
        FormSteps::clickButton(FormSteps::userButton(form, QStringLiteral("保存")));
        afterChange = sortedRows(everyRow);

        // A new record typed and saved (the change before it given up).
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        FormSteps::clickButton(FormSteps::userButton(form, QStringLiteral("新增")));
        FormSteps::typeFormCell(form, kValueRow, kNameCol, QStringLiteral("钱七"));
        FormSteps::typeFormCell(form, kValueRow, kDepartmentCol, kSales);
        FormSteps::clickButton(FormSteps::userButton(form, QStringLiteral("保存")));
        afterNew = sortedRows(everyRow);

        // Closed: the unsaved record dropped.
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        FormSteps::closeWithEscape(form);
        EXPECT_FALSE(form->isVisible());
        for (const auto &notice : told.notices)
            notices << notice.text;
        for (const auto &error : told.errors)
            errors << error.explanation + " " + error.detail;
        asked = prompts();
    });
    EXPECT_EQ(recordNames(his), namesOf(staffOf(kSales)));
    for (const Shown &record : his) {
        EXPECT_EQ(record.department, kSales) << record.name.toStdString();
        EXPECT_EQ(record.pay, QString()) << record.name.toStdString();
    }
    EXPECT_TRUE(payLocked) << "the pay cell takes input";
    EXPECT_EQ(payIn(texts), QStringList()) << texts.join(" / ").toStdString();
    ASSERT_FALSE(his.isEmpty());
    EXPECT_TRUE(texts.contains(his.last().name)) << texts.join(" / ").toStdString();

    EXPECT_EQ(afterChange, stored) << "the change was stored";
    EXPECT_EQ(afterNew, stored) << "the new record was stored";
    EXPECT_EQ(notices.filter(kRefused).size(), 2) << notices.join(" / ").toStdString();
    EXPECT_EQ(errors, QStringList()) << "no raw error";
    EXPECT_EQ(asked, QStringList({QStringLiteral("是否取消所有修改？"),
                                  QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，"
                                                 "返回继续修改请点击【取消】")}));
    EXPECT_EQ(sortedRows(everyRow), stored);
    closeTab(main, window);
}

KORVANE_INSTANTIATE_ON_ENGINES(AdminRoadFormsTest);

} // namespace adminroadforms
