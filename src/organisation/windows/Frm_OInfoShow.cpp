/*
 * Shows the six contact texts of one chart node in a fixed-size dialog and writes them back to the
 * node's record and the database. SetInfoOrganise names the node, and the boxes are filled each
 * time the dialog goes from hidden to shown. Save compares the boxes with the record, changes the
 * record, calls the store method for the node's type and puts the old texts back if that fails.
 * InfoShowTexts is the common form for comparing, writing and restoring.
 */
#include "organisation/windows/Frm_OInfoShow.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "rights/RightsGuard.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/WindowHelpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kInfoShowPosition = QStringLiteral("in [Frm_OInfoShow]");

void infoShowNotice(const QString &text)
{
    MessageHandler::current().showNotice(text, 2, QStringLiteral("保存提示"), false, QString());
}

// Splits one rectangle into a label and a box. For TxtName, (120, 120, 2900, 315) puts the label
// at (120, 160) and the box at x 740 with width 2280, the same left edge as TxtInfo has.
QLineEdit *infoShowBox(QWidget *parent, const char *name, const char *label, const QRect &twips)
{
    // The joined name is a temporary that lives until the call ends, so its constData pointer must
    // not be kept.
    twipsLabel(parent, (QByteArray(name) + "Label").constData(), QString::fromUtf8(label),
               QRect(twips.x(), twips.y() + 40, 600, 255));
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(tw(twips.x() + 620), tw(twips.y()), tw(twips.width() - 620), tw(twips.height()));
    return box;
}

// The six texts of a record, in the order of the boxes.
struct InfoShowTexts
{
    // The texts are filled by position in infoShowOf, InfoChanged and Save, so a change of order
    // here must be made there too.
    QString name, phone, fax, mail, web, info;
    bool operator==(const InfoShowTexts &) const = default;
};

InfoShowTexts infoShowOf(const OrPartVare_Cls &r)
{
    return {r.OrName, r.OrPhone, r.OrFax, r.OrMail, r.OrWeb, r.OrImformation};
}

// Only the contact texts are written; key, type and position of the record stay as they are.
void infoShowInto(OrPartVare_Cls &r, const InfoShowTexts &t)
{
    r.OrName = t.name;
    r.OrPhone = t.phone;
    r.OrFax = t.fax;
    r.OrMail = t.mail;
    r.OrWeb = t.web;
    r.OrImformation = t.info;
}

} // namespace

Frm_OInfoShow::Frm_OInfoShow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_OInfoShow"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("修改信息"));
    setFixedSize(tw(6240), tw(4080));
    TxtName = infoShowBox(this, "TxtName", "名称：", QRect(120, 120, 2900, 315));
    TxtPhone = infoShowBox(this, "TxtPhone", "电话：", QRect(3180, 120, 2900, 315));
    TxtFax = infoShowBox(this, "TxtFax", "传真：", QRect(120, 555, 2900, 315));
    TxtEmail = infoShowBox(this, "TxtEmail", "邮箱：", QRect(3180, 555, 2900, 315));
    TxtUrl = infoShowBox(this, "TxtUrl", "网址：", QRect(120, 990, 5960, 315));
    twipsLabel(this, "TxtInfoLabel", QStringLiteral("简介："), QRect(120, 1465, 600, 255));
    TxtInfo = new QPlainTextEdit(this);
    TxtInfo->setObjectName(QStringLiteral("TxtInfo"));
    TxtInfo->setGeometry(tw(740), tw(1425), tw(5340), tw(1890));
    // Without this, Tab would be typed into the text and the tab order would stop here, before the
    // buttons.
    TxtInfo->setTabChangesFocus(true);
    QvButExit = new QvButton(this);
    QvButExit->setObjectName(QStringLiteral("QvButExit"));
    QvButExit->setCaption(QStringLiteral("退出"));
    QvButExit->setGeometry(tw(3840), tw(3480), tw(1035), tw(375));
    QvButSave = new QvButton(this);
    QvButSave->setObjectName(QStringLiteral("QvButSave"));
    QvButSave->setCaption(QStringLiteral("应用"));
    QvButSave->setGeometry(tw(5010), tw(3480), tw(1035), tw(375));
    setTabOrder(TxtName, TxtPhone);
    setTabOrder(TxtPhone, TxtFax);
    setTabOrder(TxtFax, TxtEmail);
    setTabOrder(TxtEmail, TxtUrl);
    setTabOrder(TxtUrl, TxtInfo);
    setTabOrder(TxtInfo, QvButSave);
    setTabOrder(QvButSave, QvButExit);
    // Leaving this way stores nothing and does not ask about changed texts.
    connect(QvButExit, &QvButton::Click, this, &QDialog::reject);
    connect(QvButSave, &QvButton::Click, this, &Frm_OInfoShow::Save);
}

Frm_OInfoShow::~Frm_OInfoShow() = default;

bool Frm_OInfoShow::SetInfoOrganise(SysButton *bButton)
{
    if (!bButton)
        return false;
    // The boxes are not touched here; they take the new node's texts when the dialog is next
    // shown.
    m_infoNode = bButton;
    return true;
}

void Frm_OInfoShow::setVisible(bool visible)
{
    // Showing a dialog that is already visible must not refill the boxes, or the user's unsaved
    // typing would be lost.
    if (visible && !isVisible()) {
        setWindowTitle(QStringLiteral("修改信息"));
        FillNodeInfo();
    }
    QDialog::setVisible(visible);
}

void Frm_OInfoShow::FillNodeInfo()
{
    if (!m_infoNode || !m_infoNode->bVarObject)
        return;
    const InfoShowTexts t = infoShowOf(*m_infoNode->bVarObject);
    TxtName->setText(t.name);
    TxtPhone->setText(t.phone);
    TxtFax->setText(t.fax);
    TxtEmail->setText(t.mail);
    TxtUrl->setText(t.web);
    TxtInfo->setPlainText(t.info);
}

bool Frm_OInfoShow::InfoChanged() const
{
    if (!m_infoNode || !m_infoNode->bVarObject)
        return false;
    const InfoShowTexts boxes{TxtName->text(), TxtPhone->text(), TxtFax->text(),
                              TxtEmail->text(), TxtUrl->text(), TxtInfo->toPlainText()};
    return !(boxes == infoShowOf(*m_infoNode->bVarObject));
}

void Frm_OInfoShow::Save()
{
    if (!InfoChanged()) {
        infoShowNotice(QStringLiteral("设置没有被改动!"));
        return;
    }
    // The right is checked before the record is touched, so a refusal leaves both record and boxes
    // as they were.
    if (!m_infoNode || !m_infoNode->bVarObject || !RightsGuard::MayOpenUserAdmin())
        return;
    OrPartVare_Cls &record = *m_infoNode->bVarObject;
    const InfoShowTexts before = infoShowOf(record);
    // The store methods are not handed the texts, so the record has to hold the new ones before
    // they are called. The copy in before makes this reversible.
    infoShowInto(record, {TxtName->text(), TxtPhone->text(), TxtFax->text(), TxtEmail->text(), TxtUrl->text(),
                          TxtInfo->toPlainText()});
    bool stored = false;
    try {
        switch (record.OrType) {
        case OrPartVare_Cls::Company:
            stored = m_infoNode->SaveComVar();
            break;
        case OrPartVare_Cls::Department:
            stored = m_infoNode->SaveDepVar();
            break;
        case OrPartVare_Cls::Post:
            stored = m_infoNode->SaveStaVar(fKeyIS);
            break;
        case OrPartVare_Cls::Staff:
            stored = true; // staff keep their data elsewhere
            break;
        // A type without a store method leaves stored false and ends in the same restore and
        // failure notice as a failed write.
        default:
            break;
        }
    } catch (const TrappedError &error) {
        // An exception and a false result are treated alike from here on.
        PublicFunction_Bas::LogError(error, kInfoShowPosition, 1);
        stored = false;
    }
    if (!stored) {
        // The record keeps what the database holds; the boxes keep the user's texts.
        infoShowInto(record, before);
        infoShowNotice(QStringLiteral("保存失败!"));
        return;
    }
    infoShowNotice(QStringLiteral("保存成功!"));
    // Only a successful save closes the dialog; after a failure it stays open so the user can try
    // again.
    accept();
}
