/*
 * Runs the designer window of one form: it creates or fetches the form object, mirrors its data
 * sets, areas and cell properties as keyed tree nodes, and carries moves, deletions and renames
 * into both. Node keys are the link between tree and model, so whatever renames or removes a model
 * item has to do the same to its node. The order of the data sets goes the other way and is read
 * from the tree. InitGridSheet must come first, because later steps use EditGrid and m_dataSets,
 * often untested. Closing passes through done and Form_Unload, which settle unsaved changes before
 * the references are dropped.
 */
#include "forms/designer/Frm_GridDes.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/UnsavedChanges.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "forms/designer/GridDesPictures.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/PropertyGrid.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"
#include "query/DB_TableData.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "rights/CUser_cls.h"
#include "widgets/CommonDialogs.h"
#include "widgets/KeyedTree.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kRootDBList = QStringLiteral("RootDBList");
const QString kRootMDList = QStringLiteral("RootMDList");
const QString kRootSectionPro = QStringLiteral("RootSectionPro");
const QString kRootFieldPro = QStringLiteral("RootFieldPro");
const QString kRootUnlockPro = QStringLiteral("RootUnlockPro");
// Tags tell the kind of a node. Section areas and unlocked areas share kTagArea, so code that must
// tell them apart also looks at the parent's key.
const QString kTagDataSet = QStringLiteral("#KSel_");
const QString kTagArea = QStringLiteral("#KArea_");
const QString kTagCellPro = QStringLiteral("FieldPro_");

// The picture number of a node, beside the key and tag that KeyedTree keeps.
constexpr int kGridDesPictureRole = Qt::UserRole + 2;

struct GridDesBranch
{
    QString key;
    QString text;
    qint32 picture;
};

// A key that is neither the section nor the field root falls through to the unlocked-area branch,
// so a further branch needs its own test here.
GridDesBranch gridDesBranch(const QString &key)
{
    if (key == kRootSectionPro)
        return {key, QStringLiteral("章节设置"), 72};
    if (key == kRootFieldPro)
        return {key, QStringLiteral("填充表格"), 70};
    return {kRootUnlockPro, QStringLiteral("活动区域设置"), 72};
}

// Arguments go row before column, while the sheet's own calls in this code take the column first;
// swapping them would still compile.
std::shared_ptr<UIGridArea> gridDesArea(qint32 startRow, qint32 startCol, qint32 endRow, qint32 endCol)
{
    auto area = std::make_shared<UIGridArea>();
    area->StarRow_ = startRow;
    area->StarCol_ = startCol;
    area->EndCol_ = endCol;
    area->EndRow_ = endRow;
    return area;
}

// Compares pointers, not contents, so another property on the same cell stays in the list.
// Positions count from 1, and a property that is not listed leaves the list unchanged.
void gridDesDropFromList(TFieldUIProS &pros, const std::shared_ptr<TFieldUIProper> &pro)
{
    for (qint32 i = pros.Count(); i >= 1; --i) {
        if (pros.Item(i) == pro) {
            pros.Remove(i);
            return;
        }
    }
}

// Without a current user nothing is logged and no error is raised, so opening a form does not
// depend on a login.
void gridDesWriteLog(const QString &text)
{
    if (gCurrUser)
        gCurrUser->WriteCurrLog(text, 4);
}

} // namespace

Frm_GridDes::Frm_GridDes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_GridDes"));
    setWindowTitle(QStringLiteral("格式设计"));
    setModal(true);
    // Sizes are given in twips, 1440 to the inch; at 96 dots per inch 15 twips make a pixel, so
    // this is 800 by 560 pixels.
    resize(tw(12000), tw(8400));
    imlToolbarIcons = GridDesPictures();

    fpSprCell = new spread::SheetView(this);
    fpSprCell->setObjectName(QStringLiteral("fpSprCell"));
    // The form's text cells wrap their lines; typed here, a caption is taken by Return.
    fpSprCell->setReturnLeavesMultiLineCells(true);
    TreeV = new QTreeWidget(this);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    TreeV->setGeometry(0, tw(800), tw(3600), tw(5000));
    // Lookups by key respect case, so two keys that differ only in case are two nodes.
    m_nodes = std::make_unique<KeyedTree>(TreeV, Qt::CaseSensitive);
    // The form model sets the data-set icons by picture number from the tree's own list.
    QVariantList treePictures;
    // Picture numbers start at 1 but list positions at 0: picture 67 sits at index 66. The upper
    // bound has to cover the highest number used, which is 80 in BuildDesignTree.
    for (int number = 1; number <= 80; ++number)
        treePictures << QVariant::fromValue(imlToolbarIcons.Icon(number));
    TreeV->setProperty("ImageList", treePictures);
    PrperGd = new xtp::PropertyGrid(this);
    PrperGd->setObjectName(QStringLiteral("PrperGd"));
    PrperGd->resize(tw(3600), tw(2600));

    // Has to run before the first resize is handled, because Form_Resize moves PicFormula without
    // testing it.
    buildFormatControls();

    CommandBars = new xtp::CommandBars(static_cast<QWidget *>(this));
    CommandBars->SetImageList(imlToolbarIcons);
    connect(CommandBars, &xtp::CommandBars::Executed, this,
            [this](xtp::CommandControl *control) { CommandBars_Execute(control); });
    connect(CommandBars, &xtp::CommandBars::Update, this,
            [this](xtp::CommandControl *control) { CommandBars_Update(control); });
    connect(PrperGd, &xtp::PropertyGrid::valueChanged, this, [this](xtp::PropertyGridItem *item) {
        PrperGd_ValueChanged(item);
    });
    connect(PrperGd, &xtp::PropertyGrid::buttonClicked, this, [this](xtp::PropertyGridItem *item) {
        PrperGd_ButtonClicked(item);
    });
    connect(TreeV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeV_NodeClick(node); });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { TreeV_DblClick(); });
    ConnectTreeDrag();
    // A text typed into a cell changes the design as a command does: closing asks about it.
    connect(fpSprCell, &spread::SheetView::cellChanged, this, [this] { m_designChanged = 6; });
    // Delete on the chosen cells empties them, as in any sheet.
    connect(fpSprCell, &spread::SheetView::keyDown, this, [this](int key, Qt::KeyboardModifiers held, bool *swallow) {
        // The keypad flag is masked out so that Del on the number pad counts too, while Delete
        // with Shift, Ctrl or Alt is left to the sheet.
        if (key != Qt::Key_Delete || (held & ~Qt::KeypadModifier) != Qt::NoModifier)
            return;
        fpSprCell->clearActiveBlock();
        *swallow = true;
    });
}

// Defined here rather than in the header because destroying the unique_ptr to KeyedTree needs the
// complete type, which the header only declares.
Frm_GridDes::~Frm_GridDes() = default;

// A null node and a node that never got a number both give 0.
qint32 Frm_GridDes::NodePicture(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kGridDesPictureRole).toInt() : 0;
}

void Frm_GridDes::SetNodePicture(QTreeWidgetItem *node, qint32 picture)
{
    if (!node)
        return;
    node->setIcon(0, imlToolbarIcons.Icon(picture));
    // An icon cannot be turned back into its number, so MoveDataSetNodeUp depends on this role to
    // give the re-added node the same picture.
    node->setData(0, kGridDesPictureRole, picture);
}

// --- events --------------------------------------------------------------------------------------

void Frm_GridDes::Form_Load()
{
    // Both InitGridSheet and showEvent call this, and whichever comes first does the work.
    // releaseForm leaves the flag set, so reopening the same window does not build the command
    // bars again.
    if (m_loaded)
        return;
    m_loaded = true;
    m_designChanged = 0;
    PrperGd->SetColors(vb::colorFromVb(0xC8C8C8), vb::colorFromVb(0xB6D2BD), vb::colorFromVb(0xF7F3E9));
    PrperGd->SetHelpVisible(false);
    PrperGd->SetToolBarVisible(false);
    PrperGd->SetRowExtraHeight(3);
    InitCommandBars();
    Form_Resize();
}

void Frm_GridDes::showEvent(QShowEvent *event)
{
    Form_Load();
    QDialog::showEvent(event);
}

QString Frm_GridDes::CmDlg1_ShowOpen(const QString &title, const QStringList &filters)
{
    CommonDialogs::OpenFileRequest request;
    request.owner = this;
    request.title = title;
    request.filters = filters;
    return CommonDialogs::chooseOpenFile(request).fileName;
}

void Frm_GridDes::Form_Activate()
{
    // The help list is built on the first activation rather than in the constructor. releaseForm
    // empties it, so the first activation after a closing builds it again.
    if (m_functionHelp.isEmpty())
        InitFunctionList();
}

bool Frm_GridDes::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

void Frm_GridDes::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void Frm_GridDes::Form_Resize()
{
    // A resize can arrive while the constructor has not yet made the child controls.
    if (!TreeV || !PrperGd || !fpSprCell)
        return;
    // The arithmetic below is in twips, and tw turns the results back into pixels for Qt. Values
    // read from a widget and passed straight back, such as the tree's width, stay in pixels.
    const int width = twipsOf(this->width());
    // The window's places are below the tool bars.
    const int below = toolBarsBelowStrip();
    const int height = twipsOf(this->height()) - below;
    const int treeWidth = twipsOf(TreeV->width());
    PicFormula->move(PicFormula->x(), tw(400 + below));
    // Each step on its own: a size that does not fit only leaves its own control where it was.
    if (width - 100 - treeWidth >= 0)
        TreeV->setGeometry(tw(width - 100 - treeWidth), tw(800 + below), TreeV->width(), tw(5000));
    // Taken from the tree's geometry, so it must follow the tree's placement: the property grid
    // hangs directly under the tree with the same width.
    PrperGd->setGeometry(TreeV->x(), TreeV->y() + TreeV->height(), TreeV->width(), PrperGd->height());
    // For a window of 12000 by 8400 twips, a tree of 3600 and no extra bar height, the tree starts
    // at 8300 and the sheet gets 8280 by 7200. The 1200 taken off is the 800 above the sheet plus
    // 400 left free below it.
    if (width - treeWidth - 120 > 0 && height - 1200 > 0)
        fpSprCell->setGeometry(tw(30), tw(800 + below), tw(width - treeWidth - 120), tw(height - 1200));
}

// Accepting, rejecting and the title bar's close button of a QDialog all end up here, so this one
// override guards them. Returning without the base call keeps the window open.
void Frm_GridDes::done(int result)
{
    if (!Form_Unload())
        return;
    QDialog::done(result);
}

bool Frm_GridDes::Form_Unload()
{
    try {
        // 是 saves (a save that does not complete keeps the window), 否 drops the changes, 取消 goes
        // back to the design.
        const auto save = [this] { return ActionFunRun(7103, QString()); };
        const auto drop = [this] {
            // The reload is skipped for a form still new, which has no stored version to return
            // to, for a format-only opening, and when the shared list does not hold the form's ID.
            if (!m_onlyFormat && EditGrid && EditGrid->State_ != UIGrid_Cls::StateNew && gUIGrids
                && gUIGrids->HasItemByID(EditGrid->ID_str())) {
                // Throws away what was changed in memory: every window sees the stored form again.
                gUIGrids->Item(EditGrid->ID_str())->ReLoadByGridID(EditGrid->ID_());
            }
        };
        constexpr qint32 kInformationIcon = 64;
        if (!UnsavedChanges::settle(m_designChanged != 0, save, drop, QStringLiteral("表格被修改是否保存？"),
                                    kInformationIcon))
            return false;
    } catch (const TrappedError &e) {
        // A trapped error from the save or the reload is logged and the closing goes on, so true
        // does not prove that the design was stored.
        PublicFunction_Bas::LogError(e, QStringLiteral("in Sheet Des Unload"), 2, false);
    }
    // A cancelled closing has already returned above, so the form, the data sets and the change
    // mark are untouched when the user goes back to the design.
    releaseForm();
    return true;
}

void Frm_GridDes::releaseForm()
{
    // Emptied first, while the data set and the relation that its items describe are still held.
    PrperGd->ResetContent();
    m_functionHelp.clear();
    m_dataSets.reset();
    // Gives up only this window's reference; a form that gUIGrids also holds lives on there.
    EditGrid.reset();
    m_currentSet.reset();
    m_currentRale.reset();
    m_orderMoved = false;
    m_designChanged = 0;
    m_onlyFormat = false;
}

// --- opening -------------------------------------------------------------------------------------

void Frm_GridDes::InitGridSheet(const QString &key, qint32 state, bool pOlnyFormat)
{
    // The named copy is an lvalue of type QString, which selects the overload below instead of
    // calling this one again. A GUID made for a new form stays in the copy, so callers of this
    // overload do not receive it.
    QString given = key;
    InitGridSheet(given, state, pOlnyFormat);
}

void Frm_GridDes::InitGridSheet(QString &key, qint32 state, bool pOlnyFormat)
{
    Form_Load();
    if (state == UIGrid_Cls::StateNew) {
        key = PublicAPI_Bas::NewGuidText();
        EditGrid = std::make_shared<UIGrid_Cls>();
        EditGrid->CreatDate_ = QDateTime::currentDateTime();
        EditGrid->State_ = UIGrid_Cls::StateNew;
        EditGrid->Type_ = 1;
        // The opener gets this same GUID back through key, so both sides hold one value for the
        // new form.
        EditGrid->FatherKey_ = key;
        // Must be set before BuildDesignTree, which lists the data sets from this member and shows
        // none while it is null.
        m_dataSets = EditGrid->DBSets();
        BuildDesignTree(true, true, true);
        InitSheetLayout(true);
        gridDesWriteLog(QStringLiteral("新增表单"));
    } else {
        if (!gUIGrids)
            throw TrappedError::objectNotSet();
        EditGrid = gUIGrids->Item(key);
        // Set for a mere visit as well, so a later SaveGridModel treats the form as stored and
        // does not add it to gUIGrids.
        EditGrid->State_ = UIGrid_Cls::StateOpened;
        EditGrid->LoadGridMode(*fpSprCell);
        m_dataSets = EditGrid->DBSets();
        // Unlike for a new form, the branch of unlocked areas is not built at this point.
        BuildDesignTree(true, true, false);
        InitSheetLayout(false);
        if (state == UIGrid_Cls::StateOpened)
            gridDesWriteLog(QStringLiteral("修改表单设计【") + EditGrid->Name_() + QStringLiteral("】"));
        else
            gridDesWriteLog(QStringLiteral("进入表单设计【") + EditGrid->Name_() + QStringLiteral("】"));
        // The wish is taken only when the form is opened for change; for a new form or a visit the
        // argument has no effect.
        if (state == UIGrid_Cls::StateOpened)
            m_onlyFormat = pOlnyFormat;
    }
    SetDesignerCaption(EditGrid->Name_());
}

void Frm_GridDes::SetDesignerCaption(const QString &name)
{
    setWindowTitle(name + QStringLiteral("--表单格式设计"));
}

void Frm_GridDes::InputEditGridName()
{
    const QString name = PublicFunction_Bas::InputText(QStringLiteral("请输入 单据名称"), QStringLiteral("设计表单"),
                                                       EditGrid->Name_());
    if (!name.isEmpty())
        EditGrid->setName_(name);
    SetDesignerCaption(EditGrid->Name_());
}

// --- the design tree -----------------------------------------------------------------------------

bool Frm_GridDes::TreeNodeExists(const QString &key) const
{
    return m_nodes->Exists(key);
}

void Frm_GridDes::EnsureTreeRoots()
{
    // Only the data-set root is tested, and the fill root with its two branches is taken to exist
    // along with it. Removing the fill root alone would therefore not bring it back here.
    if (TreeNodeExists(kRootDBList))
        return;
    auto add = [this](QTreeWidgetItem *parent, const QString &key, const QString &text, qint32 picture) {
        QTreeWidgetItem *node = parent ? m_nodes->Add(parent, KeyedTree::Place::LastChild, key, text, QString(),
                                                      imlToolbarIcons.Icon(picture))
                                       : m_nodes->Add(nullptr, KeyedTree::Place::Top, key, text, QString(),
                                                      imlToolbarIcons.Icon(picture));
        if (node)
            node->setData(0, kGridDesPictureRole, picture);
        return node;
    };
    add(nullptr, kRootDBList, QStringLiteral("数据取值集合"), 66);
    QTreeWidgetItem *fill = add(nullptr, kRootMDList, QStringLiteral("数据填充设置"), 69);
    // The unlocked-area branch is not among the fixed ones; it first appears when
    // BuildUnlockBranch runs.
    for (const QString &key : {kRootSectionPro, kRootFieldPro}) {
        const GridDesBranch branch = gridDesBranch(key);
        add(fill, branch.key, branch.text, branch.picture);
    }
}

QTreeWidgetItem *Frm_GridDes::AddTreeNode(const QString &key, const QString &text, const QString &parentKey,
                                          const QString &tag, qint32 picture)
{
    EnsureTreeRoots();
    // A known key only gets the new text, and the parent, tag and picture passed in are ignored.
    // This lets callers show an item again without first checking whether it is there.
    if (QTreeWidgetItem *node = m_nodes->Find(key)) {
        node->setText(0, text);
        return node;
    }
    QTreeWidgetItem *parent = m_nodes->Find(parentKey);
    // A missing parent or an empty key raises an error instead of leaving an orphan. The branch
    // builders catch it, so one bad item is skipped; the data-set loop in BuildDesignTree does
    // not.
    if (!parent || key.isEmpty())
        throw TrappedError::invalidCall();
    QTreeWidgetItem *node = m_nodes->Add(parent, KeyedTree::Place::LastChild, key, text, tag,
                                         imlToolbarIcons.Icon(picture));
    if (!node)
        throw TrappedError::invalidCall();
    node->setData(0, kGridDesPictureRole, picture);
    if (tag == kTagDataSet)
        KeyedTree::SetBold(node, true);
    return node;
}

void Frm_GridDes::BuildDesignTree(bool withCellPros, bool withSections, bool withUnlocked)
{
    EnsureTreeRoots();
    if (m_dataSets) {
        for (const std::shared_ptr<RemindSub_Cls> &set : m_dataSets->DBSelectS_())
            AddTreeNode(set->GetMyItemKey(), set->RemindName, kRootDBList, kTagDataSet, 67);
    }
    // Each builder puts its branch at the end of the fill root, so the order of these calls is the
    // order on screen: sections, cell properties, unlocked areas.
    if (withSections)
        BuildSectionBranch();
    if (withCellPros)
        BuildCellProBranch();
    if (withUnlocked)
        BuildUnlockBranch();
    if (EditGrid) {
        for (const std::shared_ptr<DBRaleNode> &rale : EditGrid->DbRale()) {
            // Runs after the data-set nodes exist, since it looks them up by key. A set whose
            // relation has ReadDBINStar changes from picture 67 to 80; a relation without a node
            // is passed over.
            if (!rale->ReadDBINStar)
                continue;
            if (QTreeWidgetItem *node = m_nodes->Find(rale->DBSelKey())) {
                node->setIcon(0, imlToolbarIcons.Icon(80));
                node->setData(0, kGridDesPictureRole, 80);
            }
        }
    }
    KeyedTree::SetExpanded(m_nodes->Find(kRootDBList), true);
    KeyedTree::SetExpanded(m_nodes->Find(kRootMDList), true);
}

QTreeWidgetItem *Frm_GridDes::renewBranch(const QString &key)
{
    const GridDesBranch branch = gridDesBranch(key);
    // Removing the branch takes its old children along, so the builders start from an empty one
    // and need no comparison with the model.
    m_nodes->Remove(branch.key);
    try {
        EnsureTreeRoots();
        return AddTreeNode(branch.key, branch.text, kRootMDList, QString(), branch.picture);
    } catch (const TrappedError &) {
        // After a failure the result may be null, which is why the builders test the branch before
        // expanding it.
        return m_nodes->Find(branch.key);
    }
}

void Frm_GridDes::BuildSectionBranch()
{
    QTreeWidgetItem *branch = renewBranch(kRootSectionPro);
    if (EditGrid) {
        for (const std::shared_ptr<UIGridArea> &area : EditGrid->Areas()) {
            // Caught for each area, so one that cannot be shown does not keep the following ones
            // out of the tree.
            try {
                AddTreeNode(area->GetKey(), area->GetViewName(), kRootSectionPro, kTagArea, 67);
            } catch (const TrappedError &) {
            }
        }
    }
    if (branch)
        KeyedTree::SetExpanded(branch, true);
}

void Frm_GridDes::BuildUnlockBranch()
{
    QTreeWidgetItem *branch = renewBranch(kRootUnlockPro);
    if (EditGrid) {
        for (const std::shared_ptr<UIGridArea> &area : EditGrid->unlockAreas()) {
            try {
                AddTreeNode(area->GetKey(), area->GetViewName(), kRootUnlockPro, kTagArea, 67);
            } catch (const TrappedError &) {
            }
        }
    }
    if (branch)
        KeyedTree::SetExpanded(branch, true);
}

void Frm_GridDes::BuildCellProBranch()
{
    // Stops a repaint for each added node. The catch below matters here: a trapped error that
    // escaped would skip the call that turns painting on again.
    TreeV->setUpdatesEnabled(false);
    QTreeWidgetItem *branch = renewBranch(kRootFieldPro);
    if (EditGrid) {
        try {
            const std::shared_ptr<TFieldUIProS> pros = EditGrid->CellDBPros();
            for (const std::shared_ptr<TFieldUIProper> &pro : *pros)
                ShowCellProNode(*pro);
        } catch (const TrappedError &) {
        }
    }
    if (branch)
        KeyedTree::SetExpanded(branch, true);
    TreeV->setUpdatesEnabled(true);
}

// Splits the full name into a data-set key and a field name and looks each up in turn. The
// separate flag is needed because a field that exists may have an empty caption, which the
// returned text alone could not tell from a missing field.
QString Frm_GridDes::fieldCaption(const QString &fieldFullName, bool *found) const
{
    *found = false;
    if (!m_dataSets)
        return QString();
    const QString setKey = PublicFunction_Bas::GetTablePart(fieldFullName);
    DBRESets_Cls::DataSets &sets = m_dataSets->DBTables_();
    if (!sets.Exists(setKey))
        return QString();
    const std::shared_ptr<TTable_Cls> table = sets.Item(setKey)->tTable();
    const QString fieldName = PublicFunction_Bas::GetFieldPart(fieldFullName);
    if (!table || !table->Fields_().Exists(fieldName))
        return QString();
    *found = true;
    return table->Fields_().Item(fieldName)->cViewName_str();
}

void Frm_GridDes::ShowCellProNode(const TFieldUIProper &pro)
{
    // A property named P1 bound to a field captioned Price is shown as P1[Price]. If the caption
    // cannot be found or its lookup fails, the node still appears as plain P1.
    QString text = pro.Name_;
    try {
        bool found = false;
        const QString caption = fieldCaption(pro.FieldName_, &found);
        if (found)
            text = pro.Name_ + QLatin1Char('[') + caption + QLatin1Char(']');
    } catch (const TrappedError &) {
    }
    try {
        // The property's name is also the node's key, so a rename of the property has to re-key
        // the node, as MoveCellPro does.
        AddTreeNode(pro.Name_, text, kRootFieldPro, kTagCellPro, 71);
    } catch (const TrappedError &) {
    }
}

void Frm_GridDes::ClearNodeChildren(const QString &key)
{
    QTreeWidgetItem *node = m_nodes->Find(key);
    if (!node)
        return;
    // Goes through m_nodes rather than deleting the items directly, so that the key lookup forgets
    // them too. The loop ends because each pass is to take one child away.
    while (node->childCount() > 0)
        m_nodes->Remove(node->child(node->childCount() - 1));
}

// Positions count from 1. Among three children the first gives 1 and a key that is not there gives
// 3, the child count; an empty or unknown parent key gives 0.
qint16 Frm_GridDes::ChildPosition(const QString &key, const QString &parentKey) const
{
    if (parentKey.isEmpty())
        return 0;
    const QTreeWidgetItem *parent = m_nodes->Find(parentKey);
    if (!parent)
        return 0;
    for (int i = 0; i < parent->childCount(); ++i)
        if (KeyedTree::Key(parent->child(i)) == key)
            return qint16(i + 1);
    return qint16(parent->childCount());
}

// --- binding cells -------------------------------------------------------------------------------

std::shared_ptr<TFieldUIProper> Frm_GridDes::SetCellField(qint32 row, qint32 col, const QString &fieldFullName)
{
    // This call takes the row first, while GetFieldProByColRow takes the column first.
    const std::shared_ptr<TFieldUIProper> pro =
        EditGrid->CellDBPros()->GetSetFieldProByPosName(row, col, true, fieldFullName);
    ShowCellProNode(*pro);
    return pro;
}

std::shared_ptr<TFieldUIProper> Frm_GridDes::displaceCellPro(TFieldUIProS &pros,
                                                              const std::shared_ptr<TFieldUIProper> &other)
{
    gridDesDropFromList(pros, other);
    m_nodes->Remove(other->Name_);
    // An empty Key_ means the property was never stored, so there is no row to delete and it can
    // simply be dropped.
    if (other->Key_.isEmpty())
        return nullptr;
    // A stored property is kept, marked deleted, so that the next save deletes its row.
    other->State_ = TFieldUIProper::StateDeleted;
    return other;
}

void Frm_GridDes::writeBoundCell(const QString &caption, const QTreeWidgetItem *node)
{
    // Writes to the active cell, so the caller must first activate the cell it means.
    const int col = fpSprCell->activeCol();
    const int row = fpSprCell->activeRow();
    fpSprCell->sheet()->setText(col, row, QStringLiteral("[#") + caption + QLatin1Char(']'));
    const QString parentKey = node && node->parent() ? KeyedTree::Key(node->parent()) : QString();
    // For a node P1 under the field branch the tag reads RootFieldPro.P1. A node without a parent
    // gives a tag that begins with the dot.
    fpSprCell->sheet()->setTag(col, row, parentKey + QLatin1Char('.') + KeyedTree::Key(node));
}

// Takes one of three ways: a stored property is changed in place and returned early, an unsaved
// one is dropped and made anew at the target, and one already at the target only has its cell
// rewritten. An unknown name raises an error.
std::shared_ptr<TFieldUIProper> Frm_GridDes::MoveCellPro(const QString &proName, qint32 row, qint32 col)
{
    TFieldUIProS &pros = *EditGrid->CellDBPros();
    const std::shared_ptr<TFieldUIProper> pro = pros.GetFieldProByName(proName);
    if (!pro)
        throw TrappedError::objectNotSet();
    // The node being moved is taken to be the tree's current one; it is not looked up by proName.
    QTreeWidgetItem *node = TreeV->currentItem();
    bool found = false;
    const QString caption = fieldCaption(pro->FieldName_, &found);
    auto clearOldCell = [&] {
        fpSprCell->sheet()->setText(pro->Col_, pro->Row_, QString());
        fpSprCell->sheet()->setTag(pro->Col_, pro->Row_, QString());
    };
    auto showNode = [&](const QString &name) {
        if (!node)
            return;
        // Re-keyed as well as relabelled, because later lookups and deletions find the node by the
        // property's name.
        m_nodes->ReKey(node, name);
        node->setText(0, found ? name + QLatin1Char('[') + caption + QLatin1Char(']') : name);
    };

    if (pro->Row_ != row || pro->Col_ != col) {
        std::shared_ptr<TFieldUIProper> deleted;
        if (!pro->Key_.isEmpty()) {
            // Must come before Row_ and Col_ change, since the lambda reads the old cell from
            // them.
            clearOldCell();
            // Looked up before the property gets its new position, so that what is found is the
            // cell's earlier occupant and not the moved property itself.
            const std::shared_ptr<TFieldUIProper> other = pros.GetFieldProByColRow(col, row);
            if (other && other != pro)
                deleted = displaceCellPro(pros, other);
            pro->Row_ = row;
            pro->Col_ = col;
            pro->State_ = TFieldUIProper::StateChanged;
            // Named by its new cell, as a row insert renames the properties it moves, so that a new
            // property at the old cell does not share its name.
            pro->Name_ = pro->GetNameByPos();
            showNode(pro->Name_);
            // Back at the end, so that the cell and the name find the moved property first.
            if (deleted)
                pros.AddItem(deleted);
            return pro;
        }
        gridDesDropFromList(pros, pro);
        if (const std::shared_ptr<TFieldUIProper> other = pros.GetFieldProByColRow(col, row))
            deleted = displaceCellPro(pros, other);
        // The dropped property is still alive through pro and keeps its old position, so its
        // former cell can be emptied after it has left the list.
        clearOldCell();
        const std::shared_ptr<TFieldUIProper> made = pros.GetSetFieldProByPosName(row, col, true, pro->FieldName_);
        if (deleted)
            pros.AddItem(deleted);
        showNode(made->Name_);
    }
    // writeBoundCell works on the active cell, so the target has to be activated first.
    fpSprCell->setActiveCell(col, row);
    writeBoundCell(caption, node);
    return pros.GetFieldProByColRow(col, row);
}

void Frm_GridDes::SelectCellOfPro(const TFieldUIProper &pro)
{
    fpSprCell->clearBlocks();
    fpSprCell->setActiveCell(pro.Col_, pro.Row_);
    fpSprCell->selectBlock(spread::SheetRange(pro.Col_, pro.Row_));
}

// --- areas and data sets -------------------------------------------------------------------------

void Frm_GridDes::AddSectionArea(qint32 startRow, qint32 startCol, qint32 endRow, qint32 endCol)
{
    // Changes only the form object; the new area gets its node when BuildSectionBranch next runs.
    EditGrid->AddDBArea(gridDesArea(startRow, startCol, endRow, endCol));
}

void Frm_GridDes::AddUnlockArea(qint32 startRow, qint32 startCol, qint32 endRow, qint32 endCol)
{
    EditGrid->AddUnlock(gridDesArea(startRow, startCol, endRow, endCol));
}

void Frm_GridDes::MoveDataSetNodeUp(const QString &key)
{
    QTreeWidgetItem *node = m_nodes->Find(key);
    if (node) {
        QTreeWidgetItem *parent = node->parent();
        const int index = parent ? parent->indexOfChild(node) : TreeV->indexOfTopLevelItem(node);
        QTreeWidgetItem *previous =
            index <= 0 ? nullptr : parent ? parent->child(index - 1) : TreeV->topLevelItem(index - 1);
        // The first node has no predecessor and stays where it is. The key test keeps a top-level
        // node from being moved above the data-set root.
        if (previous && KeyedTree::Key(previous) != kRootDBList) {
            // Text and picture are read before the removal, because the node cannot be used after
            // it.
            const QString text = node->text(0);
            const qint32 picture = NodePicture(node);
            m_nodes->Remove(node);
            QTreeWidgetItem *moved = m_nodes->Add(previous, KeyedTree::Place::Previous, key, text, kTagDataSet,
                                                  imlToolbarIcons.Icon(picture));
            if (moved) {
                moved->setData(0, kGridDesPictureRole, picture);
                TreeV->setCurrentItem(moved);
            }
        }
    }
    // Set even when the node could not move, so it means that a move was asked for, not that the
    // order differs.
    m_orderMoved = true;
}

// The model is changed first and the node goes last. A refusal by the form object or by the user
// returns early and leaves the node in place.
void Frm_GridDes::DeleteTreeNode()
{
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!node)
        return;
    const QString key = KeyedTree::Key(node);
    const QString tag = KeyedTree::Tag(node);
    const QString parentKey = node->parent() ? KeyedTree::Key(node->parent()) : QString();
    if (tag == kTagCellPro) {
        if (!EditGrid->CellDBPros()->DelFieldProByName(key))
            return;
    } else if (tag == kTagArea && parentKey == kRootSectionPro) {
        EditGrid->DelDBArea(key);
    } else if (tag == kTagArea && parentKey == kRootUnlockPro) {
        EditGrid->DelDBUnlockArea(key);
    } else if (tag == kTagDataSet) {
        // Only the answer 6 goes on to the deletion; closing or declining the question keeps the
        // data set.
        if (PublicFunction_Bas::ShowMsg(
                QStringLiteral("是否确定删除？该操作不可恢复,也有可能影响到章节和绑定区域."), 68, QString())
            != 6)
            return;
        if (!EditGrid->DelDBSel(key))
            return;
    } else {
        // The roots and the branches under the fill root carry none of these tags, so they cannot
        // be deleted from here.
        return;
    }
    m_nodes->Remove(node);
}

void Frm_GridDes::SaveDataSetOrder()
{
    QTreeWidgetItem *root = m_nodes->Find(kRootDBList);
    if (!root)
        return;
    // The order on screen becomes the stored one, counted from 1: the third node gives its data
    // set the rApply 3 and its relation the same position.
    for (int i = 0; i < root->childCount(); ++i) {
        const QString key = KeyedTree::Key(root->child(i));
        m_dataSets->DBSelectS_().Item(key)->rApply = qint16(i + 1);
        // A data set without a relation yet is reported there and the walk goes on.
        EditGrid->DbRale().SetPos(key, qint16(i + 1));
    }
}

void Frm_GridDes::RenameTreeKeys(const QString &changes)
{
    // Reads pairs such as A=B;C=D, old key first. An entry without an equals sign or with an
    // unknown old key is skipped, and only the first equals sign splits. Pairs apply from left to
    // right, so a later one sees the keys left by those before it.
    for (const QString &item : changes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qint32 equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (QTreeWidgetItem *node = m_nodes->Find(item.left(equals)))
            m_nodes->ReKey(node, item.mid(equals + 1));
    }
}

bool Frm_GridDes::SaveGridModel(bool askName)
{
    if (askName && EditGrid->Name_().isEmpty())
        InputEditGridName();
    // Noted before saving, so that the test below does not depend on what the save does to State_.
    const qint32 before = EditGrid->State_;
    // The form object is given the sheet before the save, which receives no sheet of its own.
    EditGrid->setGridObje(fpSprCell);
    if (!EditGrid->SaveDBModeConfig())
        return false;
    if (before == UIGrid_Cls::StateNew) {
        // Leaving the new state keeps a second save out of this block and lets a later closing
        // without saving reload the stored form.
        EditGrid->State_ = UIGrid_Cls::StateSavedNew;
        // Tested by ID so that a form already in the shared list is not added twice; from here on
        // other windows can find the new form.
        if (gUIGrids && !gUIGrids->HasItemByID(EditGrid->ID_str()))
            gUIGrids->AddItem(EditGrid);
    }
    return true;
}
