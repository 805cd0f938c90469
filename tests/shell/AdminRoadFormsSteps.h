#pragma once

// The steps of the administrator's road with a designed form: the supervisor designs a form on the
// ledger 员工 (its cells bound to 姓名, 部门 and 工资), gives the ledger's record window a button that
// shows it and the form its own 新增 and 保存; the restricted user opens it from that button. The
// form's sheet is read whole, its records walked with the scroll strip. Every step is a person's input
// on the visible control; the form road's own steps are reused.

#include "AdminRoadSteps.h"
#include "FormRoadSteps.h"

#include "support/globals/TestMessageHandler.h"

#include "forms/UIGrids_Cls.h"

namespace adminroadforms {

inline const QString kForm = QStringLiteral("员工卡");
inline const QString kFormButton = QStringLiteral("员工卡");

// A title, the captions of row 2 and the fields bound under them in row 3; no section, so the form
// shows one record at a time.
inline const QList<formroad::Cell> kCaptions = {{1, 1, QStringLiteral("员工卡")},
                                                {2, 1, QStringLiteral("姓名")},
                                                {2, 2, QStringLiteral("部门")},
                                                {2, 3, QStringLiteral("工资")}};
inline const QList<formroad::Cell> kFields = {
    {3, 1, QStringLiteral("姓名")}, {3, 2, QStringLiteral("部门")}, {3, 3, QStringLiteral("工资")}};
constexpr int kValueRow = 3;
constexpr int kNameCol = 1;
constexpr int kDepartmentCol = 2;
constexpr int kPayCol = 3;

// The form road's steps, reached from here (they are the form road fixture's own).
struct FormSteps : FormRoadSteps
{
    using FormRoadSteps::Button;
    using FormRoadSteps::clickButton;
    using FormRoadSteps::closeWithEscape;
    using FormRoadSteps::designForm;
    using FormRoadSteps::makeCommandButtons;
    using FormRoadSteps::typeFormCell;
    using FormRoadSteps::userButton;
};

// One record as the form shows it.
struct Shown
{
    QString name;
    QString department;
    QString pay;
};

} // namespace adminroadforms

class AdminRoadFormsSteps : public AdminRoadSteps
{
protected:
    using Shown = adminroadforms::Shown;

    // The supervisor's part, with the program started again as him: the form designed from the menu;
    // the record window's button 员工卡 that shows it; the form opened from it, where he sees every
    // record with its pay, and gets the form's own buttons 新增 (显示增加) and 保存. What he saw.
    QList<Shown> designStaffForm()
    {
        using namespace adminroadforms;
        QList<Shown> seen;
        MDIMain *main = startProgram(false);
        if (!main) {
            ADD_FAILURE() << "the program did not start";
            return seen;
        }
        MessageBoxService::clear();
        FormSteps::designForm(main, {adminroad::kLedger, kCaptions, kFields, QRect(), kForm});
        EXPECT_EQ(prompts(), QStringList()) << prompts().join(" / ").toStdString();
        Frm_Grid *window = openFromStartPage(main, adminroad::kLedger);
        if (!window) {
            stopProgram();
            return seen;
        }
        FormSteps::makeCommandButtons(
            [window] { RecordWindowClicks::clickBarButton(window, QStringLiteral("管理按钮")); },
            {{kFormButton, QStringLiteral("显示表单"), kForm}});
        openForm(window, [&](Frm_GridDataEdit *form) {
            seen = walkRecords(form);
            FormSteps::makeCommandButtons(
                [form] { FormSteps::clickButton(FormSteps::userButton(form, QStringLiteral("管理按钮"))); },
                {{QStringLiteral("新增"), QStringLiteral("显示增加"), QString()},
                 {QStringLiteral("保存"), QStringLiteral("保存"), QString()}});
            FormSteps::closeWithEscape(form);
        });
        closeTab(main, window);
        stopProgram();
        return seen;
    }

    // The record window's button 员工卡 clicked; `use` works in the form that comes up, which is
    // closed at the end if it is still open.
    void openForm(Frm_Grid *window, const std::function<void(Frm_GridDataEdit *)> &use)
    {
        bool opened = false;
        answerModalWhenShown<Frm_GridDataEdit>(
            [&](Frm_GridDataEdit *form) {
                opened = true;
                if (!QTest::qWaitFor([form] { return form->OpenCount() > 0; }, 5000))
                    ADD_FAILURE() << "the form read no records";
                else
                    use(form);
                if (form->isVisible()) {
                    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
                    adminroadforms::FormSteps::closeWithEscape(form);
                }
                if (form->isVisible()) {
                    ADD_FAILURE() << "the form stayed open";
                    form->reject();
                }
            },
            30000);
        RecordWindowClicks::clickBarButton(window, adminroadforms::kFormButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened) << "no form came up";
    }

    // The scroll strip's button with that tip.
    static QvButton *scrollButton(Frm_GridDataEdit *form, const QString &tip)
    {
        for (QvButton *button : std::as_const(form->QvBut_Scroll)) {
            if (button && button->isVisible() && button->toolTip() == tip)
                return button;
        }
        return nullptr;
    }

    // The records of the form, from the first to the last with the scroll strip (a single record
    // has none); each as its bound cells show it.
    static QList<Shown> walkRecords(Frm_GridDataEdit *form)
    {
        using namespace adminroadforms;
        const auto shown = [form] {
            const spread::SheetModel *sheet = form->fpSpdGrid->sheet();
            return Shown{sheet->text(kNameCol, kValueRow), sheet->text(kDepartmentCol, kValueRow),
                         sheet->text(kPayCol, kValueRow)};
        };
        QList<Shown> records;
        QvButton *first = scrollButton(form, QStringLiteral("最前"));
        QvButton *next = scrollButton(form, QStringLiteral("向后"));
        if (!first || !next)
            return {shown()};
        FormSteps::clickButton(first);
        const int count = form->Txt_EXp->text().section(QLatin1Char('/'), 1).toInt();
        for (int n = 1; n <= count; ++n) {
            EXPECT_EQ(form->Txt_EXp->text(), QStringLiteral("%1/%2").arg(n).arg(count));
            records << shown();
            if (n < count)
                FormSteps::clickButton(next);
        }
        return records;
    }

    // Every text of the form's sheet and of its cells' notes.
    static QStringList formTexts(Frm_GridDataEdit *form)
    {
        QStringList texts;
        const spread::SheetModel *sheet = form->fpSpdGrid->sheet();
        for (int row = 1; row <= sheet->maxRows(); ++row) {
            for (int col = 1; col <= sheet->maxCols(); ++col) {
                if (!sheet->text(col, row).isEmpty())
                    texts << sheet->text(col, row);
                if (!sheet->note(col, row).isEmpty())
                    texts << sheet->note(col, row);
            }
        }
        return texts;
    }
};
