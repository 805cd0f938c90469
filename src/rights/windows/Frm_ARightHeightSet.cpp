/*
 * Edits the field list and row condition that one user or one role has for a single table. The
 * holder, its type and the table key must be in place before showing, since aboutToShow loads from
 * them. A user has two sets, own and refused rights, switched by the combo box; a role has one.
 * Ticks and conditions change the right object in memory at once and set RightChanged, and Apply
 * writes the right named by m_shown to the database.
 */
#include "rights/windows/Frm_ARightHeightSet.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "controls/QvToolTip.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "rights/CheckBoxArray.h"
#include "rights/RightVar_Cls.h"
#include "rights/Rights_Cls.h"
#include "rights/Role_Cls.h"
#include "rights/windows/FunctionKeys.h"
#include "rights/windows/ItemRightsText.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>

namespace {

// These two texts are both the combo box entries and what kindChosen compares with, so entry and
// comparison change together.
const QString kHeightSetRefuse = QStringLiteral("拒绝权限");
const QString kHeightSetOwn = QStringLiteral("特殊权限");
const QString kHeightSetSaveTitle = QStringLiteral("保存提示");
constexpr qint32 kHeightSetOkCancel = 1;
constexpr qint32 kHeightSetNoticeKind = 2;
constexpr int kHeightSetButtonLook = 9;

QLabel *heightSetLabel(QWidget *parent, const char *name, const QString &text, const QRect &twips)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(QFont(QStringLiteral("宋体"), 12));
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    return label;
}

// The point size is a double because one of the buttons uses 14.25.
QvButton *heightSetButton(QWidget *parent, const char *name, const QString &caption, double points,
                          const QRect &twips)
{
    auto *button = new QvButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setButtonType(QvFormControl::ButtonTypes(kHeightSetButtonLook));
    button->setCaption(caption);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    button->setFontProperty(font);
    button->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    return button;
}

} // namespace

Frm_ARightHeightSet::Frm_ARightHeightSet(QWidget *parent) : RightsGuardedDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ARightHeightSet"));
    setWindowTitle(QStringLiteral("权限高级设置"));
    resize(tw(7065), tw(6705));

    LabURName = heightSetLabel(this, "LabURName", QString(), QRect(120, 120, 4875, 315));
    LabTableName = heightSetLabel(this, "LabTableName", QString(), QRect(120, 540, 4875, 315));
    Label3 = heightSetLabel(this, "Label3", QStringLiteral("数据字段列表:"), QRect(120, 960, 2115, 315));
    ComboRefuseSelf = new QComboBox(this);
    ComboRefuseSelf->setObjectName(QStringLiteral("ComboRefuseSelf"));
    ComboRefuseSelf->setEditable(false);
    ComboRefuseSelf->setGeometry(tw(2340), tw(960), tw(1575), tw(300));
    QvButCondisitonSet =
        heightSetButton(this, "QvButCondisitonSet", QStringLiteral("条件设置"), 9, QRect(4020, 960, 1215, 375));
    QvButSave = heightSetButton(this, "QvButSave", QStringLiteral("应用"), 14.25, QRect(5640, 360, 1035, 675));

    PicFields = new QScrollArea(this);
    PicFields->setObjectName(QStringLiteral("PicFields"));
    PicFields->setBackgroundRole(QPalette::Base);
    PicFields->setGeometry(tw(60), tw(1380), tw(6915), tw(5235));
    // Created without a parent, because setWidget below makes the scroll area its owner.
    CheRight = new CheckBoxArray;
    CheRight->setObjectName(QStringLiteral("CheRight"));
    CheRight->setBackgroundRole(QPalette::Base);
    // The first box is hidden until showFields has fields to show.
    CheRight->setVisible(0, false);
    PicFields->setWidget(CheRight);

    TipSql = new QvToolTip(this);
    TipSql->setObjectName(QStringLiteral("TipSql"));
    TipSql->setFont(QFont(QStringLiteral("宋体"), 9));

    // activated reports the user's choices. The setCurrentIndex in LoadHolderRight does not
    // trigger it, so no save question appears during loading.
    connect(ComboRefuseSelf, &QComboBox::activated, this, &Frm_ARightHeightSet::kindChosen);
    // Click follows the user's change of a box, by mouse or keyboard, after the tick changed.
    connect(CheRight, &CheckBoxArray::Click, this, &Frm_ARightHeightSet::boxClicked);
    connect(QvButCondisitonSet, &QvButton::Click, this, &Frm_ARightHeightSet::SetCondition);
    connect(QvButCondisitonSet, &QvButton::MouseOver, this, &Frm_ARightHeightSet::ShowConditionTip);
    connect(QvButSave, &QvButton::Click, this, &Frm_ARightHeightSet::Apply);
}

Frm_ARightHeightSet::~Frm_ARightHeightSet() = default;

void Frm_ARightHeightSet::aboutToShow()
{
    // Leftovers of an earlier showing are dropped, so the field list of another holder cannot be
    // written by writeRight.
    WorkFieldList.clear();
    WorkCondition.clear();
    LoadHolderRight();
}

QString Frm_ARightHeightSet::mainTable() const
{
    // With false the lookup gives the table's name; LoadHolderRight passes true to get the text
    // for display.
    return PublicFunction_Bas::GetFunNameOrTable(tTableKey, false);
}

qint32 Frm_ARightHeightSet::ruleOf(Kind kind)
{
    // A role's right is handled under the same rule as a user's own right; refused rights are the
    // exception.
    return kind == Kind::Refuse ? RightVar_Cls::SourceRefuse : RightVar_Cls::SourceOwn;
}

std::shared_ptr<RightVar_Cls> Frm_ARightHeightSet::rightOf(Kind kind)
{
    // This lookup also creates: when the holder has no right for the table, an empty one is added
    // in memory and then found. Callers thus get an object they can edit, or null when the holder
    // or its set of rights is absent. Saving remains a separate step in writeRight.
    switch (kind) {
    case Kind::Own:
        if (!UserRHS)
            return nullptr;
        if (!UserRHS->HasSelfDARight(tTableKey))
            UserRHS->AddSelfRightByDataKey(tTableKey, QString(), QString(), QString(), QString());
        // The set is tested again after the adding, as it may still be null, and FindRight needs
        // its data list.
        return UserRHS->CU_UserRights ? Rights_Cls::FindRight(UserRHS->CU_UserRights->RDataRight.get(), tTableKey)
                                      : nullptr;
    case Kind::Refuse:
        if (!UserRHS)
            return nullptr;
        if (!UserRHS->HasRefuseDARight(tTableKey))
            UserRHS->AddRefuseRightByDataKey(tTableKey, QString(), QString(), QString());
        return UserRHS->CU_UserRefuseRights
                   ? Rights_Cls::FindRight(UserRHS->CU_UserRefuseRights->RDataRight.get(), tTableKey)
                   : nullptr;
    case Kind::Role:
        if (!RoleRHS)
            return nullptr;
        if (!RoleRHS->HasRoleDARight(tTableKey))
            RoleRHS->AddRoleRightByDataKey(tTableKey, QString(), QString(), QString(), QString());
        return Rights_Cls::FindRight(RoleRHS->CRRights->RDataRight.get(), tTableKey);
    case Kind::None:
        break;
    }
    return nullptr;
}

void Frm_ARightHeightSet::showFields(Kind kind)
{
    // Recorded before the right is looked up, so clicks and Apply refer to the kind now chosen
    // even when there is nothing to show.
    m_shown = kind;
    for (qint32 i = 0; i < CheRight->Count(); ++i)
        CheRight->setVisible(i, false);
    const std::shared_ptr<RightVar_Cls> right = rightOf(kind);
    if (!right)
        return;
    // Must follow the switch of kind: writeRight copies WorkFieldList into the shown right, and a
    // stale list would put one kind's fields into the other.
    WorkFieldList = right->RRightSQLTxt;
    const QString table = mainTable();
    if (table.isEmpty())
        return;
    // Ticks and shows the boxes for the table's fields; the boxes were hidden above so that none
    // from the previous kind remain.
    right->ShowDataCheck(CheRight, table, 0, 0, 0, ruleOf(kind));
    // The array grows to hold its shown boxes, so the picture scrolls when they do not fit.
    QRect shown;
    // The rectangle grows to enclose the visible boxes. If the farthest box ends at x = 299, the
    // array becomes 299 pixels plus 100 twips wide. With no box visible, right and bottom are -1
    // and a small empty area remains.
    for (qint32 i = 0; i < CheRight->Count(); ++i) {
        if (CheRight->Visible(i))
            shown |= CheRight->box(i)->geometry();
    }
    CheRight->resize(shown.right() + tw(100), shown.bottom() + tw(100));
}

void Frm_ARightHeightSet::LoadHolderRight()
{
    // Loading starts from "nothing changed, nothing shown". If the holder is missing or a read
    // fails, m_shown can stay None, and boxClicked then edits no right.
    RightChanged = false;
    m_shown = Kind::None;
    ComboRefuseSelf->clear();
    LabURName->clear();
    for (qint32 i = 0; i < CheRight->Count(); ++i)
        CheRight->setVisible(i, false);
    try {
        LabTableName->setText(QStringLiteral("数据名称: ") + PublicFunction_Bas::GetFunNameOrTable(tTableKey, true));
        if (URType == HolderUser && UserRHS) {
            // A holder whose rights were never read reads them first.
            if (!UserRHS->CU_UserRights || !UserRHS->CU_UserRefuseRights)
                UserRHS->GetSelfRight();
            LabURName->setText(QStringLiteral("用户名: ") + UserRHS->uName);
            ComboRefuseSelf->addItems({kHeightSetRefuse, kHeightSetOwn});
            // Index 1 is the user's own rights. Since this sends no activated signal, showFields
            // is called directly and has to name the same kind.
            ComboRefuseSelf->setCurrentIndex(1);
            ComboRefuseSelf->setVisible(true);
            showFields(Kind::Own);
        } else if (URType == HolderRole && RoleRHS) {
            LabURName->setText(QStringLiteral("角色名: ") + RoleRHS->CRName);
            // A role has no refused set, so there is nothing to choose between.
            ComboRefuseSelf->setVisible(false);
            showFields(Kind::Role);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightHeightSet LoadHolderRight]"), 1);
    }
}

bool Frm_ARightHeightSet::AskSaveChanges()
{
    // The result tells the caller whether Apply was run. False means it may go on, either because
    // nothing was pending or because the user declined and the mark was removed.
    if (!RightChanged)
        return false;
    if (PublicFunction_Bas::ShowMsg(
            QStringLiteral("刚才的设置尚未保存,是否需要保存?保存请单击确定,否则单击取消."), kHeightSetOkCancel,
            kHeightSetSaveTitle) == MessageHandler::IdOk) {
        Apply();
        return true;
    }
    RightChanged = false;
    return false;
}

void Frm_ARightHeightSet::kindChosen(int index)
{
    // The choice between two sets exists for users alone; a role's box is hidden.
    if (URType != HolderUser || !UserRHS)
        return;
    const QString text = ComboRefuseSelf->itemText(index);
    // The kind shown before this choice is the one a "save" answer applies.
    if (AskSaveChanges())
        return;
    try {
        if (text == kHeightSetRefuse)
            showFields(Kind::Refuse);
        else if (text == kHeightSetOwn)
            showFields(Kind::Own);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightHeightSet ComboRefuseSelf]"), 1);
    }
}

void Frm_ARightHeightSet::boxClicked(qint32 index)
{
    // The mark is set before the right is updated, so a failure below still leaves the change
    // pending.
    RightChanged = true;
    if (m_shown == Kind::None)
        return;
    try {
        const std::shared_ptr<RightVar_Cls> right = rightOf(m_shown);
        if (!right)
            return;
        // The new list is worked out from the old one, the boxes and the index of the box clicked.
        // It goes straight into the right object, while the database waits for Apply.
        // WorkFieldList is refreshed from it, because writeRight copies that list back.
        right->RRightSQLTxt = right->GetFieldsDataByObj(CheRight, qint16(index), right->RRightSQLTxt, ruleOf(m_shown));
        WorkFieldList = right->RRightSQLTxt;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightHeightSet CheRight]"), 1);
    }
}

void Frm_ARightHeightSet::BackWhereValue(const QString &condition)
{
    // Only keeps the text. SetCondition, which is waiting for the builder, moves it into the right
    // afterwards.
    WorkCondition = condition;
}

void Frm_ARightHeightSet::SetCondition()
{
    try {
        const QString table = mainTable();
        if (table.isEmpty()) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("请选择需要设置条件的台帐!!!"), 0);
            return;
        }
        // Emptied first, so text found here after the builder has closed must come from this run.
        WorkCondition.clear();
        std::unique_ptr<QWidget> builder(WindowRegistry::Create(QStringLiteral("Frm_SelWhere"), this));
        if (!builder)
            return;
        // This is how the builder finds the window to answer, so it is set before the builder is
        // run.
        builder->setProperty("FarthForm", QVariant::fromValue<QObject *>(this));
        CallByName(builder.get(), "SetMode2", {table, QString()});
        // Ownership moves into the call and builder is null afterwards. The answer therefore has
        // to arrive through BackWhereValue and cannot be read from the builder's properties here.
        execModalOnce(std::move(builder));
        // The condition goes into the right shown, so that "应用" writes it.
        const std::shared_ptr<RightVar_Cls> right = rightOf(m_shown);
        if (!right)
            return;
        // With no answer the existing condition stays. A new one is stored together with its
        // table, so that the two match.
        if (!WorkCondition.isEmpty()) {
            right->RRightSQLWhere = WorkCondition;
            right->RRightMainTable = table;
        }
        RightChanged = true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightHeightSet SetCondition]"), 1);
    }
}

void Frm_ARightHeightSet::ShowConditionTip()
{
    // Passes the holder that fits URType and null for the other, so a pointer left from an earlier
    // use of the window is not shown.
    itemrights::ShowConditionTip(TipSql, tTableKey, URType == HolderUser ? UserRHS.get() : nullptr,
                                 URType == HolderRole ? RoleRHS.get() : nullptr);
}

bool Frm_ARightHeightSet::writeRight(Kind kind)
{
    // For Kind::None this is null and the method answers false, as it does when the holder is
    // missing.
    const std::shared_ptr<RightVar_Cls> right = rightOf(kind);
    if (!right)
        return false;
    right->RRightSQLTxt = WorkFieldList;
    if (kind == Kind::Role) {
        // The role's save gives no result to pass on, so reaching the next line counts as success;
        // a failure has to raise. The user's save reports its own result and needs the rule to
        // tell own from refused rights.
        RoleRHS->sSaveToDBByDARightKey(tTableKey);
        return true;
    }
    return UserRHS->sSaveToDBByUDARightKey(tTableKey, ruleOf(kind));
}

void Frm_ARightHeightSet::Apply()
{
    // With nothing pending, the button just closes the window.
    if (RightChanged) {
        try {
            if (writeRight(m_shown)) {
                // Cleared after the write has succeeded, before the notice and the closing.
                RightChanged = false;
                MessageHandler::current().showNotice(QStringLiteral("保存成功"), kHeightSetNoticeKind,
                                                     kHeightSetSaveTitle, false, QString());
            }
        } catch (const TrappedError &e) {
            // The window stays open with the change pending, so it can be applied again.
            PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightHeightSet Apply]"), 1);
            return;
        }
    }
    close();
}

void Frm_ARightHeightSet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A window too small for the picture leaves it as it is.
    const int pictureWidth = width() - tw(200);
    // At the starting size this leaves 6705 - 1900 = 4805 twips. The area begins at 1380, so 520
    // twips stay free below it; the width keeps 200 twips back in the same way. Moving the top of
    // PicFields means adjusting the 1900.
    const int pictureHeight = height() - tw(1900);
    if (pictureWidth > 0 && pictureHeight > 0)
        PicFields->resize(pictureWidth, pictureHeight);
}
