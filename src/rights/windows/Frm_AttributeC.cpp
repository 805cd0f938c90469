#include "rights/windows/Frm_AttributeC.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "rights/windows/Frm_ADataItem.h"
#include "rights/windows/Frm_AGeneral.h"
#include "rights/windows/Frm_ARightWinXP.h"
#include "rights/windows/FunctionKeys.h"
#include "widgets/TwipsPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>

namespace {

bool attributeActorIsSuperUser()
{
    return gCurrUser && gCurrUser->IsSupMan();
}

} // namespace

Frm_AttributeC::Frm_AttributeC(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_AttributeC"));
    resize(tw(6135), tw(6885));
    TControls = twipsplace::placed(new QTabWidget(this), "TControls", QRect(60, 60, 5865, 5910));
    imlTabControl << QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView);
    QvButton1 = twipsplace::button(this, "QvButton1", QStringLiteral("退  出"), QRect(4800, 6060, 1125, 375));
    connect(QvButton1, &QvButton::Click, this, &QDialog::close);
}

Frm_AttributeC::~Frm_AttributeC()
{
    releasePages(); // also the rights page that an ordinary user's dialog never showed
}

Frm_AGeneral *Frm_AttributeC::GeneralPage() const
{
    return m_general;
}

Frm_ADataItem *Frm_AttributeC::DataItemPage() const
{
    return m_dataItem;
}

Frm_ARightWinXP *Frm_AttributeC::RightsPage() const
{
    return m_rights;
}

void Frm_AttributeC::setRightKeyAT(const QString &key)
{
    m_rightKey = key;
    m_changed = true;
}

void Frm_AttributeC::setItemIndexAC(qint32 index)
{
    m_itemIndex = index;
    m_changed = true;
}

void Frm_AttributeC::setVisible(bool visible)
{
    // A command for another item while the dialog is open loads it again for that item and tab.
    if (visible && (!isVisible() || m_changed))
        LoadDialog();
    QDialog::setVisible(visible);
}

void Frm_AttributeC::releasePages()
{
    TControls->clear();
    delete m_general;
    delete m_dataItem;
    delete m_rights;
}

// What the page's "应用" stores: the reading settings and the index field (the other settings are
// stored as soon as their dialogs are confirmed).
QString Frm_AttributeC::dataItemInputs() const
{
    if (!m_dataItem)
        return QString();
    return QString::number(m_dataItem->CheReadOrNot->isChecked()) + QChar(0x1f) + m_dataItem->TxtDataCount->text()
           + QChar(0x1f) + m_dataItem->ImgCob->currentData().toString();
}

void Frm_AttributeC::markClean()
{
    m_cleanDataItem = dataItemInputs();
}

bool Frm_AttributeC::hasUnsavedWork()
{
    return m_dataItem && isVisible() && dataItemInputs() != m_cleanDataItem;
}

bool Frm_AttributeC::saveUnsavedWork()
{
    // A count still being typed is taken as the page takes it when its box loses the focus.
    if (QWidget *focused = m_dataItem->focusWidget())
        focused->clearFocus();
    m_dataItem->Apply();
    if (m_dataItem->PageSetting().USetState != 0 || m_dataItem->IndexChanged())
        return false;
    markClean();
    return true;
}

void Frm_AttributeC::done(int result)
{
    if (UnsavedChanges::mayEndDialog(*this, *this, result))
        QDialog::done(result);
}

void Frm_AttributeC::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        releasePages();
}

void Frm_AttributeC::LoadDialog()
{
    m_changed = false;
    releasePages();
    resize(tw(6135), tw(6885));
    TControls->resize(tw(5865), tw(5910));
    m_general = new Frm_AGeneral;
    m_general->DataKeyA(m_rightKey);
    m_dataItem = new Frm_ADataItem;
    m_dataItem->DataKeyAD(m_rightKey);
    m_rights = new Frm_ARightWinXP;
    m_rights->RightKeyAW(m_rightKey); // made for every user; shown to the super user only
    InitControlItems();
    markClean();
    // A clean "应用" of the page is the new starting point (the page's own handler runs first).
    connect(m_dataItem->QvButSave, &QvButton::Click, this, [this] {
        if (m_dataItem && m_dataItem->PageSetting().USetState == 0 && !m_dataItem->IndexChanged())
            markClean();
    });
    QString caption;
    try {
        caption = PublicFunction_Bas::GetFunCaptionByKey(m_rightKey);
    } catch (const TrappedError &) {
        // An item gone from its list has no caption.
    }
    setWindowTitle(caption);
}

void Frm_AttributeC::InitControlItems()
{
    const QIcon icon = imlTabControl.value(0);
    // Each page is filled as its tab goes in; a page that fails is left out, the others still come.
    const auto insert = [this, &icon](QWidget *page, const QString &caption, const auto &load) {
        try {
            load();
            page->setWindowFlags(Qt::Widget);
            TControls->addTab(page, icon, caption);
        } catch (const TrappedError &) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("Err on InitControlItems"), 0, QString());
        }
    };
    insert(m_general, QStringLiteral("常规"), [this] { m_general->LoadPage(); });
    insert(m_dataItem, QStringLiteral("数据项"), [this] { m_dataItem->LoadPage(); });
    if (attributeActorIsSuperUser())
        insert(m_rights, QStringLiteral("权限设置"), [this] { m_rights->LoadPage(); });

    QWidget *front = nullptr;
    switch (m_itemIndex) {
    case 0:
    case 2:
        front = m_general;
        break;
    case 1:
        front = m_dataItem;
        break;
    case 3:
        if (attributeActorIsSuperUser())
            front = m_rights;
        break;
    default:
        break;
    }
    const int index = front ? TControls->indexOf(front) : -1;
    if (index >= 0)
        TControls->setCurrentIndex(index);
}
