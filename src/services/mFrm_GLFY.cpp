/*
 * Lets the user choose a year and a month and passes them to PropertyFees::Generate, which makes
 * the bills. The lists are filled when the dialog is first activated, and the button reads both
 * boxes afresh on each click.
 */
#include "services/mFrm_GLFY.h"

#include "base/Messages.h"
#include "core/Twips.h"
#include "services/PlanPeriodLists.h"
#include "services/PropertyFees.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

mFrm_GLFY::mFrm_GLFY(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mFrm_GLFY"));
    setWindowTitle(QStringLiteral("生成物业管理费用"));
    setFixedSize(tw(12555), tw(3315));
    QLabel *label = twipsLabel(this, "Label1", QStringLiteral("费用年               月"), QRect(1380, 960, 3000, 300));
    CMbYear = new QComboBox(this);
    CMbYear->setObjectName(QStringLiteral("CMbYear"));
    CMbYear->setGeometry(tw(300), tw(900), tw(1000), tw(300));
    CmbMonth = new QComboBox(this);
    CmbMonth->setObjectName(QStringLiteral("CmbMonth"));
    CmbMonth->setGeometry(tw(2400), tw(900), tw(700), tw(300));
    // Both boxes accept typed text that is not in their lists, so the click handler has to check
    // what they hold.
    for (QComboBox *box : {CMbYear, CmbMonth})
        box->setEditable(true);
    PlanPeriod::PlaceMonthBox(label, CmbMonth);
    Cmd_Biuld = new QPushButton(QStringLiteral("根据房屋信息和上月情况生成单据"), this);
    Cmd_Biuld->setObjectName(QStringLiteral("Cmd_Biuld"));
    Cmd_Biuld->setGeometry(tw(4200), tw(840), tw(4200), tw(420));
    connect(Cmd_Biuld, &QPushButton::clicked, this, [this] { Cmd_Biuld_Click(); });
    centreOnOwner(this);
}

mFrm_GLFY::~mFrm_GLFY() = default;

bool mFrm_GLFY::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // Opening the dialog can raise both events, and returning to it raises the second again.
    // Form_Activate may therefore run many times, and its test for an empty month list keeps the
    // user's choice from being reset.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

void mFrm_GLFY::Form_Activate()
{
    if (CmbMonth->count() == 0)
        PlanPeriod::FillLists(CMbYear, CmbMonth);
}

// Generate runs only after ReadNumbers succeeds; a false from either one leads to the same
// message, and success shows none here.
void mFrm_GLFY::Cmd_Biuld_Click()
{
    int year = 0;
    int month = 0;
    // Month 0 (and an empty box) names no month, so no bill is made for it.
    if (!PlanPeriod::ReadNumbers(CMbYear, CmbMonth, year, month) || !PropertyFees::Generate(year, month))
        PublicFunction_Bas::ShowMsg(QStringLiteral("请选择有效的年份和月份."), PublicFunction_Bas::MsgInformation);
}
