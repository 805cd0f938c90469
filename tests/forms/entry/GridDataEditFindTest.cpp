// The form entry window's 查找过滤 on both engines: the find dialog of the program, opened by the
// button of the window's output strip, filters the form's records by the word typed (Enter or its
// button), the form is read again with the filter, and the word is kept for the next search.

#include "forms/entry/FormEntryTest.h"

#include "records/RecordsWindows.h"
#include "records/dialogs/Frm_FindRecord.h"
#include "script/Commands_cls.h"
#include "support/ModalAnswer.h"

#include <QComboBox>
#include <QPointer>

namespace {

// The window as the program opens it; the certificate number needs a numbering setting.
class FindingWindow : public Frm_GridDataEdit
{
public:
    using Frm_GridDataEdit::Frm_GridDataEdit;
    void FillCertificateNumber(const QString &) override {}
};

class GridDataEditFindTest : public FormEntryTest
{
protected:
    void SetUp() override
    {
        FormEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        storeForm();
        gCommandPositions = std::make_shared<Commands_cls>();
        records::RegisterWindows();
        gCurrUser = &user;
    }

    void TearDown() override
    {
        if (m_window)
            m_window->close();
        m_window.reset();
        gCommandPositions.reset();
        FormEntryTest::TearDown();
    }

    void fruits()
    {
        for (const char *name : {"红苹果", "青苹果", "香蕉", "红枣"})
            exec(QStringLiteral("INSERT INTO USE1 (MC) VALUES ('%1')").arg(QString::fromUtf8(name)));
    }

    FindingWindow *openWindow(const QString &where = QString())
    {
        if (m_window)
            m_window->close();
        m_window = std::make_unique<FindingWindow>();
        EXPECT_TRUE(m_window->PubInitGrid(formKey, where, 0, 0));
        m_window->resize(1000, 700);
        m_window->show();
        m_window->Form_Activate();
        return m_window.get();
    }

    static QvButton *findButton(Frm_GridDataEdit *w)
    {
        for (QvButton *button : w->QvBut_Out) {
            if (button->property("Tag").toString() == QLatin1String("55") && button->isVisibleTo(w))
                return button;
        }
        ADD_FAILURE() << "no 查找过滤 button";
        return nullptr;
    }

    // The find dialog opened with the button; `inDialog` works in it while it is up, then 关闭.
    void find(Frm_GridDataEdit *w, const std::function<void(Frm_FindRecord *)> &inDialog)
    {
        bool shown = false;
        answerModalWhenShown<Frm_FindRecord>([&](Frm_FindRecord *d) {
            shown = true;
            inDialog(d);
            clickWidget(d->QvButClose);
        });
        ASSERT_TRUE(clickWidget(findButton(w)));
        EXPECT_TRUE(shown);
    }

    std::unique_ptr<FindingWindow> m_window;
};

TEST_P(GridDataEditFindTest, TheFormIsReadAgainWithTheWordAndTheWordIsKept)
{
    fruits();
    FindingWindow *w = openWindow();
    ASSERT_EQ(w->Form()->GetMainResetCount(), 4);

    // Enter in the word box filters; so does the dialog's button.
    find(w, [](Frm_FindRecord *d) {
        typeInto(d->CombSelTxt, "苹果");
        pressKey(d->CombSelTxt, Qt::Key_Return);
    });
    EXPECT_EQ(w->Form()->GetMainResetCount(), 2);
    EXPECT_TRUE(w->fpSpdGrid->sheet()->text(1, 1).endsWith("苹果")) << w->fpSpdGrid->sheet()->text(1, 1).toStdString();

    QStringList offered;
    find(w, [&](Frm_FindRecord *d) {
        for (int i = 0; i < d->CombSelTxt->count(); ++i)
            offered << d->CombSelTxt->itemText(i);
        typeInto(d->CombSelTxt, "红");
        clickWidget(d->QvButFind);
    });
    EXPECT_TRUE(offered.contains("苹果")) << offered.join(",").toStdString();
    EXPECT_EQ(w->Form()->GetMainResetCount(), 2);
    EXPECT_TRUE(w->fpSpdGrid->sheet()->text(1, 1).startsWith("红")) << w->fpSpdGrid->sheet()->text(1, 1).toStdString();
    EXPECT_EQ(user.GetPameStr("Select", "Order").split(','), QStringList({"红", "苹果"}));
}

// The window's own opening condition stays with every search; the search is the window's: the form
// opened again shows its records without it.
TEST_P(GridDataEditFindTest, ASearchNarrowsTheOpeningConditionAndEndsWithTheWindow)
{
    fruits();
    FindingWindow *w = openWindow("USE1.MC <> '红枣'");
    ASSERT_EQ(w->Form()->GetMainResetCount(), 3);
    find(w, [](Frm_FindRecord *d) {
        typeInto(d->CombSelTxt, "红");
        pressKey(d->CombSelTxt, Qt::Key_Return);
    });
    EXPECT_EQ(w->Form()->GetMainResetCount(), 1);
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), "红苹果");

    closeWindow(w);
    w = openWindow();
    EXPECT_EQ(w->Form()->GetMainResetCount(), 4);
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditFindTest);

} // namespace
