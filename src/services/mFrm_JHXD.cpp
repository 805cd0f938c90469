/*
 * Collects a year, month and department and leaves the work on them to m_plan. Changing the month
 * or department appends a report to ExpMode, while the button asks for confirmation and then has
 * m_plan add the month. The department list comes from the ledger field that m_plan names, so its
 * settings are read in the constructor, before the first activation fills the lists.
 */
#include "services/mFrm_JHXD.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "ledger/TFields.h"
#include "platform/ado/Recordset.h"
#include "services/PlanPeriodLists.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Takes the rectangle in twips and converts each of its four numbers. W needs a constructor that
// accepts just the parent.
template <typename W>
W *jhxdControl(QWidget *parent, const char *name, const QRect &twips)
{
    auto *control = new W(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    return control;
}

} // namespace

mFrm_JHXD::mFrm_JHXD(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mFrm_JHXD"));
    setWindowTitle(QStringLiteral("年度计划"));
    setFixedSize(tw(10680), tw(3405));

    QLabel *label = twipsLabel(this, "Label1", QStringLiteral("年               月"), QRect(1180, 160, 2400, 300));
    CMbYear = jhxdControl<QComboBox>(this, "CMbYear", QRect(120, 120, 1000, 300));
    CmbMonth = jhxdControl<QComboBox>(this, "CmbMonth", QRect(1500, 120, 800, 300));
    twipsLabel(this, "Label2", QStringLiteral("部门"), QRect(2900, 160, 500, 300));
    CMbBM = jhxdControl<QComboBox>(this, "CMbBM", QRect(3440, 120, 2400, 300));
    for (QComboBox *box : {CMbYear, CmbMonth, CMbBM})
        box->setEditable(true);
    PlanPeriod::PlaceMonthBox(label, CmbMonth);
    PutEct = jhxdControl<QPushButton>(this, "PutEct", QRect(8760, 80, 1755, 380));
    PutEct->setText(QStringLiteral("检定计划下达"));
    ExpMode = jhxdControl<QPlainTextEdit>(this, "ExpMode", QRect(120, 560, 10440, 2160));
    ExpMode->setReadOnly(true);
    Label3 = twipsLabel(this, "Label3",
                        QStringLiteral(" 检定计划的实施,按照下达的检定安排严格执行,此处检定计划的产生按照[周期计划]设置产生"),
                        QRect(120, 2820, 10440, 300));

    // The signal follows each edit of the text, so typing 12 calls ShowReport after the 1 and
    // again after the 2. The year box is not connected; a new year counts from the next report on.
    connect(CmbMonth, &QComboBox::currentTextChanged, this, [this] { ShowReport(); });
    connect(CMbBM, &QComboBox::currentTextChanged, this, [this] { ShowReport(); });
    connect(PutEct, &QPushButton::clicked, this, [this] { PutEct_Click(); });

    m_plan.ReadSettings();
    centreOnOwner(this);
}

mFrm_JHXD::~mFrm_JHXD() = default;

bool mFrm_JHXD::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

void mFrm_JHXD::Form_Activate()
{
    if (CmbMonth->count() > 0)
        return;
    // Departments come first: should filling the month box change its text, ShowReport runs at
    // once and reads a department box that is already settled.
    fillDepartments();
    PlanPeriod::FillLists(CMbYear, CmbMonth);
}

void mFrm_JHXD::fillDepartments()
{
    // Clearing the box and adding its first item change the current text, which would otherwise
    // trigger ShowReport. The block lasts until the method returns and so covers the final index
    // reset as well.
    const QSignalBlocker block(CMbBM);
    CMbBM->clear();
    // If the database object, its table list, the ledger or the field is absent, the list stays
    // empty, but a department can still be typed.
    const std::shared_ptr<TTable_Cls> ledger =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(m_plan.MTableName) : nullptr;
    const std::shared_ptr<TField> field = ledger ? ledger->Fields_().Item(m_plan.BMField) : nullptr;
    if (!field)
        return;
    try {
        const ado::RecordsetPtr values = field->ReadDistinctList();
        if (!values || values->Eof())
            return;
        // The blank entry lets the user go back to choosing no department.
        CMbBM->addItem(QString());
        for (; !values->Eof(); values->MoveNext()) {
            const QVariant value = values->Fields().Item(0).Value();
            CMbBM->addItem(value.isNull() ? QString() : value.toString());
        }
    } catch (const TrappedError &error) {
        // Entries added before the error stay in the list.
        PublicFunction_Bas::ShowFriendlyDbError(error);
    }
    // Adding to an empty combo box selects its first item; -1 undoes that, also after an error.
    CMbBM->setCurrentIndex(-1);
}

// Unreadable numbers end the call without a message, because it also runs while a month is still
// being typed.
void mFrm_JHXD::ShowReport()
{
    int year = 0;
    int month = 0;
    if (!PlanPeriod::ReadNumbers(CMbYear, CmbMonth, year, month))
        return;
    QString text;
    if (!m_plan.Report(year, month, CMbBM->currentText(), text))
        return;
    // Text goes in at the cursor and replaces a selection, and a click can move the cursor even in
    // a read-only box. Going to the end first keeps the earlier reports whole and in order.
    ExpMode->moveCursor(QTextCursor::End);
    ExpMode->insertPlainText(text);
}

void mFrm_JHXD::PutEct_Click()
{
    int year = 0;
    int month = 0;
    // Month 0 has no flag column in the plan, so it is refused like an empty box.
    if (CMbYear->currentText().isEmpty() || CmbMonth->currentText().isEmpty() ||
        !PlanPeriod::ReadNumbers(CMbYear, CmbMonth, year, month) || month < 1 || month > 12) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("请选择有效的年份和月份."), PublicFunction_Bas::MsgInformation);
        return;
    }
    // For 2024 and 3 this gives "年份:2024月份:3"; the department is added only if one is chosen.
    QString description = QStringLiteral("年份:") + CMbYear->currentText() + QStringLiteral("月份:") +
                          CmbMonth->currentText();
    const QString department = CMbBM->currentText();
    if (!department.isEmpty())
        description += QStringLiteral("部门:") + department;
    const int answer = PublicFunction_Bas::ShowMsg(QStringLiteral("是否确认增加[") + description + QStringLiteral("]计划"),
                                                   PublicFunction_Bas::MsgYesNo + PublicFunction_Bas::MsgInformation);
    // Any answer other than 6 leaves before the plan is touched.
    if (answer != 6)
        return;
    m_plan.AddMonth(year, month, department);
}
