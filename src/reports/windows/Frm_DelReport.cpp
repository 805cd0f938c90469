/*
 * Lets the user pick a report from a list and delete it. Load fills the combo box from gReports
 * and stores the list key with each entry; the OK handler uses that key to find the report,
 * deletes it, and then takes it out of gReports and the combo box together. A successful deletion
 * sets m_deleted, which done reads when the dialog ends to decide whether the start pages must be
 * refreshed.
 */
#include "reports/windows/Frm_DelReport.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "platform/xtp/ImageList.h"
#include "reports/Reports_cls.h"
#include "reports/windows/ReportToolControls_p.h"
#include "rights/CUser_cls.h"
#include "widgets/StartPages.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <utility>

Frm_DelReport::Frm_DelReport(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frm_DelReport"));
    setWindowTitle(QStringLiteral("删除报表"));
    setModal(true);
    // Closing unloads the dialog: the next opening lists the reports afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    // Sizes and positions are in twips. The button column ends at 3630 + 1200 = 4830, which leaves
    // a margin of 105 inside the width of 4935.
    setFixedSize(tw(4935), tw(1380));
    Fr1 = reporttools::placed(new QGroupBox(QStringLiteral("选择报表的名称"), this), QStringLiteral("Fr1"), 60, 0, 3450,
                              885);
    Lab_Info1 = reporttools::placed(new QLabel(QStringLiteral("报表名称:"), Fr1), QStringLiteral("Lab_Info1"), 120, 390,
                                    900, 255);
    Cob_Reports = reporttools::placed(new QComboBox(Fr1), QStringLiteral("Cob_Reports"), 1020, 330, 2310, 315);
    QvBut_Ok = reporttools::placed(new QvButton(this), QStringLiteral("QvBut_Ok"), 3630, 90, 1200, 375);
    QvBut_Ok->setCaption(QStringLiteral("确 定"));
    QvBut_Colse = reporttools::placed(new QvButton(this), QStringLiteral("QvBut_Colse"), 3630, 540, 1200, 375);
    QvBut_Colse->setCaption(QStringLiteral("关 闭"));
    connect(QvBut_Ok, &QvButton::clicked, this, &Frm_DelReport::QvBut_Ok_Click);
    connect(QvBut_Colse, &QvButton::clicked, this, &QDialog::reject);
    Load();
}

void Frm_DelReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnOwner(this);
}

void Frm_DelReport::Load()
{
    m_deleted = false;
    Cob_Reports->clear();
    if (gReports) {
        const QIcon picture = xtp::ImageList::menuImages().Icon(22);
        // The item data holds the key that gReports is searched with, so two reports with the same
        // name are still told apart.
        for (const std::shared_ptr<Report_Cls> &report : *gReports)
            Cob_Reports->addItem(picture, report->rName, QLatin1Char('R') + report->ReportID());
    }
    // Nothing is preselected: pressing OK without a choice gives index -1 and ends in the message,
    // not in a deletion.
    Cob_Reports->setCurrentIndex(-1);
}

void Frm_DelReport::QvBut_Ok_Click()
{
    const int index = Cob_Reports->currentIndex();
    // This shared pointer keeps the report alive through the handler, even after gReports has
    // dropped its own.
    const std::shared_ptr<Report_Cls> report =
        index < 0 || !gReports ? nullptr : gReports->Item(Cob_Reports->itemData(index).toString());
    if (!report) {
        MessageHandler::current().showTip(QStringLiteral("请选择查询列表, 删除失败"), 2, QString());
        return;
    }
    // Key and name are copied while the entry still exists, because removeItem below discards
    // both.
    const QString key = Cob_Reports->itemData(index).toString();
    const QString name = Cob_Reports->itemText(index);
    // A failed delete has been reported where it ran; the report stays listed.
    if (!report->Del(QString()))
        return;
    if (gCurrUser)
        gCurrUser->WriteCurrLog(QStringLiteral("删除报表【") + name + QStringLiteral("】"), 2);
    // The list and the combo box lose the entry together, so what remains on offer can still be
    // found in gReports.
    gReports->Remove(key);
    Cob_Reports->removeItem(index);
    Cob_Reports->setCurrentIndex(-1);
    m_deleted = true;
    MessageHandler::current().showTip(QStringLiteral("已删除报表"), 2, QString());
}

// QDialog::reject ends here too, so the close button, Esc and the title bar take the same path.
// The exchange clears the flag as it reads it, which keeps a repeated call from refreshing the
// pages again.
void Frm_DelReport::done(int result)
{
    // The function tree pane lists no menu to reload.
    if (std::exchange(m_deleted, false) && gUIMode != 1)
        RefreshStartPages(QStringLiteral("2"));
    QDialog::done(result);
}
