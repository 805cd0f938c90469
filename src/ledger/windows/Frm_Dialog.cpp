/*
 * Lets the user pick a ledger and either drop it for good or empty it of its records. Each opening
 * refills the combo box from the user catalogue in gDBBase, and every entry carries its table name
 * and a picture code as item data, so the OK handler works from the table name and not from the
 * caption. A drop is confirmed first and then runs in one transaction, with the catalogue in
 * memory put back if a later step fails. Afterwards the entry stays listed under a changed picture
 * until the next opening.
 */
#include "ledger/windows/Frm_Dialog.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/TransactionGuard.h"
#include "widgets/StartPages.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QShowEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>

namespace {

// The window's texts, by position; the message table has none of its own yet.
const QString kBuiltInTexts = QStringLiteral(
    "彻底删除台帐及台帐数据,1.选择台帐,2.选择操作,台帐名称:,确定,关闭,删除\\清除台帐,注意此操作[确定]后,"
    "不可以返回.建议使用数据库备份后再执行.,选择需要清除的台帐;,注意此操作[确定]后;不可以返回.建议使用数据库备份后再执行."
    "请选择需要修改的台帐.,清除台帐[{1}]中的所有纪录。,删除台帐[{1}].以后不再使用该台帐");

// Positions in kBuiltInTexts once it is split at its commas; a comma added inside a text would
// shift every later one. Entries 6 and 7 have no name here, hence the jump to 8.
enum Text {
    TxtCaption = 0,
    TxtFrame1,
    TxtFrame2,
    TxtListLabel,
    TxtOk,
    TxtClose,
    TxtListHint1 = 8,
    TxtListHint2,
    TxtNoLedger,
    TxtClearHint,
    TxtDeleteHint,
    TxtCount
};

const QString kHintTitle = QStringLiteral("删除\\清除台帐");
const QString kDeleteQuestion = QStringLiteral("是否删除该台帐，它将清除相关联的查询，报表，统计；\r\n"
                                               "由于台帐删除后它们的数据源将无效,应该被清除。请确认您的操作");
// 4 for the yes and no buttons plus 64 for the information icon.
constexpr qint32 kYesNoInformation = 68;
// Qt::UserRole already holds the table name that addItem stores, so the picture code needs a role
// of its own.
constexpr int kRolePicture = Qt::UserRole + 1;

// A ledger page, 16 x 16, with a mark: none, a red cross (deleted) or an empty page (cleared).
QIcon ledgerPicture(Frm_Dialog::Picture picture)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(60, 90, 140));
    painter.setBrush(picture == Frm_Dialog::PicDeleted ? QColor(235, 235, 235) : QColor(255, 255, 240));
    painter.drawRect(QRectF(2.5, 1.5, 11, 13));
    if (picture != Frm_Dialog::PicCleared) {
        painter.setPen(QColor(90, 120, 170));
        for (int y = 5; y <= 11; y += 3)
            painter.drawLine(QPointF(5, y), QPointF(11, y));
    } else {
        // A cleared ledger gets a green tick where the others have their three text lines.
        painter.setPen(QPen(QColor(30, 150, 60), 2));
        painter.drawLine(QPointF(5, 9), QPointF(7.5, 11.5));
        painter.drawLine(QPointF(7.5, 11.5), QPointF(12, 5));
    }
    if (picture == Frm_Dialog::PicDeleted) {
        painter.setPen(QPen(QColor(210, 30, 30), 2.2));
        painter.drawLine(QPointF(4, 4), QPointF(13, 13));
        painter.drawLine(QPointF(13, 4), QPointF(4, 13));
    }
    return QIcon(pixmap);
}

QStringList windowTexts()
{
    QStringList texts = kBuiltInTexts.split(QLatin1Char(','));
    // Padding keeps at() within range for every enumerator if the list is ever shorter; the
    // present one splits into 13 entries and needs none.
    while (texts.size() < TxtCount)
        texts << QString();
    return texts;
}

} // namespace

// ImageList1 is filled in the order of the Picture codes because setItemPicture reads it at
// picture - 1. The combo box and both check boxes get this window as their event filter, which is
// how eventFilter learns that they receive the focus.
Frm_Dialog::Frm_Dialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      ImageList1{ledgerPicture(PicLedger), ledgerPicture(PicDeleted), ledgerPicture(PicCleared)},
      m_texts(windowTexts())
{
    setObjectName(QStringLiteral("Frm_Dialog"));
    setWindowTitle(m_texts.at(TxtCaption));
    setFixedSize(tw(4350), tw(2025));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, vb::colorFromVb(0x8000000E));
    setPalette(background);

    Fr1 = new QGroupBox(m_texts.at(TxtFrame1), this);
    Fr1->setObjectName(QStringLiteral("Fr1"));
    Fr1->setGeometry(tw(90), tw(60), tw(4170), tw(735));
    Lab_Info1 = new QLabel(m_texts.at(TxtListLabel), Fr1);
    Lab_Info1->setObjectName(QStringLiteral("Lab_Info1"));
    Lab_Info1->setGeometry(tw(120), tw(330), tw(900), tw(255));
    Cob_Tables = new QComboBox(Fr1);
    Cob_Tables->setObjectName(QStringLiteral("Cob_Tables"));
    Cob_Tables->setGeometry(tw(1050), tw(270), tw(2970), tw(345));
    Cob_Tables->installEventFilter(this);

    Fr2 = new QGroupBox(m_texts.at(TxtFrame2), this);
    Fr2->setObjectName(QStringLiteral("Fr2"));
    Fr2->setGeometry(tw(90), tw(855), tw(2775), tw(1080));
    const auto check = [this](QvCheck *&target, const char *name, const QString &caption, int top) {
        target = new QvCheck(Fr2);
        target->setObjectName(QLatin1String(name));
        target->setCaption(caption);
        target->setGeometry(tw(180), tw(top), tw(2460), tw(300));
        target->installEventFilter(this);
    };
    check(QvChe_DelTble, "QvChe_DelTble", QStringLiteral("删除台帐"), 300);
    check(QvChe_ClearTable, "QvChe_ClearTable", QStringLiteral("清除台帐中的记录"), 660);

    const auto button = [this](QvButton *&target, const char *name, const QString &caption, int top) {
        target = new QvButton(this);
        target->setObjectName(QLatin1String(name));
        target->setCaption(caption);
        target->setGeometry(tw(3000), tw(top), tw(1215), tw(375));
    };
    button(QvBut_Ok, "QvBut_Ok", m_texts.at(TxtOk), 975);
    button(QvBut_Colse, "QvBut_Colse", m_texts.at(TxtClose), 1470);
    // The OK handler does not close the window, so several ledgers can be dealt with in one
    // opening.
    connect(QvBut_Ok, &QvButton::Click, this, &Frm_Dialog::QvBut_Ok_Click);
    connect(QvBut_Colse, &QvButton::Click, this, &QDialog::reject);
}

int Frm_Dialog::itemPicture(int index) const
{
    return Cob_Tables->itemData(index, kRolePicture).toInt();
}

void Frm_Dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    // The one window serves every opening: ledgers made or dropped since the last are listed as
    // they now are.
    if (!event->spontaneous())
        fillLedgers();
}

// Every ledger of the user catalogue, in its order; nothing is chosen until the designer chooses.
void Frm_Dialog::fillLedgers()
{
    Cob_Tables->clear();
    if (!gDBBase || !gDBBase->UserTable)
        return;
    for (const auto &table : *gDBBase->UserTable) {
        Cob_Tables->addItem(table->TableCaption(), table->TableName_str);
        setItemPicture(Cob_Tables->count() - 1, PicLedger);
    }
    // QComboBox selects the first item added to an empty box, so without this line OK would act on
    // a ledger nobody picked.
    Cob_Tables->setCurrentIndex(-1);
}

void Frm_Dialog::setItemPicture(int index, Picture picture)
{
    Cob_Tables->setItemIcon(index, ImageList1.at(picture - 1));
    Cob_Tables->setItemData(index, int(picture), kRolePicture);
}

void Frm_Dialog::showHint(const QString &text)
{
    MessageHandler::current().showTip(text, 2, kHintTitle);
}

bool Frm_Dialog::eventFilter(QObject *watched, QEvent *event)
{
    // The hint comes when the user moves to a control, not when its own list closes over it again.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Fills the {1} of the two check box hints, and is empty while no ledger is chosen.
        const QVariantList ledger{Cob_Tables->currentText()};
        if (watched == Cob_Tables)
            showHint(m_texts.at(TxtListHint1) + QStringLiteral("\r\n") + m_texts.at(TxtListHint2));
        else if (watched == QvChe_ClearTable)
            showHint(PublicFunction_Bas::FormatPlaceholdersFlat(m_texts.at(TxtClearHint), ledger));
        else if (watched == QvChe_DelTble)
            showHint(PublicFunction_Bas::FormatPlaceholdersFlat(m_texts.at(TxtDeleteHint), ledger));
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_Dialog::QvBut_Ok_Click()
{
    const int index = Cob_Tables->currentIndex();
    if (index < 0) {
        showHint(m_texts.at(TxtNoLedger));
        return;
    }
    const QString caption = Cob_Tables->itemText(index);
    const QString table = Cob_Tables->itemData(index).toString();
    const std::shared_ptr<TTables_cls> catalogue = gDBBase ? gDBBase->UserTable : nullptr;
    if (caption.isEmpty() || !catalogue || !catalogue->HasTable(table))
        return; // a ledger deleted before stays listed, but there is nothing left to do
    // Deleting takes precedence when both boxes are ticked, and with neither ticked nothing
    // happens.
    if (QvChe_DelTble->Value() != QvFormControl::State::Unchecked) {
        if (PublicFunction_Bas::ShowMsg(kDeleteQuestion, kYesNoInformation) != MessageHandler::IdYes)
            return;
        if (!deleteLedger(table, caption))
            return;
        RefreshStartPages(QStringLiteral("1"));
        // The entry is marked and not removed, so the index stays valid and a second OK on it ends
        // at the HasTable test above.
        setItemPicture(index, PicDeleted);
    } else if (QvChe_ClearTable->Value() != QvFormControl::State::Unchecked) {
        const std::shared_ptr<TTable_Cls> ledger = catalogue->Item(table);
        if (ledger && ledger->ClearDBData(true))
            setItemPicture(index, PicCleared);
    }
}

// The table, its catalogue rows, the views, queries, statistics and reports built on it and the
// relations naming it go together: a failure on the way leaves all of them, and the catalogue in
// memory, as they were.
bool Frm_Dialog::deleteLedger(const QString &table, const QString &caption)
{
    // Relies on QvBut_Ok_Click, which calls this only after finding the catalogue and the table in
    // it.
    const std::shared_ptr<TTables_cls> catalogue = gDBBase->UserTable;
    // Taken before the removal, because this pointer keeps the object alive and is what the
    // failure path puts back.
    const std::shared_ptr<TTable_Cls> ledger = catalogue->Item(table);
    try {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            return false;
        // Leaving this scope without a commit, by return or by exception, undoes the database
        // changes.
        ado::TransactionGuard transaction(*conn);
        if (!catalogue->ReMoveAndClearDB(table))
            return false;
        // From here on the catalogue in memory may lack the ledger while the database can still be
        // rolled back, so this inner handler has to bring the two into line again.
        try {
            conn->ExecuteBound(QStringLiteral("DELETE FROM TSysDBSelect WHERE SMainTable = ?1"), {table});
            // ?1 stands twice but is bound once; a relation goes whichever side names the ledger.
            conn->ExecuteBound(QStringLiteral("DELETE FROM TSysTableRelation WHERE MainTable = ?1 OR SubTable = ?1"),
                               {table});
            WriteCurrLog(QStringLiteral("删除与台帐【") + caption + QStringLiteral("】相关的功能."), 2);
            // The commit comes last, so an exception from a DELETE or from the log entry still
            // reaches the handler below while everything can be undone.
            transaction.commit();
        } catch (...) {
            // The HasTable test prevents a second entry when the ledger is still in the catalogue.
            if (ledger && !catalogue->HasTable(table))
                catalogue->AddItem(ledger); // the table comes back with the rollback
            // Passing the exception on ends the transaction's scope and lets the outer handler log
            // a TrappedError and return false.
            throw;
        }
        gDBBase->CloseConnection();
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Frm_Dialog:Delete Ledger ]"), 1);
        return false;
    }
}
