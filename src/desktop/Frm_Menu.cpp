/*
 * Runs the dialog in which the main menus are listed, edited, added and deleted. Choosing a menu
 * in the left tree copies its data into the fields and takes a snapshot of them; a later
 * difference from that snapshot is what counts as unsaved work. Saving copies the fields back into
 * the shared menu list and writes that list to the database, and the bar's buttons reach these
 * actions through a number kept on each button. Closing settles unsaved work first and then
 * rebuilds the start page if the menus changed.
 */
#include "desktop/Frm_Menu.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/Pictures.h"
#include "db/SQLAction_Cls.h"
#include "desktop/MenuEditPictures.h"
#include "desktop/MenuFunctionTree.h"
#include "rights/RightsGuard.h"
#include "widgets/CommonDialogs.h"
#include "widgets/KeyedTree.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/StartPages.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <exception>
#include <functional>

namespace {

const QString kMenuFormPosition = QStringLiteral("[in Edit MEnu Form]");
const QString kMenuButtonPosition = QStringLiteral("in[ Menu Edit Button ]");
const QString kMenuPicturePosition = QStringLiteral("QvBut_Input_Click");
const QString kMenuDuplicateName = QStringLiteral("重复的名称，请重新输入");
// The command that opens this window: its right is the right to change the main menus.
constexpr qint32 kMenuEditCommand = 103;
// The largest picture file taken, in bytes.
constexpr qint64 kMenuPictureLimit = 1485759;

// These numbers travel through the button model and each button's "Tag" property as text and come
// back in QvBut_Option_Click, so both ends must use the same values.
enum MenuEditAction { RefreshMenus = 53, SaveMenu = 51, AddNewMenu = 50, DeleteMenu = 52 };

template <typename W>
W *menuEditPlaced(W *widget, const char *name, int left, int top, int width, int height)
{
    // Places and sizes are given in twips and converted here. The widget is returned so that
    // creating, naming and placing it fit in one expression.
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// A field's label: right-aligned on the frame's white, left of its control.
QLabel *menuEditFieldLabel(QWidget *frame, const QString &text, int left, int top, int width)
{
    auto *label = new QLabel(text, frame);
    label->setGeometry(tw(left), tw(top), tw(width), tw(255));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The look of the bar's buttons, the template's and every button made from it.
void styleMenuEditButton(QvButton *button)
{
    button->setButtonType(QvFormControl::ButtonTypes(9));
    button->setColorScheme(QvFormControl::ColorTypes(1));
    button->setBackColor(0x00E0E0E0);
    button->setBackOver(0x00E0E0E0);
    button->setForeColor(0);
    button->setMaskColor(0x00C0C0C0);
    button->setUseMaskColor(true);
    button->setPicturePosition(QvFormControl::PicPositions(0));
    button->setShowFocusRect(true);
    button->setFontProperty(designFont(QStringLiteral("宋体"), 9, true));
}

// Runs a handler of the window, logging a trapped or other error at the position.
void menuEditGuarded(const QString &position, int errType, const std::function<void()> &work)
{
    // A TrappedError is logged as it is. Another standard exception is wrapped as run-time error 5
    // with its own text, and anything not derived from std::exception passes through. After an
    // error the rest of `work` is skipped, but the caller goes on.
    try {
        work();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, position, errType);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())), position, errType);
    }
}

} // namespace

Frm_Menu::Frm_Menu(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frm_Menu"));
    setWindowTitle(QStringLiteral("功能布局"));
    setModal(true);
    setFixedSize(tw(8310), tw(6390));
    setBackColor(this, vb::colorFromVb(0x80000005));

    Picture1 = MenuFunctionTree::AddTitleBand(this, -60, 13.5, Label8, Label7);

    TrV = menuEditPlaced(new QTreeWidget(this), "TrV", 0, 600, 2175, 6390 - 800);
    TrV->setHeaderHidden(true);
    TrV->setIconSize(QSize(16, 16));
    // Only the root has children, and it never stays collapsed: a double click must not fold it
    // after the handler has opened it.
    TrV->setExpandsOnDoubleClick(false);
    // The KeyedTree works on TrV, so the widget has to exist first; FillMenuTree and the lookups
    // by key go through this wrapper.
    m_menuNodes = std::make_unique<KeyedTree>(TrV);
    connect(TrV, &QTreeWidget::itemClicked, this, [this] { TrV_Click(); });
    connect(TrV, &QTreeWidget::itemDoubleClicked, this, [this] { TrV_DblClick(); });

    buildFrame();

    PicButtom = menuEditPlaced(new QWidget(this), "PicButtom", 2850, 0, 510, 330);
    setBackColor(PicButtom, vb::colorFromVb(0x00E0E0E0));
    PicButtom->hide();
    // Button 0 is a hidden template: new buttons copy its geometry, and the layout and click code
    // start at 1. It must therefore be the first entry of QvBut_Option.
    QvButton *model = menuEditPlaced(new QvButton(PicButtom), "QvBut_Option_0", 0, 0, 900, 300);
    styleMenuEditButton(model);
    model->setCaption(QString());
    model->hide();
    QvBut_Option << model;

    // Loading comes last, because it uses the frame and both keyed trees made above.
    Form_Load();
}

// Defined here, where the types held by the unique_ptr members are complete.
Frm_Menu::~Frm_Menu() = default;

void Frm_Menu::buildFrame()
{
    Fr1 = menuEditPlaced(new QGroupBox(QStringLiteral("功 能 属 性"), this), "Fr1", 2220, 540, 6075, 5595);
    Fr1->setFont(designFont(QStringLiteral("MS Sans Serif"), 9.75));
    setBackColor(Fr1, Qt::white);

    QLabel *nameLabel = menuEditFieldLabel(Fr1, QStringLiteral("名称:"), 120, 360, 1035);
    nameLabel->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    QPalette red = nameLabel->palette();
    red.setColor(QPalette::WindowText, vb::colorFromVb(0x00000080));
    nameLabel->setPalette(red);
    Txt_Name = menuEditPlaced(new QLineEdit(Fr1), "Txt_Name", 1260, 300, 4395, 315);

    menuEditFieldLabel(Fr1, QStringLiteral("图片:"), 120, 1080, 1035);
    Pic_Menu = menuEditPlaced(new QLabel(Fr1), "Pic_Menu", 1260, 1020, 555, 495);
    Pic_Menu->setScaledContents(true);
    Pic_Menu->setFrameShape(QFrame::Box);
    Pic_Menu->setLineWidth(1);
    // A QLabel has no click signal, so the release of the mouse is caught in eventFilter.
    Pic_Menu->installEventFilter(this);

    menuEditFieldLabel(Fr1, QStringLiteral("排序:"), 3540, 1140, 615);
    Txt_Sort = menuEditPlaced(new QLineEdit(Fr1), "Txt_Sort", 4260, 1080, 735, 315);

    menuEditFieldLabel(Fr1, QStringLiteral("说明:"), 120, 1620, 1035);
    Txt_Exp = menuEditPlaced(new QPlainTextEdit(QStringLiteral("说明"), Fr1), "Txt_Exp", 1260, 1620, 4455, 555);

    menuEditFieldLabel(Fr1, QStringLiteral("功能:"), 180, 2220, 1035);
    TrVFun = menuEditPlaced(new QTreeWidget(Fr1), "TrVFun", 1260, 2220, 4515, 2835);
    TrVFun->setHeaderHidden(true);
    TrVFun->setRootIsDecorated(false);
    TrVFun->setIconSize(QSize(16, 16));
    m_functionNodes = std::make_unique<KeyedTree>(TrVFun);
}

void Frm_Menu::Form_Load()
{
    // Nothing to edit until a menu is chosen.
    Fr1->setEnabled(false);
    Fr1->setToolTip(QStringLiteral("请点击左边的列表 ."));
    // Both fills share one guard: if the menus cannot be listed, the functions are not read
    // either. The window still opens, with its frame disabled.
    menuEditGuarded(kMenuFormPosition, 1, [this] {
        FillMenuTree();
        FillFunctionTree();
    });
}

void Frm_Menu::FillMenuTree()
{
    Menus_Cls &menus = ProgramMenus();
    // Clearing destroys the old nodes, so no node pointer may be kept across this call. The
    // selection goes with them, while m_shownKey stays; hasUnsavedWork therefore checks that its
    // node still exists.
    m_menuNodes->Clear();
    QTreeWidgetItem *root = m_menuNodes->AddTop(RootKey, SysInfo ? SysInfo->sSysName : QString(), QString(),
                                                 MenuEditPictures::picture(1));
    // The key is "S" plus the menu's name, and the text is its caption. menuOfNode and
    // StoreMenuFields depend on this form of the key.
    for (const Menus_Cls::Ptr &menu : menus)
        m_menuNodes->Add(root, KeyedTree::Place::LastChild, QStringLiteral("S") + menu->Name_Str, menu->ViewName_str,
                         QString(), MenuEditPictures::picture(2));
    KeyedTree::SetExpanded(root, true);
}

void Frm_Menu::FillFunctionTree()
{
    if (!gSQLAction)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr rs =
        gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysDBSelect order by  SType "), true);
    // The query helper has told its own error; the window's load error follows.
    if (!rs)
        throw TrappedError::objectNotSet();
    using PublicFunction_Bas::NzValue;
    // Null fields are replaced before conversion, so a row without a type counts as type 0. The
    // query sorts by type, so functions of one type arrive together.
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint32 kind = vb::CLng(NzValue(rs->Field(QStringLiteral("SType")).Value(), 0));
        const QString number = NzValue(rs->Field(QStringLiteral("Sel_XH")).Value()).toString();
        const QString name = NzValue(rs->Field(QStringLiteral("SName")).Value()).toString();
        MenuFunctionTree::AddFunction(*m_functionNodes, number, name, kind);
    }
}

void Frm_Menu::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The same 800 twips as in the constructor, so the tree keeps its distance from the lower
    // edge.
    TrV->resize(TrV->width(), height() - tw(800));
}

void Frm_Menu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    // Off a window system the activation may never come; showing counts as the first one.
    Form_Activate();
}

bool Frm_Menu::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

void Frm_Menu::Form_Activate()
{
    // Once per opening: a closed window is not made up again.
    if (!m_buttonModel && isVisible())
        BuildOptionBar();
}

void Frm_Menu::BuildOptionBar()
{
    // The bar is first described as a small tree, one group with its function items, and the loop
    // below turns the items into real buttons. The picture travels as text and is set when that
    // text is a number.
    m_buttonModel = std::make_unique<SysButtons>();
    SysButtons &group = m_buttonModel
                            ->Add(QStringLiteral("DBOption"), QStringLiteral("记录操作"), SysButton::MainMenu, QString(),
                                  0, 0)
                            ->SysButtons_();
    group.Add(QStringLiteral("RequeryRecords"), QStringLiteral("刷新"), SysButton::FunctionItem, QStringLiteral("4"),
              RefreshMenus, 0);
    group.Add(QStringLiteral("UpDataRecord"), QStringLiteral("保存"), SysButton::FunctionItem, QStringLiteral("5"),
              SaveMenu, 0);
    group.Add(QStringLiteral("AddRecord"), QStringLiteral("增加"), SysButton::FunctionItem, QStringLiteral("3"),
              AddNewMenu, 0);
    group.Add(QStringLiteral("DelRecord"), QStringLiteral("删除"), SysButton::FunctionItem, QStringLiteral("6"),
              DeleteMenu, 0);

    for (const SysButtons::Ptr &node : *m_buttonModel) {
        if (node->bType != SysButton::MainMenu || node->bName != QLatin1String("DBOption") || !node->hasChildren())
            continue;
        for (const SysButtons::Ptr &child : node->SysButtons_()) {
            QvButton *button = newOptionButton();
            bool numeric = false;
            const int picture = child->bPic.toInt(&numeric);
            if (numeric)
                button->setPictureNormal(MenuEditPictures::picture(picture).pixmap(16, 16));
            button->setToolTip(child->bCaption);
            button->setCaption(child->bCaption);
            // The click handler reads the action back from here, so the button needs no knowledge
            // of the model.
            button->setProperty("Tag", QString::number(child->Action_Fun()));
            button->show();
        }
    }
    PicButtom->show();
    PlaceOptionBar();
    LayOutOptionButtons();
}

QvButton *Frm_Menu::newOptionButton()
{
    // Taken before the button is appended, so it equals the button's position in the list. The
    // click handler captures this number, so buttons must not be removed or reordered while the
    // window lives.
    const int index = int(QvBut_Option.size());
    const QvButton *model = QvBut_Option.first();
    auto *button = new QvButton(PicButtom);
    button->setObjectName(QStringLiteral("QvBut_Option_%1").arg(index));
    button->setGeometry(model->geometry());
    styleMenuEditButton(button);
    connect(button, &QvButton::Click, this, [this, index] { QvBut_Option_Click(index); });
    QvBut_Option << button;
    return button;
}

void Frm_Menu::PlaceOptionBar()
{
    // The bar overlaps the lower part of Fr1. With a form 6390 twips high it starts at about 5590
    // + 20 = 5610, just under the function tree, which ends at 5595; raising it keeps the frame
    // from covering it.
    PicButtom->raise();
    PicButtom->move(tw(2850), TrV->height() + tw(20));
    LayOutOptionButtons();
}

void Frm_Menu::LayOutOptionButtons()
{
    // Counted in twips and converted at each move, so rounding to pixels does not add up in the
    // gaps. Four buttons measuring 900 twips start at 10, 920, 1830 and 2740; x ends at 3650 and
    // the bar is made 4150 wide.
    int x = 10;
    for (int i = 1; i < QvBut_Option.size(); ++i) {
        QvButton *button = QvBut_Option.at(i);
        button->move(tw(x), button->y());
        x = x + twipsOf(button->width()) + 10;
    }
    PicButtom->resize(tw(x + 500), PicButtom->height());
}

QTreeWidgetItem *Frm_Menu::selectedMenuNode() const
{
    const QList<QTreeWidgetItem *> selected = TrV->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

Menus_Cls::Ptr Frm_Menu::menuOfNode(const QTreeWidgetItem *node) const
{
    // By the full key: a name that itself begins with "MEN" would otherwise be taken for one.
    return ProgramMenus().Item(QStringLiteral("MEN") + KeyedTree::Key(node).mid(1));
}

void Frm_Menu::TrV_Click()
{
    // The menu shown until now is settled before another is shown; 取消 keeps it chosen.
    if (hasUnsavedWork()) {
        // The tree has already moved its selection when this runs. The earlier node is chosen
        // again because saveSelectedMenu saves the selected node. `clicked` is used afterwards, so
        // the saving done in between must not refill the tree; saveSelectedMenu changes the node's
        // key and text but keeps the nodes.
        QTreeWidgetItem *clicked = selectedMenuNode();
        const QSignalBlocker quiet(TrV);
        TrV->setCurrentItem(m_menuNodes->Find(m_shownKey));
        if (!UnsavedChanges::settle(*this))
            return;
        TrV->setCurrentItem(clicked);
    }
    menuEditGuarded(kMenuFormPosition, 1, [this] {
        QTreeWidgetItem *node = selectedMenuNode();
        // A click on the root leaves the fields and the snapshot of the last menu as they are.
        if (node && KeyedTree::Key(node) != RootKey) {
            ShowMenuFields(*menuOfNode(node));
            Fr1->setEnabled(true);
            m_shownKey = KeyedTree::Key(node);
            // Taken from the controls after they are filled, not from the menu, so that a value
            // the controls show differently does not count as an edit.
            m_shownFields = shownFields();
        }
    });
    TrV_DblClick();
}

void Frm_Menu::TrV_DblClick()
{
    // The root never stays collapsed.
    if (QTreeWidgetItem *root = m_menuNodes->Find(RootKey))
        KeyedTree::SetExpanded(root, true);
}

void Frm_Menu::ShowMenuFields(const MenuSub_Cls &menu)
{
    Txt_Name->setText(menu.ViewName_str);
    // The label still holds the previous menu's picture, so it has to be emptied when this menu
    // has none.
    if (menu.MenuPic.isNull())
        Pic_Menu->clear();
    else
        Pic_Menu->setPixmap(menu.MenuPic);
    Txt_Sort->setText(QString::number(menu.Pos));
    Txt_Exp->setPlainText(menu.EXPStr);
    MenuFunctionTree::ApplyList(TrVFun, menu.Tag);
}

void Frm_Menu::StoreMenuFields(const Menus_Cls::Ptr &menu)
{
    const QString name = Txt_Name->text().trimmed();
    const QString oldName = menu->Name_Str;
    const QString oldCaption = menu->ViewName_str;
    // One field feeds both the name and the caption. The list is filed by the name, so Refile runs
    // after the change; if it throws, both old values are put back and the other fields have not
    // been touched yet.
    menu->ViewName_str = name;
    menu->Name_Str = name;
    if (name != oldName) {
        // The list and the node follow the new name, so the menu stays reachable through both.
        try {
            ProgramMenus().Refile(menu);
        } catch (...) {
            menu->Name_Str = oldName;
            menu->ViewName_str = oldCaption;
            throw;
        }
        if (QTreeWidgetItem *node = m_menuNodes->Find(QStringLiteral("S") + oldName))
            m_menuNodes->ReKey(node, QStringLiteral("S") + name);
    }
    menu->EXPStr = Txt_Exp->toPlainText().trimmed();
    const QPixmap shown = Pic_Menu->pixmap();
    // An empty picture label leaves the menu's picture as it was, so saving cannot remove a
    // picture.
    if (!shown.isNull())
        menu->MenuPic = shown;
    const QString sort = Txt_Sort->text().trimmed();
    // Text that is not a number gives position 0.
    menu->Pos = vb::IsNumeric(sort) ? vb::CInt(sort) : 0;
    menu->Tag = MenuFunctionTree::TickedList(TrVFun);
    // A menu not yet written stays New even when edited; Changed would hide that it has still to
    // be added.
    if (menu->State != MenuSub_Cls::New)
        menu->State = MenuSub_Cls::Changed;
}

void Frm_Menu::QvBut_Option_Click(int index)
{
    // Index 0 is the template and no action belongs to it.
    if (index < 1 || index >= QvBut_Option.size())
        return;
    const int action = QvBut_Option.at(index)->property("Tag").toString().toInt();
    menuEditGuarded(kMenuButtonPosition, 2, [this, action] {
        // Refreshing changes no menu and so runs before the rights check.
        if (action == RefreshMenus) {
            FillMenuTree();
            return;
        }
        if (action != SaveMenu && action != AddNewMenu && action != DeleteMenu)
            return;
        // Only those who may open the editor change the menus, however the click came.
        if (!RightsGuard::MayRun(kMenuEditCommand))
            return;
        if (action == SaveMenu)
            saveSelectedMenu();
        else if (action == AddNewMenu)
            addMenuAsked();
        else
            DeleteSelectedMenu();
    });
}

bool Frm_Menu::nameTakenByAnother(const Menus_Cls::Ptr &menu, const QString &name) const
{
    for (const Menus_Cls::Ptr &other : ProgramMenus()) {
        // The menu itself is skipped by comparing pointers, so saving without a new name is
        // allowed. Case is ignored: "Sales" and "sales" count as one name.
        if (other != menu && other->Name_Str.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Frm_Menu::saveSelectedMenu()
{
    QTreeWidgetItem *node = selectedMenuNode();
    if (!node || KeyedTree::Key(node) == RootKey)
        return;
    const Menus_Cls::Ptr menu = menuOfNode(node);
    // Two menus of one name cannot both be read back: the second would vanish.
    if (nameTakenByAnother(menu, Txt_Name->text().trimmed())) {
        MessageHandler::current().showTip(kMenuDuplicateName, 2, QString());
        return;
    }
    StoreMenuFields(menu);
    // When the write fails the old snapshot stays, so the fields still count as unsaved if they
    // differ from it.
    if (!ProgramMenus().WriteToDB())
        return;
    node->setText(0, menu->ViewName_str);
    m_changed = true;
    // The key is read again because StoreMenuFields may have given the node a new one; with the
    // old key, hasUnsavedWork would no longer find the shown menu.
    m_shownKey = KeyedTree::Key(node);
    m_shownFields = shownFields();
}

QString Frm_Menu::shownFields() const
{
    // The separator is a control character that is not typed in normal use, so text moved from one
    // field to the next still gives a different result. The picture is compared by its cache key,
    // not its pixels: picking the same file again counts as a change.
    return QStringList{Txt_Name->text(), Txt_Sort->text(), Txt_Exp->toPlainText(),
                       MenuFunctionTree::TickedList(TrVFun), QString::number(Pic_Menu->pixmap().cacheKey())}
        .join(QChar(0x1f));
}

bool Frm_Menu::hasUnsavedWork()
{
    // Someone who may not change the menus has nothing to save.
    return !m_shownKey.isEmpty() && m_menuNodes->Find(m_shownKey) && shownFields() != m_shownFields
           && RightsGuard::Permits(gCurrUser, kMenuEditCommand);
}

bool Frm_Menu::saveUnsavedWork()
{
    saveSelectedMenu();
    // saveSelectedMenu returns no result, so success is read from the snapshot, which it renews
    // after a successful write.
    return !hasUnsavedWork();
}

void Frm_Menu::dropUnsavedWork()
{
    // The fields keep their contents; taking them as the new snapshot is enough for them to count
    // as settled.
    m_shownFields = shownFields();
}

bool Frm_Menu::MenuTitleExists(const QString &title) const
{
    // Goes through the whole tree, root included, so a title equal to the root's text is refused
    // as well. Unlike nameTakenByAnother, this comparison respects case.
    for (QTreeWidgetItemIterator it(TrV); *it; ++it) {
        if ((*it)->text(0) == title)
            return true;
    }
    return false;
}

void Frm_Menu::addMenuAsked()
{
    const QString title =
        PublicFunction_Bas::InputText(QStringLiteral("   输入提示的菜单标题,建议不要使用过多的字符"),
                                      QStringLiteral(" [输入标题]"), QStringLiteral("请输入功能标题"))
            .trimmed();
    // A title of blanks is empty after trimming and ends the request without a message.
    if (title.isEmpty())
        return;
    if (MenuTitleExists(title)) {
        MessageHandler::current().showTip(kMenuDuplicateName, 2, QString());
        return;
    }
    AddMenu(title);
}

void Frm_Menu::AddMenu(const QString &title)
{
    auto menu = std::make_shared<MenuSub_Cls>();
    menu->State = MenuSub_Cls::New;
    menu->Name_Str = title;
    menu->ViewName_str = title;
    // The menu joins the list before its node is chosen, because TrV_Click looks it up there.
    // Nothing is written to the database here; the menu stays New until a write.
    ProgramMenus().AddItem(menu);
    QTreeWidgetItem *root = m_menuNodes->Find(RootKey);
    QTreeWidgetItem *node = m_menuNodes->Add(root, KeyedTree::Place::LastChild, QStringLiteral("S") + title, title,
                                             QString(), MenuEditPictures::picture(2));
    if (!node)
        return;
    TrV->setCurrentItem(node);
    TrV->scrollToItem(node);
    // Called directly, since choosing a node in code sends no itemClicked. Unsaved edits of the
    // previous menu are settled in there; if that is refused, the new node stays in the tree but
    // the previous menu remains chosen.
    TrV_Click();
}

void Frm_Menu::DeleteSelectedMenu()
{
    QTreeWidgetItem *node = selectedMenuNode();
    if (node && KeyedTree::Key(node) != RootKey) {
        // The menu is just marked; the deletion is carried out by WriteToDB, which works through
        // the list.
        menuOfNode(node)->State = MenuSub_Cls::ToDelete;
        ProgramMenus().WriteToDB();
    }
    // The refill destroys `node`, so it must not be used after this line.
    FillMenuTree();
    m_changed = true;
}

bool Frm_Menu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Pic_Menu && event->type() == QEvent::MouseButtonRelease)
        Pic_Menu_Click();
    // The event is passed on, so the label still handles it as usual.
    return QDialog::eventFilter(watched, event);
}

void Frm_Menu::Pic_Menu_Click()
{
    CommonDialogs::OpenFileRequest request;
    request.owner = this;
    request.filters = {QStringLiteral("Pictures (*.JPEG *.JPG *.JPE *.bmp *.ico *.gif)")};
    request.filterIndex = 1;
    const CommonDialogs::FileChoice choice = CommonDialogs::chooseOpenFile(request);
    if (choice.cancelled())
        return;
    menuEditGuarded(kMenuPicturePosition, 1, [this, &choice] {
        // The size is checked before reading, so an oversized file is not loaded into memory. A
        // missing file has size 0 and passes; opening it then fails and ends in the invalid
        // picture error below.
        if (QFileInfo(choice.fileName).size() > kMenuPictureLimit) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("文件不能大于1M!"), PublicFunction_Bas::MsgInformation,
                                        SysInfo ? SysInfo->sSysName : QString());
            return;
        }
        QFile file(choice.fileName);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const QImage picture = bytes.isEmpty() ? QImage() : PublicFunction_Bas::LoadPictureFromBytes(bytes);
        if (picture.isNull())
            throw TrappedError::runtime(481, QStringLiteral("Invalid picture"));
        // The picture goes to the label alone. It reaches the menu when StoreMenuFields runs, and
        // until then it counts as unsaved work through its cache key.
        Pic_Menu->setPixmap(QPixmap::fromImage(picture));
    });
}

void Frm_Menu::done(int result)
{
    // Asked first: a refusal keeps the window open with everything in place. A save made during
    // this question sets m_changed, so the test below must come after it.
    if (!UnsavedChanges::mayEndDialog(*this, *this, result))
        return;
    // Unload: the start area shows the saved menus again, when some were saved or deleted.
    if (m_changed)
        RebuildStartPageMainMenus();
    m_changed = false;
    // Released before the base class hides the window; Form_Activate also needs a visible window,
    // so an activation that arrives after hiding builds no new bar.
    m_buttonModel.reset();
    QDialog::done(result);
}
