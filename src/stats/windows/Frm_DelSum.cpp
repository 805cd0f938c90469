/*
 * Lets the user pick a statistic and deletes it, first through its own Del and then from the
 * shared list gAnlySumData. Form_Load fills the combo box at each opening, storing the list key
 * beside each name, and QvBut_Ok_Click uses that key to find and remove the entry. The dialog
 * closes as accepted only after the whole sequence has succeeded.
 */
#include "stats/windows/Frm_DelSum.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/StartPages.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>

namespace {

template<typename W>
W *delSumPlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

} // namespace

Frm_DelSum::Frm_DelSum(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frm_DelSum"));
    setWindowTitle(QStringLiteral("删除统计"));
    setModal(true);
    setFixedSize(tw(4845), tw(1335));
    Fr1 = delSumPlaced(new QGroupBox(QStringLiteral("选择统计的名称"), this), QStringLiteral("Fr1"), 60, 0, 3360, 840);
    Lab_Info1 = delSumPlaced(new QLabel(QStringLiteral("统计名称:"), Fr1), QStringLiteral("Lab_Info1"), 120, 390, 900,
                             255);
    Cob_SumLists = delSumPlaced(new QComboBox(Fr1), QStringLiteral("Cob_SumLists"), 1020, 330, 2220, 315);
    QvBut_Ok = delSumPlaced(new QvButton(this), QStringLiteral("QvBut_Ok"), 3540, 90, 1200, 375);
    QvBut_Ok->setCaption(QStringLiteral("确 定"));
    QvBut_Colse = delSumPlaced(new QvButton(this), QStringLiteral("QvBut_Colse"), 3540, 540, 1200, 375);
    QvBut_Colse->setCaption(QStringLiteral("取 消"));
    connect(QvBut_Ok, &QvButton::clicked, this, &Frm_DelSum::QvBut_Ok_Click);
    connect(QvBut_Colse, &QvButton::clicked, this, &QDialog::reject);
}

void Frm_DelSum::showEvent(QShowEvent *event)
{
    // Only a show made by the program reloads and centres; a restore by the window system would
    // otherwise drop the choice and move the dialog.
    if (!event->spontaneous()) {
        Form_Load();
        centreOnOwner(this);
    }
    QDialog::showEvent(event);
}

void Frm_DelSum::Form_Load()
{
    Cob_SumLists->clear();
    if (gAnlySumData) {
        const QIcon picture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        // The text is the name for the user, the item data the key that Item and Remove are called
        // with later.
        for (const std::shared_ptr<AnalyzeData_Cls> &statistic : *gAnlySumData)
            Cob_SumLists->addItem(picture, statistic->Name, statistic->GetIndexKey());
    }
    // Undoes Qt's selection of the first item, so that OK without a choice ends in the tip and not
    // in deleting the first statistic.
    Cob_SumLists->setCurrentIndex(-1);
}

void Frm_DelSum::QvBut_Ok_Click()
{
    const int index = Cob_SumLists->currentIndex();
    // An index of -1 covers both an empty list and no choice made.
    if (index < 0 || !gAnlySumData) {
        MessageHandler::current().showTip(QStringLiteral("请选择统计列表, 删除失败"), 2, QString());
        return;
    }
    const QString key = Cob_SumLists->itemData(index).toString();
    const QString name = Cob_SumLists->itemText(index);
    try {
        // A failed delete has been reported where it ran; the statistic stays listed.
        if (!gAnlySumData->Item(key)->Del())
            return;
        if (gCurrUser)
            gCurrUser->WriteCurrLog(QStringLiteral("删除统计【") + name + QStringLiteral("】"), 2);
        // Comes after Del has succeeded, so a refused delete keeps its entry, and before the
        // refresh, so the start pages are rebuilt with the entry already gone.
        gAnlySumData->Remove(key);
        if (gUIMode == 0 || gUIMode == 2)
            RefreshStartPages(QStringLiteral("3"));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("In [Frm_DelSum:QvBut_Ok_Click]"), 1);
        // Returns without accept, so the dialog stays open after an error.
        return;
    }
    accept();
}
