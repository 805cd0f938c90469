/*
 * Lets a person hang virtual fields under the fields of a ledger or saved query and store them in
 * the database. Choosing a source in the left tree sets m_drive, which fills the field tree;
 * choosing a virtual field there sets m_item, which the editor then shows. Edits go into these
 * shared objects first and raise m_unsaved, and saving writes the current editor and then the
 * whole drive. Leaving a source, moving to another virtual field or closing asks about unsaved
 * edits first. SetStatic has to run before the dialog is shown, because loading reads its values.
 */
#include "query/windows/Frm_SetSortGroup.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "ledger/VMFieldDrive_cls.h"
#include "ledger/VMFieldItem_Cls.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "query/windows/Frm_SelWhere.h"
#include "widgets/WindowHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Belongs to the text of a tree node only; the item's key and name are stored without it.
const QString kSortGroupVirtualMark = QStringLiteral("【虚拟】");
// Keys of the two heading nodes. They stand for no source, and TVDataSSG_NodeClick passes over
// them because they have no parent.
const QString kSortGroupLedgerRoot = QStringLiteral("tTableTopKey");
const QString kSortGroupQueryRoot = QStringLiteral("sSelectTopKey");

// Takes positions and sizes in twips and returns the widget with its own type, so a control can be
// created, named, placed and assigned in one expression.
template<typename W>
W *sortGroupPlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

QLabel *sortGroupCaption(QWidget *parent, const QString &text, int left, int top, int width)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(tw(left), tw(top), tw(width), tw(255));
    return label;
}

QPushButton *sortGroupButton(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                             int width = 1200)
{
    return sortGroupPlaced(new QPushButton(caption, parent), name, left, top, width, 360);
}

// The tag holds the node type as text. A missing node or a tag that is not a number gives 0.
qint32 sortGroupTag(const QTreeWidgetItem *node)
{
    return node ? KeyedTree::Tag(node).toInt() : 0;
}

} // namespace

Frm_SetSortGroup::Frm_SetSortGroup(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frm_SetSortGroup"));
    setWindowTitle(QStringLiteral("多级筛选设置"));
    setModal(true);
    resize(tw(8610), tw(7065));

    FrameIndex = sortGroupPlaced(new QGroupBox(QStringLiteral("引索位置"), this), QStringLiteral("FrameIndex"), 60, 0,
                                 8370, 2800);
    TVDataSSG = sortGroupPlaced(new QTreeWidget(FrameIndex), QStringLiteral("TVDataSSG"), 120, 240, 2700, 2460);
    TVVMFields = sortGroupPlaced(new QTreeWidget(FrameIndex), QStringLiteral("TVVMFields"), 2900, 240, 5370, 2460);
    for (QTreeWidget *tree : {TVDataSSG, TVVMFields}) {
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
    }
    // Both trees find nodes by key without regard to case, so two keys that differ only in case
    // count as the same node.
    m_sources = std::make_unique<KeyedTree>(TVDataSSG, Qt::CaseInsensitive);
    m_fields = std::make_unique<KeyedTree>(TVVMFields, Qt::CaseInsensitive);
    connect(TVDataSSG, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TVDataSSG_NodeClick(node); });
    connect(TVVMFields, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TVVMFields_NodeClick(node); });
    // Covers moves by keyboard as well as by mouse. A click on another node fires both this and
    // itemClicked, so TVVMFields_NodeClick runs twice; the second run finds m_item already set and
    // asks nothing.
    connect(TVVMFields, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (node)
            TVVMFields_NodeClick(node);
    });
    // An item view gets its mouse events through the viewport, so a filter on the tree itself
    // would not see the right button.
    TVVMFields->viewport()->installEventFilter(this);

    BuildEditor();

    Label8 = sortGroupPlaced(new QLabel(this), QStringLiteral("Label8"), 120, 6480, 5500, 500);
    Label8->setWordWrap(true);
    PushButSave = sortGroupButton(this, QStringLiteral("PushButSave"), QStringLiteral("保存"), 5800, 6520);
    PushButton7 = sortGroupButton(this, QStringLiteral("PushButton7"), QStringLiteral("退出"), 7100, 6520);
    connect(PushButSave, &QPushButton::clicked, this, &Frm_SetSortGroup::PushButSave_Click);
    connect(PushButton7, &QPushButton::clicked, this, &QDialog::reject);

    // The read-only description of the current field, over the window when asked for.
    FrameInfo = sortGroupPlaced(new QGroupBox(QStringLiteral("引索基本信息卡"), this), QStringLiteral("FrameInfo"), 1680,
                                600, 5400, 3600);
    const QStringList infoCaptions{QStringLiteral("主数据表："),     QStringLiteral("字段名称："),
                                   QStringLiteral("筛选栏目台帐："), QStringLiteral("筛选栏目字段："),
                                   QStringLiteral("筛选栏目条件："), QStringLiteral("关联条件："),
                                   QStringLiteral("附加条件：")};
    // Rows are 420 twips apart: caption 0 stands at 300 and caption 4 at 300 + 4 * 420 = 1980. The
    // edit boxes beside the last three start 40 higher because they are taller than the labels.
    // The order must match the list read in ShowInfoCard.
    for (int i = 0; i < infoCaptions.size(); ++i)
        sortGroupCaption(FrameInfo, infoCaptions.at(i), 120, 300 + i * 420, 1400);
    LabMTable = sortGroupPlaced(new QLabel(FrameInfo), QStringLiteral("LabMTable"), 1560, 300, 3700, 255);
    LabMField = sortGroupPlaced(new QLabel(FrameInfo), QStringLiteral("LabMField"), 1560, 720, 3700, 255);
    LabSeltable = sortGroupPlaced(new QLabel(FrameInfo), QStringLiteral("LabSeltable"), 1560, 1140, 3700, 255);
    LabSelField = sortGroupPlaced(new QLabel(FrameInfo), QStringLiteral("LabSelField"), 1560, 1560, 3700, 255);
    FlatEditSelCondision =
        sortGroupPlaced(new QLineEdit(FrameInfo), QStringLiteral("FlatEditSelCondision"), 1560, 1940, 3700, 315);
    FlatEditCondisionRef =
        sortGroupPlaced(new QLineEdit(FrameInfo), QStringLiteral("FlatEditCondisionRef"), 1560, 2360, 3700, 315);
    FlatEditCondisionOthe =
        sortGroupPlaced(new QLineEdit(FrameInfo), QStringLiteral("FlatEditCondisionOthe"), 1560, 2780, 3700, 315);
    for (QLineEdit *edit : {FlatEditSelCondision, FlatEditCondisionRef, FlatEditCondisionOthe})
        edit->setReadOnly(true);
    PushButton2 = sortGroupButton(FrameInfo, QStringLiteral("PushButton2"), QStringLiteral("关闭"), 4060, 3180, 1200);
    connect(PushButton2, &QPushButton::clicked, FrameInfo, &QWidget::hide);
    FrameInfo->hide();

    // The context menu of the field tree, a popup bar of the window's own bars.
    m_bars = new xtp::CommandBars(static_cast<QWidget *>(this));
    // Menu choices arrive as command ids, the same ones Form_Load gives to the popup entries.
    connect(m_bars, &xtp::CommandBars::Execute, this, [this](int id) { ActionFunRun(id); });
}

Frm_SetSortGroup::~Frm_SetSortGroup() = default;

// Stores what the opener wants before the dialog is shown. For a saved query, a key with the "sel"
// prefix is turned into the "R" form in which gReminds is asked: "sel12" loses three characters
// and becomes "R12". A type that is neither ledger nor saved query leaves the top key empty, so
// add mode finds no source.
void Frm_SetSortGroup::SetStatic(const QString &fKeyT, const QString &fTextT, qint32 fTypeT, const QString &TopKeyT,
                                 qint32 TopTypeT, bool IsAddT)
{
    m_fKey = fKeyT;
    m_fText = fTextT;
    m_fType = fTypeT;
    m_topType = TopTypeT;
    m_isAdd = IsAddT;
    if (TopTypeT == VMNodeSavedQuery && TopKeyT.contains(QLatin1String("sel"), Qt::CaseInsensitive))
        m_topKey = QLatin1Char('R') + TopKeyT.mid(3);
    else if (TopTypeT == VMNodeSavedQuery || TopTypeT == VMNodeLedger)
        m_topKey = TopKeyT;
    else
        m_topKey.clear();
}

void Frm_SetSortGroup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can get several show events while it is open. The flag lets only the first one
    // load, and done() clears it so that the next opening starts afresh.
    if (!m_loaded)
        Form_Load();
}

// Resets the state, loads the global field list if nobody has yet, and rebuilds menu and trees. In
// add mode it then narrows both trees to the given source and parent node and asks for the new
// field's name straight away.
void Frm_SetSortGroup::Form_Load()
{
    m_loaded = true;
    Label8->setText(QStringLiteral("关键字说明：[Top].n：上n级节点文本，[CurrText]：当前节点文本！"));
    m_unsaved = false;
    m_drive.reset();
    m_item.reset();
    ResetEditor();
    try {
        if (!gVMFieldCol) {
            gVMFieldCol = std::make_shared<VMFieldCol>();
            gVMFieldCol->GetItemsByDB();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Frm_SetSortGroup:Form_Load"), 1);
    }

    // Loading runs again at each opening, so the old popup goes first; otherwise every opening
    // would add another one.
    m_bars->DeletePopupBars();
    m_popup = m_bars->AddPopupBar(QStringLiteral("Popu"));
    m_popup->Add(xtp::ControlButton, CmdAddChild, QStringLiteral("添加子虚拟字段"));
    m_popup->Add(xtp::ControlButton, CmdAddSibling, QStringLiteral("添加同级虚拟字段"));
    m_popup->Add(xtp::ControlButton, CmdDelete, QStringLiteral("删除虚拟字段"));
    m_popup->Add(xtp::ControlButton, CmdRename, QStringLiteral("修改字段名称"));
    m_popup->Add(xtp::ControlButton, CmdInfo, QStringLiteral("查看虚拟字段信息"));

    FillDataTree();
    if (!m_isAdd)
        return;

    // Add mode: the one source given, fixed, and the new field asked for at once.
    m_hasAdd = false;
    m_sources->Clear();
    const QString kind = QString::number(m_topType);
    QTreeWidgetItem *source = nullptr;
    if (m_topType == VMNodeLedger) {
        QTreeWidgetItem *root = m_sources->AddTop(kSortGroupLedgerRoot, QStringLiteral("台帐列表"));
        KeyedTree::SetExpanded(root, true);
        // The table list may not be there yet; then there is no source node and m_drive stays
        // empty.
        const std::shared_ptr<TTable_Cls> table =
            gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(m_topKey) : nullptr;
        if (table)
            source = m_sources->Add(root, KeyedTree::Place::LastChild, m_topKey, table->TableCaption(), kind);
    } else if (m_topType == VMNodeSavedQuery) {
        QTreeWidgetItem *root = m_sources->AddTop(kSortGroupQueryRoot, QStringLiteral("查询列表"));
        KeyedTree::SetExpanded(root, true);
        if (gReminds && gReminds->Exists(m_topKey))
            source = m_sources->Add(root, KeyedTree::Place::LastChild, m_topKey, gReminds->Item(m_topKey)->RemindName,
                                    kind);
    }
    // Selecting the source by code sets m_drive, which AddVirtualField needs. Without a source the
    // name is still asked for, but the field is then refused with a notice.
    if (source) {
        TVDataSSG_NodeClick(source);
        TVDataSSG->setCurrentItem(source);
    }
    // The source is fixed in add mode; another choice would put the new field under a different
    // drive.
    TVDataSSG->setEnabled(false);
    // The click above filled this tree with all the fields of the source. It is replaced by the
    // one parent node the opener named, whose key becomes the start of the new field's key.
    m_fields->Clear();
    QTreeWidgetItem *parentNode = m_fields->AddTop(m_fKey, m_fText, QString::number(m_fType));
    AddVirtualField(parentNode, m_topKey, m_topType);
}

// Lists ledgers and saved queries under two headings. The tag of each entry is its source type,
// which TVDataSSG_NodeClick later hands to a new drive as its data type.
void Frm_SetSortGroup::FillDataTree()
{
    m_sources->Clear();
    if (gDBBase && gDBBase->UserTable) {
        QTreeWidgetItem *root = m_sources->AddTop(kSortGroupLedgerRoot, QStringLiteral("台帐列表"));
        KeyedTree::SetExpanded(root, true);
        for (const std::shared_ptr<TTable_Cls> &table : *gDBBase->UserTable)
            m_sources->Add(root, KeyedTree::Place::LastChild, table->TableName_str, table->TableCaption(),
                           QString::number(VMNodeLedger));
        FillTableLists();
    }
    if (gReminds) {
        QTreeWidgetItem *root = m_sources->AddTop(kSortGroupQueryRoot, QStringLiteral("查询列表"));
        for (const std::shared_ptr<RemindSub_Cls> &query : *gReminds)
            m_sources->Add(root, KeyedTree::Place::LastChild, query->RemindKey(), query->RemindName,
                           QString::number(VMNodeSavedQuery));
    }
}

// Makes the clicked source the current one: finds or creates its drive, drops the current field
// and rebuilds the field tree.
void Frm_SetSortGroup::TVDataSSG_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Has to come before m_drive and m_item change, since saving writes through both and would
    // otherwise reach the new source.
    AskSave();
    if (!node->parent())
        return;
    try {
        if (!gVMFieldDriveCol) {
            ResetEditor();
            m_unsaved = false;
            if (!gVMFieldCol) {
                gVMFieldCol = std::make_shared<VMFieldCol>();
                gVMFieldCol->GetItemsByDB();
            }
            if (!gVMFieldDriveCol)
                gVMFieldDriveCol = std::make_shared<VMFieldDriveCol_cls>();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Frm_SetSortGroup:TVDataSSG_NodeClick"), 1);
        // The lines below use the collection without a check, so it must exist even when loading
        // failed.
        if (!gVMFieldDriveCol)
            gVMFieldDriveCol = std::make_shared<VMFieldDriveCol_cls>();
    }
    const QString key = KeyedTree::Key(node);
    // A source visited before gets its earlier drive back, including edits that were declined for
    // saving. Only the shown name is refreshed, as it may have changed meanwhile.
    if (gVMFieldDriveCol->HasItem(key)) {
        m_drive = gVMFieldDriveCol->Item(key);
        m_drive->setVMDDataName(node->text(0));
    } else {
        auto drive = std::make_shared<VMFieldDrive_cls>();
        drive->setVMDDataKey(key);
        drive->setVMDDataName(node->text(0));
        drive->setVMDDataType(sortGroupTag(node));
        m_drive = gVMFieldDriveCol->AddItem(drive, key);
    }
    // The old field belongs to the previous drive and must not be edited or saved under this one.
    m_item.reset();
    BuildFieldTree();
    TakeDataSource();
}

QString Frm_SetSortGroup::SourceMainTable() const
{
    if (!m_drive)
        return QString();
    try {
        return m_drive->VMDataMTableKey();
    } catch (const TrappedError &) {
        // A saved query no longer listed has no main table to offer.
        return QString();
    }
}

// Shows the source as root, the real fields of its main table below it with their virtual fields
// nested, and last the virtual fields that hang directly on the source. Without a main table only
// that last group appears.
void Frm_SetSortGroup::BuildFieldTree()
{
    // Clearing and filling can change the current item, which would call TVVMFields_NodeClick on a
    // half-built tree. Signals stay blocked until the method returns.
    const QSignalBlocker quiet(TVVMFields);
    m_fields->Clear();
    if (!m_drive)
        return;
    QTreeWidgetItem *root = m_fields->AddTop(m_drive->VMDDataKey(),
                                             m_drive->VMDDataName() + QStringLiteral("中的【字段列表】"),
                                             QString::number(m_drive->VMDDataType()));
    if (!root)
        return;
    KeyedTree::SetExpanded(root, true);
    const std::shared_ptr<TTable_Cls> table =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(SourceMainTable()) : nullptr;
    if (table) {
        for (const std::shared_ptr<TField> &field : table->Fields_()) {
            // Fields of these two types are left out, and so are any virtual fields hanging on
            // them.
            if (field->Type_int() == -3 || field->Type_int() == -4)
                continue;
            QTreeWidgetItem *node = m_fields->Add(root, KeyedTree::Place::LastChild, field->Name_Str(),
                                                  field->cViewName_str(), QString::number(VMNodeRealField));
            if (node)
                AddItemNodes(node, m_drive->GetSubVMFieldCol(field->Name_Str()));
        }
    }
    AddItemNodes(root, m_drive->GetTopVMFieldCol());
}

// Adds the items and then, depth first, the items whose parent key is theirs. A null list ends a
// branch.
void Frm_SetSortGroup::AddItemNodes(QTreeWidgetItem *parent, const std::shared_ptr<VMFieldCol> &items)
{
    if (!items)
        return;
    for (const std::shared_ptr<VMFieldItem_Cls> &item : *items) {
        // A key met before (a loop of parent keys) gets no second node.
        QTreeWidgetItem *node = m_fields->Add(parent, KeyedTree::Place::LastChild, item->VMFieldKey(),
                                              item->VMFieldName() + kSortGroupVirtualMark,
                                              QString::number(item->VMFieldType()));
        if (node)
            AddItemNodes(node, m_drive->GetSubVMFieldCol(item->VMFieldKey()));
    }
}

// Only a node tagged as virtual whose key the drive knows becomes m_item. The root, real fields
// and an empty selection clear it, so rename and delete then have nothing to work on.
void Frm_SetSortGroup::TVVMFields_NodeClick(QTreeWidgetItem *node)
{
    const QString key = KeyedTree::Key(node);
    if (node && sortGroupTag(node) == VMNodeVirtualField && m_drive && m_drive->HasFieldItem(key)) {
        const std::shared_ptr<VMFieldItem_Cls> item = m_drive->VMDSubFieldCol()->Item(key);
        if (item != m_item) {
            // Asked while m_item is still the old field, because saving first writes the editor's
            // pending values into m_item.
            if (m_item)
                AskSave();
            m_item = item;
        }
        ShowItem();
        return;
    }
    m_item.reset();
    // No field: nothing stored is shown.
    PushButton3_Click();
    ShowStoredConditions({});
}

bool Frm_SetSortGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TVVMFields->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The menu opens on release, when the press has already made the node under the pointer
        // current; the commands work on that current node. The event is still passed on.
        if (mouse->button() == Qt::RightButton && m_popup)
            m_popup->ShowPopup(mouse->globalPosition().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_SetSortGroup::ActionFunRun(int id)
{
    try {
        switch (id) {
        case CmdAddChild: {
            QTreeWidgetItem *node = TVVMFields->currentItem();
            if (!node) {
                Notice(QStringLiteral("没有父节点，请选择添加子虚拟字段的父节点！"));
                return;
            }
            AddVirtualField(node, m_drive ? m_drive->VMDDataKey() : QString(), m_drive ? m_drive->VMDDataType() : 0);
            break;
        }
        // A sibling is a child of the same parent, so the root, which has no parent, is refused.
        case CmdAddSibling: {
            QTreeWidgetItem *node = TVVMFields->currentItem();
            if (!node) {
                Notice(QStringLiteral("没有选择节点，请选择添加虚拟字段的临近节点！"));
                return;
            }
            if (!node->parent()) {
                Notice(QStringLiteral("数据台帐不能添加同级虚拟字段！"));
                return;
            }
            AddVirtualField(node->parent(), m_drive ? m_drive->VMDDataKey() : QString(),
                            m_drive ? m_drive->VMDDataType() : 0);
            break;
        }
        case CmdDelete:
            DeleteVirtualField();
            break;
        case CmdRename:
            RenameVirtualField();
            break;
        case CmdInfo:
            ShowInfoCard();
            break;
        default:
            break;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Frm_SetSortGroup:ActionFunRun id=%1").arg(id), 1);
    }
}

// Asks for a name, allowing one retry after an empty answer, then creates the item, registers it
// and selects its node. Nothing reaches the database until the drive is saved.
void Frm_SetSortGroup::AddVirtualField(QTreeWidgetItem *parentNode, const QString &topKey, qint32 topType)
{
    const QString prompt = QStringLiteral("请输入虚拟字段名称！");
    const QString title = QStringLiteral("添加虚拟字段");
    QString name = PublicFunction_Bas::InputText(prompt, title, QString());
    if (name.isEmpty()) {
        if (PublicFunction_Bas::ShowMsg(QStringLiteral("添加失败！虚拟字段名称为空！是否重新输入？"),
                                        PublicFunction_Bas::MsgYesNo)
            != MessageHandler::IdYes)
            return;
        name = PublicFunction_Bas::InputText(prompt, title, QString());
        if (name.isEmpty())
            return;
    }
    const QString parentKey = KeyedTree::Key(parentNode);
    // The key is the parent's key followed by the name: parent "F1" and name "甲" give "F1甲". The
    // check covers the global list, so a clash with a field of another source is refused too.
    const QString key = parentKey + name;
    if (gVMFieldCol && gVMFieldCol->HasFieldItem(key)) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("该字段已经存在！"), PublicFunction_Bas::MsgInformation);
        return;
    }
    if (!m_drive) {
        Notice(QStringLiteral("无法对应到数据台帐，请选择数据台帐！"));
        return;
    }

    auto item = std::make_shared<VMFieldItem_Cls>();
    item->setVMFieldKey(key);
    item->setVMFieldName(name);
    item->setVMFieldType(VMNodeVirtualField);
    item->setVMFieldFKey(parentKey);
    item->setVMFieldFType(sortGroupTag(parentNode));
    item->setVMFieldTopKey(topKey);
    item->setVMFieldTopType(topType);
    // The main table of a saved query is looked up in the query; a ledger is its own main table. A
    // query that is no longer listed leaves the value unset.
    if (topType == VMNodeSavedQuery) {
        if (gReminds && gReminds->Exists(topKey))
            item->setVMFieldMTableKey(gReminds->Item(topKey)->rMainTable);
    } else if (topType == VMNodeLedger) {
        item->setVMFieldMTableKey(topKey);
    }
    // MarkChanged keeps state 5, so editing a field created here does not turn it into 6.
    item->setVMFieldState(5);
    if (!gVMFieldCol)
        gVMFieldCol = std::make_shared<VMFieldCol>();
    // The same object goes into the global list and the drive; DeleteVirtualField has to take it
    // out of both.
    gVMFieldCol->AddItem(item, key);
    m_drive->AddField(item, key);

    QTreeWidgetItem *node = m_fields->Add(parentNode, KeyedTree::Place::LastChild, key, name + kSortGroupVirtualMark,
                                          QString::number(VMNodeVirtualField));
    KeyedTree::SetExpanded(parentNode, true);
    if (node) {
        {
            // Keeps the selection from triggering the handler, which is called once by hand below.
            const QSignalBlocker quiet(TVVMFields);
            TVVMFields->setCurrentItem(node);
        }
        TVVMFields_NodeClick(node);
    }
    // Set after the node is selected. Set earlier, the switch from a previous field would ask to
    // save an edit the person had not been told about yet.
    m_unsaved = true;
    m_hasAdd = true;
}

// Removes the current virtual field with everything below it, after a confirmation. The drive goes
// first; if it reports failure, the global list and the tree stay as they were.
void Frm_SetSortGroup::DeleteVirtualField()
{
    QTreeWidgetItem *node = TVVMFields->currentItem();
    if (!m_item || !node) {
        Notice(QStringLiteral("请选择需要删除的虚拟字段！"));
        return;
    }
    if (sortGroupTag(node) != VMNodeVirtualField) {
        Notice(QStringLiteral("只能删除虚拟字段，不能删除真实字段！"));
        return;
    }
    if (!m_drive) {
        Notice(QStringLiteral("无法确认当前数据台帐！请重新选择数据台帐信息！"));
        return;
    }
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否确定删除该虚拟字段？"), PublicFunction_Bas::MsgYesNo)
        != MessageHandler::IdYes)
        return;
    // The source deletes the rows of the whole subtree; none of them may stay in the global list.
    const QList<std::shared_ptr<VMFieldItem_Cls>> gone = m_drive->Subtree(m_item);
    if (!m_drive->DelVMFieldItem(m_item)) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("未知错误，删除失败！"), PublicFunction_Bas::MsgInformation);
        return;
    }
    if (gVMFieldCol) {
        for (const std::shared_ptr<VMFieldItem_Cls> &item : gone) {
            // Compares objects and not just keys, so a different item that happens to sit under
            // the same key is left alone.
            if (gVMFieldCol->Item(item->VMFieldKey()) == item)
                gVMFieldCol->Remove(item->VMFieldKey());
        }
    }
    {
        // Removing the current node makes another one current. Blocked signals keep the handler
        // from changing m_item while its key is being used here.
        const QSignalBlocker quiet(TVVMFields);
        m_fields->Remove(m_item->VMFieldKey());
    }
    m_item.reset();
}

// Changes the name only. The key keeps the name given at creation, so child fields, which point to
// their parent by key, stay attached.
void Frm_SetSortGroup::RenameVirtualField()
{
    QTreeWidgetItem *node = TVVMFields->currentItem();
    if (!m_item || !node) {
        Notice(QStringLiteral("请选择需要修改的虚拟字段！"));
        return;
    }
    if (sortGroupTag(node) != VMNodeVirtualField) {
        Notice(QStringLiteral("只能修改虚拟字段，不能修改真实字段！"));
        return;
    }
    const QString name =
        PublicFunction_Bas::InputText(QStringLiteral("请输入虚拟字段名称！"), QStringLiteral("修改虚拟字段"), QString());
    if (name.isEmpty())
        return;
    m_item->setVMFieldName(name);
    node->setText(0, name);
    MarkChanged(*m_item);
    m_unsaved = true;
}

void Frm_SetSortGroup::ShowInfoCard()
{
    if (!m_item) {
        Notice(QStringLiteral("请选择虚拟字段！"));
        return;
    }
    const QStringList info = m_item->VMFieldInfoCol();
    // The seven values come in the order of the card's captions. value() gives an empty text for a
    // place the list does not have, so a shorter list is no error.
    LabMTable->setText(info.value(0));
    LabMField->setText(info.value(1));
    LabSeltable->setText(info.value(2));
    LabSelField->setText(info.value(3));
    FlatEditSelCondision->setText(info.value(4));
    FlatEditCondisionRef->setText(info.value(5));
    FlatEditCondisionOthe->setText(info.value(6));
    FrameInfo->move(tw(1680), tw(600));
    FrameInfo->show();
    FrameInfo->raise();
}

void Frm_SetSortGroup::PushButSave_Click()
{
    if (!m_unsaved || !m_drive)
        return;
    // Values still standing in the editor must reach the item before the drive is written, or they
    // would be missing from the save.
    if (m_item)
        WritePending();
    QString failed;
    m_drive->SavetoDB(failed);
    // The drive reports trouble through this text. On failure m_unsaved stays true, so the next
    // change of field or closing asks again.
    if (!failed.isEmpty()) {
        Notice(failed, QStringLiteral("存储失败！"));
        return;
    }
    Notice(QStringLiteral("保存成功！"));
    m_unsaved = false;
}

void Frm_SetSortGroup::AskSave()
{
    if (!m_unsaved)
        return;
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("之前的设置还没有保存，是否保存？"), PublicFunction_Bas::MsgYesNo,
                                    QStringLiteral("保存提示："))
        == MessageHandler::IdYes)
        PushButSave_Click();
    else
        m_unsaved = false; // the edits stay in the lists for a later save
}

// Accepting, rejecting and the window's close button all end here, so the question about unsaved
// edits is put once, before the dialog hides.
void Frm_SetSortGroup::done(int result)
{
    AskSave();
    m_loaded = false;
    QDialog::done(result);
}

void Frm_SetSortGroup::Notice(const QString &text, const QString &title) const
{
    MessageHandler::current().showNotice(text, 2, title, false, QString());
}

// Sets state 6 on an edited item, except one still in state 5, which keeps the mark it got in
// AddVirtualField.
void Frm_SetSortGroup::MarkChanged(VMFieldItem_Cls &item)
{
    if (item.VMFieldState() != 5)
        item.setVMFieldState(6);
}
