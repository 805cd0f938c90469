/*
 * Shows the accounts as icons in a list, with a bar of command buttons at the lower right of the
 * frame. The first permitted showing fills the list and then builds the bar; later showings keep
 * both as they are. Each button carries a command id as text, which its click hands to RunCommand.
 * RunCommand finds the account by the key stored with the selected item and passes the work to the
 * account window helpers, refilling the list after an add or a successful delete.
 */
#include "rights/windows/Frm_UserManage.h"

#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/windows/AccountWindows_p.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QGroupBox>
#include <QListWidget>

namespace {

// Index into ImageSmallIco, so it must lie within the numbers 1 to 8 that the constructor loads.
constexpr int kManageUserPicture = 3;
constexpr int kManageButtonGap = 10;   // twips between the bar's buttons
constexpr int kManageBarMargin = 30;   // twips after the last button
constexpr int kManageButtonWidth = 1000;
constexpr int kManageButtonHeight = 375;
constexpr int kManageBarHeight = 435;

// The account list; tells the window when the edit of a label begins.
class UserManageList : public QListWidget
{
public:
    UserManageList(Frm_UserManage *window, QWidget *parent) : QListWidget(parent), m_window(window) {}

protected:
    // The view calls this for triggers that open no editor too, so the base class decides first
    // and the window hears only of an edit that really began.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        const bool editing = QListWidget::edit(index, trigger, event);
        if (editing)
            m_window->BeforeLabelEdit();
        return editing;
    }

private:
    Frm_UserManage *m_window;
};

} // namespace

Frm_UserManage::Frm_UserManage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_UserManage"));
    setWindowTitle(QStringLiteral("人员管理"));
    setBackColor(this, Qt::white);
    resize(tw(9000), tw(6000));
    setWindowState(Qt::WindowMaximized);
    // Has to precede fillList and buildBar, which fetch their icons by these numbers: 3 for an
    // account, 5 to 8 for the buttons.
    for (int number = 1; number <= 8; ++number)
        ImageSmallIco.SetIcon(number, accountwindows::picture(number));

    Pic_ = new QWidget(this);
    Pic_->setObjectName(QStringLiteral("Pic_"));
    Fr1 = new QGroupBox(QStringLiteral("所有用户"), Pic_);
    Fr1->setObjectName(QStringLiteral("Fr1"));
    LV = new UserManageList(this, Fr1);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setViewMode(QListView::IconMode);
    LV->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    PicButtom = new QWidget(Fr1);
    PicButtom->setObjectName(QStringLiteral("PicButtom"));
    setBackColor(PicButtom, QColor(0xE0, 0xE0, 0xE0));
    PicButtom->resize(tw(kManageBarMargin), tw(kManageBarHeight));

    auto *model = new QvButton(PicButtom); // the hidden element 0 the others are made like
    model->setObjectName(QStringLiteral("QvBut_Option_0"));
    model->setCaption(QString());
    model->resize(tw(kManageButtonWidth), tw(kManageButtonHeight));
    model->hide();
    // Stays at index 0 for good: buildBar takes its size from first(), and layoutBar skips it with
    // mid(1).
    QvBut_Option << model;
    layoutControls();
}

// Defined here because the header only forward-declares SysButtons, and destroying the unique_ptr
// needs the complete type.
Frm_UserManage::~Frm_UserManage() = default;

void Frm_UserManage::setVisible(bool visible)
{
    // Permission is asked only on the change from hidden to shown. A refusal returns before the
    // base call, so the window stays hidden; hiding is never refused.
    if (visible && !isVisible()) {
        if (!RightsGuard::MayOpenUserAdmin())
            return;
        if (!m_loaded) {
            m_loaded = true;
            fillList();
            buildBar();
        }
    }
    QWidget::setVisible(visible);
}

void Frm_UserManage::fillList()
{
    // Cleared before the query, so a null recordset leaves an empty list, and each refill drops
    // the selection.
    LV->clear();
    const ado::RecordsetPtr rs = CUser_cls::GetUserList();
    if (!rs)
        return;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name =
            PublicFunction_Bas::NzValue(rs->Field(QStringLiteral("UserName")).Value(), QString()).toString();
        auto *item = new QListWidgetItem(ImageSmallIco.Icon(kManageUserPicture), name, LV);
        // An empty name gives the bare key "N", which RunCommand treats as no account chosen.
        item->setData(Qt::UserRole, QStringLiteral("N") + name);
        // List items are not editable by default; without this flag the list's edit triggers would
        // open no editor.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

// Searches the stored keys, not the labels, and ignores case: "admin" finds an account listed as
// "Admin". The first match wins.
QListWidgetItem *Frm_UserManage::Item(const QString &name) const
{
    const QString key = QStringLiteral("N") + name;
    for (int i = 0; i < LV->count(); ++i) {
        if (LV->item(i)->data(Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return LV->item(i);
    }
    return nullptr;
}

// Must run only once, since QvBut_Option is appended to and not cleared: a second call would add a
// second set of buttons.
void Frm_UserManage::buildBar()
{
    m_commands = std::make_unique<SysButtons>();
    const SysButtons::Ptr group = m_commands->Add(QStringLiteral("DBOption"), QStringLiteral("记录操作"),
                                                  SysButton::MainMenu, QString(), 0, 0);
    struct ManageCommand
    {
        const char *key;
        const char *caption;
        int id;
        const char *picture;
    };
    for (const ManageCommand &c : {ManageCommand{"RequeryRecords", "刷新", CommandRefresh, "8"},
                                   ManageCommand{"UpDataRecord", "修改", CommandModify, "6"},
                                   ManageCommand{"AddRecord", "增加", CommandAdd, "5"},
                                   ManageCommand{"DelRecord", "删除", CommandDelete, "7"}})
        group->SysButtons_().Add(QLatin1String(c.key), QString::fromUtf8(c.caption), SysButton::FunctionItem,
                                 QLatin1String(c.picture), c.id, 0);

    const QvButton *model = QvBut_Option.first();
    for (const SysButtons::Ptr &node : *m_commands) {
        if (node->bType != SysButton::MainMenu)
            continue;
        for (const SysButtons::Ptr &child : node->SysButtons_()) {
            auto *button = new QvButton(PicButtom);
            button->setObjectName(QStringLiteral("QvBut_Option_%1").arg(QvBut_Option.size()));
            button->resize(model->size());
            bool numeric = false;
            // The picture is held as text, such as "8"; text that is no number leaves the button
            // without a picture.
            const int number = child->bPic.toInt(&numeric);
            if (numeric)
                button->setPictureNormal(ImageSmallIco.Icon(number).pixmap(16, 16));
            button->setCaption(child->bCaption);
            const QString tag = QString::number(child->Action_Fun());
            button->setProperty("Tag", tag);
            connect(button, &QvButton::Click, this, [this, tag] { RunCommand(tag); });
            button->show();
            QvBut_Option << button;
        }
    }
    layoutBar();
}

// In twips, before rounding to pixels, four buttons 1000 wide start at 10, 1020, 2030 and 3040;
// the last ends at 4040 and the bar becomes 4070 wide.
void Frm_UserManage::layoutBar()
{
    int right = 0;
    bool first = true;
    for (QvButton *button : std::as_const(QvBut_Option).mid(1)) {
        button->move(first ? tw(kManageButtonGap) : right + tw(kManageButtonGap), tw(30));
        // QRect::right() is the last pixel inside the rectangle, hence the added 1 to reach the
        // edge.
        right = button->geometry().right() + 1;
        first = false;
    }
    PicButtom->resize(first ? tw(kManageBarMargin) : right + tw(kManageBarMargin), tw(kManageBarHeight));
    // The bar is placed by its right edge, so a new width means a new position.
    layoutControls();
}

void Frm_UserManage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// Works from the outside in, as each size derives from its container's. A window 9000 twips wide
// gives Pic_ 8950, Fr1 8900 and the list 8700; a bar 4070 wide then starts at 8900 - 100 - 4070 =
// 4730.
void Frm_UserManage::layoutControls()
{
    // Sizes that go below nothing are left as they are.
    const auto inset = [](QWidget *inner, const QWidget *outer) {
        const int width = outer->width() - tw(50);
        const int height = outer->height() - tw(50);
        if (width > 0 && height > 0)
            inner->setGeometry(tw(20), tw(20), width, height);
    };
    inset(Pic_, this);
    inset(Fr1, Pic_);
    const int listWidth = Fr1->width() - tw(200);
    const int listHeight = Fr1->height() - tw(800);
    if (listWidth > 0 && listHeight > 0)
        LV->setGeometry(tw(100), tw(300), listWidth, listHeight);
    PicButtom->move(Fr1->width() - tw(100) - PicButtom->width(), Fr1->height() - tw(100) - PicButtom->height());
}

void Frm_UserManage::RunCommand(const QString &tag)
{
    bool numeric = false;
    const int id = tag.toInt(&numeric);
    if (!numeric)
        return;
    // The account of the chosen item's key: a label the person edited names no account.
    const QListWidgetItem *selected = LV->currentItem() && LV->currentItem()->isSelected() ? LV->currentItem() : nullptr;
    // An item can remain current after being deselected, so it counts only while selected too.
    // mid(1) strips the "N" from the key.
    const QString name = selected ? selected->data(Qt::UserRole).toString().mid(1) : QString();
    switch (id) {
    case CommandRefresh:
        fillList();
        break;
    case CommandModify:
        // Without a selection this command does nothing, whereas delete asks for a choice.
        if (!name.isEmpty())
            accountwindows::showAccountWindow(2, name, this);
        break;
    case CommandAdd:
        accountwindows::showAccountWindow(1, QString(), this);
        // Refilled whatever came of the account window, as its outcome is not looked at here.
        fillList();
        break;
    case CommandDelete:
        if (name.isEmpty())
            accountwindows::askForChoice(QStringLiteral("删除"));
        else if (accountwindows::deleteAccount(name))
            fillList();
        break;
    default:
        break;
    }
}

// Called by the list once a label editor has opened. The switch to list mode lasts, as nothing
// here returns to icon mode.
void Frm_UserManage::BeforeLabelEdit()
{
    // Keys and texts are appended together and only once, so the same index in both lists means
    // the same column.
    if (!ColumnKeys.contains(QStringLiteral("Tname"))) {
        ColumnKeys << QStringLiteral("Tname");
        ColumnTexts << QStringLiteral("名称");
    }
    LV->setViewMode(QListView::ListMode); // small icons
    LV->setIconSize(QSize(16, 16));
}
