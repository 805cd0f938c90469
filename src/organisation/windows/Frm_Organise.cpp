/*
 * Runs the window that shows the organisation chart on a sheet above a rights panel with a tree of
 * roles and chart nodes, and saves what was edited there. The first show checks the right; load
 * then binds the shared OrganiseState to this window's sheet and tree, reads the company if the
 * state holds none, and draws it. Chart nodes and tree entries share the record's key, through
 * which the state opens and closes entries. Apply handles each changed flag of the state
 * separately, and closing settles unsaved work first. The state outlives the window, so the
 * destructor detaches it.
 */
#include "organisation/windows/Frm_Organise.h"

#include "organisation/windows/OrgChartImages.h"
#include "organisation/windows/OrganiseRedrawHold.h"
#include "organisation/windows/OrganiseRightsGuard.h"
#include "organisation/windows/OrganiseState.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "rights/CUser_cls.h"
#include "rights/CheckBoxArray.h"
#include "rights/RightsGuard.h"
#include "rights/Role_Cls.h"
#include "widgets/KeyedTree.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

const QString kOrganisePosition = QStringLiteral("in [Frm_Organise]");
// The least size, in twips, that holds the rights panel's controls side by side and a part of the
// chart above it.
constexpr int kOrganiseLeastWidth = 12300;
// At this height the chart gets 9000 - 100 - 5000 = 3900 twips and the panel 4500.
constexpr int kOrganiseLeastHeight = 9000;

// Runs one step of the layout or the first display; a step that fails is skipped.
void organiseStep(const std::function<void()> &step)
{
    // Only TrappedError is swallowed, and without a log entry; any other exception passes through.
    try {
        step();
    } catch (const TrappedError &) {
    }
}

// Runs one piece of loading, apply or closing; a failure is logged and shown, and the window goes on.
bool organiseLogged(const std::function<void()> &piece)
{
    // True means that the piece ended without an error, not that it did anything: a piece that
    // returns early counts as well. Apply therefore keeps a separate flag for whether something
    // was written.
    try {
        piece();
        return true;
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, kOrganisePosition, 1);
    }
    return false;
}

QComboBox *organiseCombo(QWidget *parent, const char *name, const QString &text, int widthTwips)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // A choice starts the work; typed text would start nothing, so the boxes take none.
    box->setEditable(false);
    // Qt shows this text while no entry is current, so it takes up no index in the list.
    box->setPlaceholderText(text);
    box->resize(tw(widthTwips), box->sizeHint().height());
    return box;
}

QvButton *organiseButton(QWidget *parent, const char *name, const QString &caption, int w, int h)
{
    auto *button = new QvButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCaption(caption);
    button->resize(tw(w), tw(h));
    return button;
}

// The first drawing of the chart, before the window shows: the view takes the sheet once the chart
// stands, as a whole, rather than following every column the chart adds.
class OrganiseSheetDetached
{
public:
    OrganiseSheetDetached(spread::SheetView &view, spread::SheetModel &sheet) : m_view(view), m_sheet(sheet)
    {
        m_view.setSheet(nullptr);
    }
    // This runs during an exception too, so a drawing that breaks off still leaves the view with
    // its sheet.
    ~OrganiseSheetDetached() { m_view.setSheet(&m_sheet); }
    // A copy would attach the sheet a second time, possibly before the drawing is done.
    OrganiseSheetDetached(const OrganiseSheetDetached &) = delete;
    OrganiseSheetDetached &operator=(const OrganiseSheetDetached &) = delete;

private:
    spread::SheetView &m_view;
    spread::SheetModel &m_sheet;
};

void organiseSaveNotice(const QString &text)
{
    MessageHandler::current().showNotice(text, 2, QStringLiteral("保存提示："), false, QString());
}

} // namespace

// The ordinary window works on the program-wide state; the other constructor takes any state,
// which must outlive the window because the destructor still uses it.
Frm_Organise::Frm_Organise(QWidget *parent) : Frm_Organise(OrganiseState::programState(), parent) {}

Frm_Organise::Frm_Organise(OrganiseState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("Frm_Organise"));
    // Closing deletes the window, so a caller must not use its pointer afterwards. No data is read
    // in the constructor; that waits for the first show.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("公司组织机构"));
    buildControls();
}

// Both links are cut only if they still lead to this window. Another window may have bound the
// state to itself since, and clearing its links would leave its chart without a sheet or tree.
Frm_Organise::~Frm_Organise()
{
    // The state outlives the window; nothing may point into this one's sheet or tree.
    if (m_state.TreeMirror == this)
        m_state.TreeMirror = nullptr;
    if (m_state.OrSpreadMets.OrSpread() == &m_sheet)
        m_state.OrSpreadMets.setOrSpread(nullptr);
}

void Frm_Organise::buildControls()
{
    fpSpread1 = new spread::SheetView(&m_sheet, this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    PicRightSet = new QWidget(this);
    PicRightSet->setObjectName(QStringLiteral("PicRightSet"));
    TVRightType = new QTreeWidget(PicRightSet);
    TVRightType->setObjectName(QStringLiteral("TVRightType"));
    TVRightType->setHeaderHidden(true);
    // Gives the tree widget access by key, which the chart needs to find the entry belonging to a
    // node.
    m_tree = std::make_unique<KeyedTree>(TVRightType);
    ComRefuse = organiseCombo(PicRightSet, "ComRefuse", QStringLiteral("权限类型1"), 1215);
    ComDataCon = organiseCombo(PicRightSet, "ComDataCon", QStringLiteral("权限类型2"), 1215);
    ComSort = organiseCombo(PicRightSet, "ComSort", QStringLiteral("分类选择"), 2835);
    ComTable = organiseCombo(PicRightSet, "ComTable", QStringLiteral("数据表"), 2475);
    CheRight = new CheckBoxArray(PicRightSet);
    CheRight->setObjectName(QStringLiteral("CheRight"));
    CheRight->setCaption(0, QStringLiteral("Check1"));
    CheRight->move(0, 0, 0, 2355, 315);
    // The array spans the panel so its boxes stand in panel twips; below the other controls, it
    // takes no click meant for them.
    CheRight->lower();
    QvButSave = organiseButton(PicRightSet, "QvButSave", QStringLiteral("应用"), 975, 375);
    QvButWhere = organiseButton(PicRightSet, "QvButWhere", QStringLiteral("条件设置"), 1095, 435);
    QvButSetRight = organiseButton(this, "QvButSetRight", QStringLiteral("权限设置"), 1575, 495);
    QvButSetRight->setFontBold(true);
    QvButSetRight->hide();
    // The bars keep their own strip: over the window itself they would take its layout.
    auto *barHost = new QWidget(this);
    barHost->setObjectName(QStringLiteral("CmdBarsORHost"));
    barHost->hide();
    CmdBarsOR = new xtp::CommandBars(barHost);
    CmdBarsOR->setObjectName(QStringLiteral("CmdBarsOR"));
    connect(QvButSave, &QvButton::Click, this, &Frm_Organise::Apply);
    connect(CmdBarsOR, &xtp::CommandBars::Execute, this, [this](int id, const QString &, const QString &) { PopupCommand(id); });
    TVRightType->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, while the popup handling is given global ones.
    connect(TVRightType, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        TreeMouseUp(Qt::RightButton, TVRightType->viewport()->mapToGlobal(pos));
    });
    connect(fpSpread1, &spread::SheetView::cellClicked, this, &Frm_Organise::ChartClick);
    connect(fpSpread1, &spread::SheetView::cellDoubleClicked, this, &Frm_Organise::ChartDoubleClick);
    connect(fpSpread1, &spread::SheetView::mouseMoved, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint &pos) { ChartMouseMove(pos); });
    // Only the release is mapped to global coordinates; the move handler above takes the position
    // as it comes from the view.
    connect(fpSpread1, &spread::SheetView::mouseReleased, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) {
                ChartMouseUp(button, fpSpread1->viewport()->mapToGlobal(pos));
            });
    connectRightsPanel();
}

// The first permitted show does the loading, and later shows only change visibility. After a
// refusal m_loaded stays false, so another attempt asks for the right again and hasUnsavedWork
// reports nothing.
void Frm_Organise::setVisible(bool visible)
{
    if (visible && !m_loaded) {
        if (!RightsGuard::MayOpenUserAdmin()) {
            // Refused: the window goes without having been shown.
            if (testAttribute(Qt::WA_DeleteOnClose))
                deleteLater();
            return;
        }
        // Set before placing and loading, so that a resize from here on reaches Relayout and a
        // nested show does not load twice.
        m_loaded = true;
        // A caller that has already given the window a size keeps it.
        if (isWindow() && !testAttribute(Qt::WA_Resized))
            placeOverOwner();
        // Loading comes before the base call, so the window appears with its chart already drawn.
        load();
    }
    QWidget::setVisible(visible);
}

void Frm_Organise::placeOverOwner()
{
    // Opened as a window of its own with no size given: it takes the area of its owner, as a child
    // shown maximised in the main window would, yet never less than the chart and the rights panel
    // need nor more than the screen, and stands centred over the owner.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // A hidden owner is no guide for size or position, so the primary screen is used instead.
    if (owner && !owner->isVisible())
        owner = nullptr;
    QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The frame the window system adds, as the owner has it.
    const QSize frame = owner ? owner->frameGeometry().size() - owner->size() : QSize(0, 0);
    // The order of the limits matters: least size, then owner, then screen, so the screen wins.
    // With a least size of 820 by 600 pixels, an owner of 1000 by 500 gives 1000 by 600, and a
    // screen with room for a width of 900 cuts that to 900 by 600.
    QSize size(tw(kOrganiseLeastWidth), tw(kOrganiseLeastHeight));
    if (owner)
        size = size.expandedTo(owner->size());
    // The frame is taken off the screen area because resize sets the size without it.
    if (area.isValid())
        size = size.boundedTo(area.size() - frame);
    resize(size);
    const QPoint centre = owner ? owner->frameGeometry().center() : area.center();
    // This rectangle includes the frame, as does the position that move takes for a top-level
    // window.
    QRect placed(QPoint(0, 0), size + frame);
    placed.moveCenter(centre);
    if (area.isValid()) {
        // Right and bottom are corrected first, left and top last, so if both cannot fit, the
        // title bar's left end stays on the screen.
        placed.moveRight(std::min(placed.right(), area.right()));
        placed.moveBottom(std::min(placed.bottom(), area.bottom()));
        placed.moveLeft(std::max(placed.left(), area.left()));
        placed.moveTop(std::max(placed.top(), area.top()));
    }
    move(placed.topLeft());
}

void Frm_Organise::setUp()
{
    OrganiseState &st = m_state;
    // A tree left in the state by an earlier window is kept; only missing parts are created.
    if (!st.OrRootBut)
        st.OrRootBut = std::make_shared<SysButton>();
    if (!st.OrRootBut->bVarObject)
        st.OrRootBut->bVarObject = std::make_shared<OrPartVare_Cls>();
    st.OrRootBut->SysButtons_();
    // This must come before any drawing, since the box routines raise an error without a sheet.
    st.OrSpreadMets.setOrSpread(&m_sheet);
    st.clearChanged();
    st.SpreadBackColor = fpSpread1->palette().color(QPalette::Base);
    st.LightColor = QColor(255, 255, 0);
    st.TreeLinked = false;
    // From here on the state's expand and collapse reach this window's tree.
    st.TreeMirror = this;
    m_sheet.setColHeadersShown(false);
    m_sheet.setRowHeadersShown(false);
    m_sheet.setMaxRows(19);
    m_sheet.setMaxCols(10);
    m_sheet.setGridShown(false);
    m_sheet.setColWidth(-1, 2);
    QApplication::restoreOverrideCursor();
    // The empty first word makes the company's word index 1 and the staff's index 4.
    st.OrTypeWords = {QString(), QStringLiteral("公司"), QStringLiteral("部门"), QStringLiteral("岗位"),
                      QStringLiteral("职员")};
}

// Places the controls from the window's current size, all in twips. Each step reads where earlier
// ones put their controls, so the order must stay. A step that fails leaves its control where it
// was, and the following steps work from that place.
void Frm_Organise::Relayout()
{
    const int width = twipsOf(this->width());
    const int height = twipsOf(this->height());
    // A negative size is raised as an error, which organiseStep turns into a skipped placement.
    auto place = [](QWidget *control, int left, int top, int w, int h) {
        if (w < 0 || h < 0)
            throw TrappedError::runtime(380, QStringLiteral("Invalid property value"));
        control->setGeometry(tw(left), tw(top), tw(w), tw(h));
    };
    auto move = [](QWidget *control, int left, int top) { control->move(tw(left), tw(top)); };
    auto left = [](QWidget *c) { return twipsOf(c->x()); };
    auto top = [](QWidget *c) { return twipsOf(c->y()); };
    auto wide = [](QWidget *c) { return twipsOf(c->width()); };
    auto high = [](QWidget *c) { return twipsOf(c->height()); };
    // In a window less than 5100 twips high or 300 wide the size turns negative, and the chart
    // keeps its previous place.
    organiseStep([&] { place(fpSpread1, 100, 100, width - 100 - 200, height - 100 - 5000); });
    organiseStep([&] {
        // With the chart placed, this comes to 4500 twips whatever the window's height, and the
        // panel starts 500 below the chart. At height 9000 the chart ends at 4000 and the panel
        // runs from 4500 to 9000.
        const int panel = height - top(fpSpread1) - high(fpSpread1) - 500;
        place(PicRightSet, 0, height - panel, width, panel);
    });
    organiseStep([&] { place(TVRightType, 50, 10, 3000, high(PicRightSet) - 200); });
    // The row runs from left to right, each control starting from the right edge of the one
    // before. With the widths from buildControls, ComRefuse starts at 3200, ComDataCon at 4465,
    // ComSort at 5730, ComTable at 8615 and QvButSave at 11140.
    organiseStep([&] { move(ComRefuse, left(TVRightType) + wide(TVRightType) + 150, top(TVRightType)); });
    organiseStep([&] { move(ComDataCon, left(ComRefuse) + wide(ComRefuse) + 50, top(ComRefuse)); });
    organiseStep([&] { move(ComSort, left(ComDataCon) + wide(ComDataCon) + 50, top(ComRefuse)); });
    organiseStep([&] { move(ComTable, left(ComSort) + wide(ComSort) + 50, top(ComRefuse)); });
    organiseStep([&] { move(QvButSave, left(ComTable) + wide(ComTable) + 50, top(ComRefuse)); });
    // This button is the widest point of the row: 11140 + 1095 = 12235, just inside
    // kOrganiseLeastWidth.
    organiseStep([&] { move(QvButWhere, left(QvButSave), top(QvButSave) + high(QvButSave) + 100); });
    organiseStep([&] { CheRight->setGeometry(0, 0, PicRightSet->width(), PicRightSet->height()); });
    // Box 0 keeps its own size and only moves to below ComRefuse.
    organiseStep([&] {
        CheRight->move(0, left(ComRefuse), top(ComRefuse) + high(ComRefuse) + 50, CheRight->Width(0), CheRight->Height(0));
    });
    QvButSave->setStyle(QvFormControl::MnuStyle(18));
    QvButWhere->setStyle(QvFormControl::MnuStyle(18));
}

// The choice boxes are disabled but not emptied, and check box 0, the one made in buildControls,
// is hidden as well.
void Frm_Organise::panelAtRest()
{
    ComRefuse->setEnabled(false);
    ComDataCon->setEnabled(false);
    ComSort->setEnabled(false);
    ComTable->setEnabled(false);
    CheRight->setEnabled(0, false);
    CheRight->setVisible(0, false);
}

// Fills the window once, in an order that matters: the sheet must be bound before drawing, and the
// role entry must be in the tree before the company is placed after it. A failed read does not
// stop the window from opening; it then stands without a chart.
void Frm_Organise::load()
{
    OrganiseState &st = m_state;
    setUp();
    Relayout();
    panelAtRest();
    // A company already in the state is reused without a new read, so a second window shows the
    // tree as the first one left it.
    if (st.OrRootBut->bVarObject->OrKey.isEmpty())
        organiseLogged([&] { st.OrRootBut->BuildButByData(); });
    organiseStep([&] { buildPopupBar(); });
    FillRightKindCombos();
    fillTreeRoles();
    {
        // The block ends the detachment: at its closing brace the view takes the finished sheet.
        const OrganiseSheetDetached detached(*fpSpread1, m_sheet);
        showChart();
    }
    const OrPartVare_Cls &company = *st.OrRootBut->bVarObject;
    setWindowTitle(company.OrKey.isEmpty() ? QStringLiteral("公司组织机构") : company.OrName);
    // Whatever filling and drawing may have flagged is no edit by the user, so closing right away
    // must not ask to save.
    st.clearChanged();
}

void Frm_Organise::fillTreeRoles()
{
    const QIcon post(OrgChartImage(6));
    // Added outside the logged piece, so that this entry stands even if reading the roles fails;
    // showChart looks it up.
    m_tree->AddTop(QStringLiteral("RoleList"), QStringLiteral("角色列表"), QString(), post, post);
    organiseLogged([&] { FillRoleTree(); });
}

// Each step is guarded by itself, so a box or tree entry that fails does not hold back the rest.
void Frm_Organise::showChart()
{
    OrganiseState &st = m_state;
    OrPartVare_Cls &company = *st.OrRootBut->bVarObject;
    if (company.OrKey.isEmpty())
        return;
    // Replaces the column that was read from the database, so the chart begins at the same place
    // each time.
    organiseStep([&] { company.OrCol = 2; });
    organiseStep([&] { st.RedrawCompanyPane(0); });
    organiseStep([&] {
        m_tree->Add(m_tree->Find(QStringLiteral("RoleList")), KeyedTree::Place::Next, company.OrKey, company.OrName,
                    QString::number(company.OrType), QIcon(OrgChartImage(4)), QIcon(OrgChartImage(6)));
    });
    // A reused company may still be marked expanded from an earlier window, while this sheet is
    // only starting out with the company's box.
    organiseStep([&] { company.OrExpand = false; });
    // The tree has to be filled before the chart expands, because setExpanded raises an error for
    // a key it cannot find.
    organiseStep([&] { addTreeBranch(*st.OrRootBut, company.OrKey); });
    organiseStep([&] { st.SetExpand(*st.OrRootBut); });
}

// Adds the children of one node depth first. The entry for parentKey must already exist, which
// holds because each child is added before its own children. An error ends the whole walk, since
// showChart guards it as one step; entries added until then remain.
void Frm_Organise::addTreeBranch(SysButton &node, const QString &parentKey)
{
    if (!node.hasChildren())
        return;
    for (const auto &child : node.SysButtons_()) {
        if (!child || !child->bVarObject)
            continue;
        const OrPartVare_Cls &rec = *child->bVarObject;
        // Departments have an image of their own; every other type below the company shares the
        // post's image.
        const int image = rec.OrType == OrPartVare_Cls::Department ? 5 : 6;
        m_tree->Add(m_tree->Find(parentKey), KeyedTree::Place::LastChild, rec.OrKey, rec.OrName,
                    QString::number(rec.OrType), QIcon(OrgChartImage(image)), QIcon(OrgChartImage(6)));
        addTreeBranch(*child, rec.OrKey);
    }
}

void Frm_Organise::SetExpand(SysButton &node)
{
    // Declared before the expansion so that it covers the whole call and ends with it, also on an
    // exception.
    const OrganiseRedrawHold hold(*fpSpread1);
    m_state.SetExpand(node);
}

bool Frm_Organise::hasEntry(const QString &key) const
{
    return m_tree->Exists(key);
}

void Frm_Organise::setExpanded(const QString &key, bool expanded)
{
    QTreeWidgetItem *item = m_tree->Find(key);
    if (!item)
        throw TrappedError::runtime(35601, QStringLiteral("Element not found"));
    // The chart already holds this state: the tree's own expand and collapse handling stays out.
    const QSignalBlocker quiet(TVRightType);
    item->setExpanded(expanded);
}

// Saves up to four kinds of edits, each on its own: post roles, user rights, role rights and the
// structure. A part that is refused or fails keeps its flag, so the next Apply tries it again, and
// the parts after it still run.
void Frm_Organise::Apply()
{
    if (!RightsGuard::MayOpenUserAdmin())
        return;
    OrganiseState &st = m_state;
    // Each write asks the guard again: no one grants himself, whatever the panel let through.
    if (st.StaRoleChanged && st.CurStation && st.CurStation->bVarObject &&
        st.CurStation->bVarObject->OrType == OrPartVare_Cls::Post &&
        RightsGuard::MayChangePostRoles(st.CurStation->bVarObject->OrKey)) {
        bool saved = false;
        // An exception leaves saved false, so it counts like a false result: no notice, and the
        // flag stays.
        organiseLogged([&] { saved = st.CurStation->SaveStationRole(); });
        if (saved) {
            st.StaRoleChanged = false;
            organiseSaveNotice(QStringLiteral("保存岗位角色成功！"));
        }
    }
    // With no current user there is nobody to check or write for; the piece returns at once and
    // the flag is cleared without a notice.
    if (st.UserRightChanged && (!st.CurUser || OrganiseMayChangeUser(*st.CurUser))) {
        bool written = false;
        const bool ran = organiseLogged([&] {
            if (!st.CurUser)
                return;
            if (st.CurRightClass == 1) {
                st.CurUser->sSaveToDBByUCTRightKey(st.CurRightKey, st.CurRightSource, st.CurRightKey);
                written = true;
            } else if (st.CurRightClass == 2) {
                // A false result is turned into an error so that it is logged and ran becomes
                // false. With class 2 and a refused write, UserRightChanged therefore stays true
                // and no success is shown.
                if (!st.CurUser->sSaveToDBByUDARightKey(st.CurRightKey, st.CurRightSource))
                    throw TrappedError::invalidCall();
                written = true;
            }
        });
        // ran decides about the flag, written about the notice.
        if (ran) {
            st.UserRightChanged = false;
            if (written)
                organiseSaveNotice(QStringLiteral("保存用户权限成功！"));
        }
    }
    if (st.RoleRightChanged && (!st.CurRole || RightsGuard::MayChangeRole(st.CurRole->crKey))) {
        bool written = false;
        const bool ran = organiseLogged([&] {
            if (!st.CurRole)
                return;
            if (st.CurRightClass == 1) {
                // As with the user's rights, a false result becomes an error and keeps
                // RoleRightChanged set.
                if (!st.CurRole->sSaveToDBByCTRightKey(st.CurRightKey, st.CurRightKey))
                    throw TrappedError::invalidCall();
                written = true;
            } else if (st.CurRightClass == 2) {
                st.CurRole->sSaveToDBByDARightKey(st.CurRightKey);
                written = true;
            }
        });
        if (ran) {
            st.RoleRightChanged = false;
            if (written)
                organiseSaveNotice(QStringLiteral("保存角色权限成功！"));
        }
    }
    if (st.OrChanged) {
        bool saved = false;
        // Without a root node saved stays false, and the structure still counts as changed.
        organiseLogged([&] { saved = st.OrRootBut && st.OrRootBut->OrSaveToDBAll(); });
        if (saved) {
            st.OrChanged = false;
            organiseSaveNotice(QStringLiteral("保存结构成功！"));
        }
    }
}

bool Frm_Organise::hasUnsavedWork()
{
    // The flags belong to the shared state, so a window that never loaded must not claim them as
    // its own edits.
    return m_loaded && m_state.anyChanged();
}

bool Frm_Organise::saveUnsavedWork()
{
    Apply();
    return true;
}

// load reuses a company already in the state, so declined edits have to be taken back there;
// clearing the flags alone would show them again in the next window.
void Frm_Organise::dropUnsavedWork()
{
    // Declined edits must not come back looking saved.
    m_state.DiscardEdits();
    m_state.clearChanged();
}

void Frm_Organise::closeEvent(QCloseEvent *event)
{
    // The question comes first, while the flags still tell what is unsaved.
    UnsavedChanges::settle(*this);
    m_state.clearChanged();
    // The close is accepted whatever the outcome above, and WA_DeleteOnClose then deletes the
    // window.
    event->accept();
}

void Frm_Organise::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before loading there is nothing to arrange yet; load calls Relayout itself.
    if (m_loaded)
        Relayout();
}
