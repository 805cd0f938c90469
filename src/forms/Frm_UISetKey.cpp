/*
 * Runs the dialog that links keywords to a designed form. A click in the form tree takes the form
 * from gUIGrids into m_form and spreads its comma-separated GridFieldKeys over the keyword boxes;
 * saving collects the visible boxes back into the same form and has it stored. On the other side
 * three combo boxes work as a chain: a ledger fills the field list, a field fills the value list,
 * and a picked value lands in a keyword box. The boxes are a pool that grows and is hidden rather
 * than destroyed, so the methods count and collect by hidden state. A form must be chosen before
 * saving.
 */
#include "forms/Frm_UISetKey.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "forms/UIGrids_Cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/xtp/ImageList.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The three prompts are also the "nothing chosen" marks: the click handlers compare the current
// text with them, so the item added to a list and the text tested must stay the same constant.
const QString kSetKeyTablePrompt = QStringLiteral("请选择台帐");
const QString kSetKeyFieldPrompt = QStringLiteral("请选择字段");
const QString kSetKeyValuePrompt = QStringLiteral("请选择字段值");
// Key of the tree's root node. TVUIList_NodeClick ignores a node with this key, because the root
// stands for no form.
const QString kSetKeyRootKey = QStringLiteral("UIListTopKey");
constexpr int kSetKeyNodeKeyRole = Qt::UserRole;
constexpr int kSetKeyNodeTagRole = Qt::UserRole + 1;

// Used in the catch blocks of the steps. Most of them run from Qt events, and Qt does not support
// exceptions passing through its event loop, so a step reports its name here and ends with
// whatever it had done so far.
void setKeyStepError(const char *step)
{
    PublicFunction_Bas::ShowMsg(QStringLiteral("Err on ") + QLatin1String(step), PublicFunction_Bas::MsgInformation);
}

void setKeyNotice(const QString &text)
{
    MessageHandler::current().showNotice(text, 2, QString(), false, QString());
}

// A tree picture: the normal one, and the third picture while the node is selected.
QIcon setKeyNodeIcon(const QList<QIcon> &pictures, qint32 picture)
{
    // Picture numbers count from 1, so picture 2 is list index 1. value() gives a null icon for a
    // number outside the list instead of failing.
    QIcon icon = pictures.value(picture - 1);
    const QIcon selected = pictures.value(2);
    // QIcon is implicitly shared: adding pixmaps detaches this copy, and the icon in the list
    // keeps its own look.
    for (const QSize &size : selected.availableSizes())
        icon.addPixmap(selected.pixmap(size), QIcon::Selected);
    return icon;
}

} // namespace

// Builds the widgets and connections only; data is loaded on the first show. Box 0 is created here
// because arrange, InitPushEdit and GetUIKeys call first() on the box list without testing for an
// empty list.
Frm_UISetKey::Frm_UISetKey(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UISetKey"));
    setWindowTitle(QStringLiteral("表单关键字设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    resize(tw(7155), tw(6450));

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Label1 = new QLabel(QStringLiteral("选择台帐："), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(120), tw(120), tw(975), tw(255));
    ComboTable = new QComboBox(Picture1);
    ComboTable->setObjectName(QStringLiteral("ComboTable"));
    ComboTable->setGeometry(tw(1080), tw(120), tw(2775), tw(300));
    LabFields = new QLabel(QStringLiteral("选择字段："), Picture1);
    LabFields->setObjectName(QStringLiteral("LabFields"));
    LabFields->setGeometry(tw(3960), tw(120), tw(975), tw(255));
    ComboFields = new QComboBox(Picture1);
    ComboFields->setObjectName(QStringLiteral("ComboFields"));
    ComboFields->setGeometry(tw(4920), tw(120), tw(2055), tw(300));
    PushButAddText = new QPushButton(QStringLiteral("增加"), Picture1);
    PushButAddText->setObjectName(QStringLiteral("PushButAddText"));
    PushButSave = new QPushButton(QStringLiteral("保存"), Picture1);
    PushButSave->setObjectName(QStringLiteral("PushButSave"));

    PicLeft = new QWidget(this);
    PicLeft->setObjectName(QStringLiteral("PicLeft"));
    TVUIList = new QTreeWidget(PicLeft);
    TVUIList->setObjectName(QStringLiteral("TVUIList"));
    TVUIList->setHeaderHidden(true);

    PicRight = new QWidget(this);
    PicRight->setObjectName(QStringLiteral("PicRight"));
    auto *first = new QLineEdit(PicRight);
    first->setObjectName(QStringLiteral("FlatEditUiSetKey"));
    // The filter turns the box losing focus into a call of FlatEditUiSetKey_LostFocus. boxAt
    // installs it on later boxes too; without it a box would skip the duplicate test.
    first->installEventFilter(this);
    FlatEditUiSetKey << first;
    ComboFieldValue = new QComboBox(PicRight);
    ComboFieldValue->setObjectName(QStringLiteral("ComboFieldValue"));
    ComboFieldValue->resize(tw(3495), tw(300));

    // The order matters: setKeyNodeIcon picks by position, 1 for form nodes, 2 for the root and
    // the third for the selected state.
    ImageList1 = {xtp::ImageList::TileIcon(qRgb(0x2e, 0x7d, 0x32), QStringLiteral("表")),
                  xtp::ImageList::TileIcon(qRgb(0x15, 0x65, 0xc0), QStringLiteral("列")),
                  xtp::ImageList::TileIcon(qRgb(0xef, 0x6c, 0x00), QStringLiteral("选"))};

    // activated fires on a user's choice only, so filling the lists and setting their index from
    // code does not start the handlers. currentIndexChanged would run them during each refill.
    connect(ComboTable, &QComboBox::activated, this, &Frm_UISetKey::ComboTable_Click);
    connect(ComboFields, &QComboBox::activated, this, &Frm_UISetKey::ComboFields_Click);
    connect(ComboFieldValue, &QComboBox::activated, this, &Frm_UISetKey::ComboFieldValue_Click);
    connect(PushButAddText, &QPushButton::clicked, this, &Frm_UISetKey::PushButAddText_Click);
    connect(PushButSave, &QPushButton::clicked, this, &Frm_UISetKey::PushButSave_Click);
    connect(TVUIList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TVUIList_NodeClick(node); });
}

void Frm_UISetKey::showEvent(QShowEvent *event)
{
    // A window can be shown more than once. The flag keeps the lists, the tree and the user's
    // entries from being reset by a later show.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        centreOnScreen(this);
        // Must follow Form_Load, which fills the tree. With no forms loaded there is no root, and
        // the start form is passed over, as is an ID that matches no node.
        if (!m_startForm.isEmpty() && TVUIList->topLevelItemCount() > 0) {
            QTreeWidgetItem *root = TVUIList->topLevelItem(0);
            for (int i = 0; i < root->childCount(); ++i) {
                QTreeWidgetItem *node = root->child(i);
                if (node->data(0, kSetKeyNodeKeyRole).toString() == m_startForm) {
                    TVUIList->setCurrentItem(node);
                    // setCurrentItem marks the node but does not emit itemClicked, so the handler
                    // that loads the keywords is called directly.
                    TVUIList_NodeClick(node);
                    break;
                }
            }
        }
    }
    QDialog::showEvent(event);
}

void Frm_UISetKey::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    arrange();
}

bool Frm_UISetKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // The pointer is only compared with those in the list, so a watched object that is not a
        // keyword box gives -1 and is left alone.
        const qint32 index = qint32(FlatEditUiSetKey.indexOf(static_cast<QLineEdit *>(watched)));
        if (index >= 0)
            FlatEditUiSetKey_LostFocus(index);
    }
    // The event is passed on, not consumed: the line edit still needs its own focus handling.
    return QDialog::eventFilter(watched, event);
}

// Lays out the panels on load and again on every resize. Box 0 is placed here; the further boxes
// keep the place boxAt gave them.
void Frm_UISetKey::arrange()
{
    // The width is held; the height follows the user. The panels: top, left and right.
    if (width() != tw(7275))
        setFixedWidth(tw(7275));
    setWindowTitle(QStringLiteral("表单关键字设置"));
    const int top = tw(975);
    Picture1->setGeometry(0, 0, width(), top);
    PicLeft->setGeometry(0, top, tw(3375), height() - top);
    PicRight->setGeometry(width() - tw(3780), top, tw(3780), height() - top);
    TVUIList->setGeometry(tw(120), tw(120), PicLeft->width() - tw(240), PicLeft->height() - tw(500));
    QLineEdit *first = FlatEditUiSetKey.first();
    first->setGeometry(tw(120), tw(120), tw(3495), tw(375));
    first->show();
    ComboFieldValue->move(first->x(), first->geometry().bottom() + 1 + tw(105));
    // The two dependent lists start hidden and are hidden again by each resize, until
    // ComboTable_Click and ComboFields_Click show them.
    ComboFieldValue->hide();
    ComboFields->hide();
    ComboTable->show();
    // QRect's bottom() is y + height - 1, so the 1 is added to reach the first free pixel before
    // the gap. The same sum is used wherever a widget is placed below another.
    const int buttonsTop = LabFields->geometry().bottom() + 1 + tw(105);
    PushButAddText->setGeometry(ComboTable->x() + ComboTable->width(), buttonsTop, tw(615), tw(375));
    PushButSave->setGeometry(PushButAddText->geometry().right() + 1 + tw(200), buttonsTop, tw(615), tw(375));
}

void Frm_UISetKey::Form_Load()
{
    try {
        arrange();
        InitComboTableItems();
        InitTvUIlist();
    } catch (const TrappedError &) {
        setKeyStepError("Form_Load");
    }
}

void Frm_UISetKey::InitComboTableItems()
{
    try {
        if (!gDBBase || !gDBBase->UserTable)
            return;
        // Reached only when the catalogue exists; otherwise the list stays as it was, without even
        // a prompt.
        ComboTable->clear();
        ComboTable->addItem(kSetKeyTablePrompt);
        ComboTable->setCurrentIndex(0);
        m_tables.clear();
        for (const std::shared_ptr<TTable_Cls> &table : *gDBBase->UserTable) {
            ComboTable->addItem(table->TableCaption());
            const QString key = table->TableCaption().toCaseFolded();
            // Captions are compared without case, so "Ab" and "AB" collide. The repeated caption
            // is then already in the list, the map keeps the table of the first one, and the fill
            // stops before the remaining ledgers.
            if (m_tables.contains(key))
                throw KeyedCollection<QString>::keyTaken();
            m_tables.insert(key, table->TableName_str);
        }
    } catch (const TrappedError &) {
        setKeyStepError("InitComboTableItems");
    }
}

void Frm_UISetKey::ComboTable_Click()
{
    try {
        const QString text = ComboTable->currentText();
        if (text != kSetKeyTablePrompt && !text.isEmpty()) {
            // The list shows captions while the catalogue is addressed by table name; the map
            // translates. An unknown caption gives an empty name, which InitComboFields turns
            // away.
            m_table = m_tables.value(text.toCaseFolded());
            InitComboFields();
            ComboFields->show();
        } else {
            ComboFields->hide();
        }
    } catch (const TrappedError &) {
        setKeyStepError("ComboTable_Click");
    }
}

void Frm_UISetKey::InitComboFields()
{
    try {
        // HasTable is tested before Item is called for the table. On any of these exits the field
        // list keeps its former content.
        if (m_table.isEmpty() || !gDBBase || !gDBBase->UserTable || !gDBBase->UserTable->HasTable(m_table))
            return;
        ComboFields->clear();
        ComboFields->addItem(kSetKeyFieldPrompt);
        ComboFields->setCurrentIndex(0);
        m_fields.clear();
        for (const std::shared_ptr<TField> &field : gDBBase->UserTable->Item(m_table)->Fields_()) {
            ComboFields->addItem(field->cViewName_str());
            const QString key = field->cViewName_str().toCaseFolded();
            if (m_fields.contains(key))
                throw KeyedCollection<QString>::keyTaken();
            // Works as in InitComboTableItems: folded caption to column name, with a repeated
            // caption ending the fill.
            m_fields.insert(key, field->Name_Str());
        }
    } catch (const TrappedError &) {
        setKeyStepError("InitComboFields");
    }
}

void Frm_UISetKey::ComboFields_Click()
{
    try {
        const QString text = ComboFields->currentText();
        if (text != kSetKeyFieldPrompt && !text.isEmpty()) {
            m_column = m_fields.value(text.toCaseFolded());
            if (!m_column.isEmpty() && !m_table.isEmpty()) {
                // Filled before it is shown, so the values belong to the field just picked. Both
                // names must be known, since the query needs table and column.
                GetFieldValue(m_table, m_column);
                ComboFieldValue->show();
            }
        } else {
            ComboFieldValue->hide();
        }
    } catch (const TrappedError &) {
        setKeyStepError("ComboFields_Click");
    }
}

void Frm_UISetKey::GetFieldValue(const QString &table, const QString &column)
{
    try {
        // The names come from the ledger catalogue, never from typed text.
        TField field;
        field.setName_Str(column);
        field.FatherTable = table;
        const ado::RecordsetPtr values = field.ReadDistinctList();
        // Tested before the list is cleared: without a result the previous values stay.
        if (!values)
            return;
        ComboFieldValue->clear();
        ComboFieldValue->addItem(kSetKeyValuePrompt);
        ComboFieldValue->setCurrentIndex(0);
        for (; !values->Eof(); values->MoveNext())
            ComboFieldValue->addItem(vb::CStr(values->Field(0).Value()));
    } catch (const TrappedError &) {
        setKeyStepError("GetFieldValue");
    }
}

// Puts the picked value into the last visible box when that is empty, otherwise into a new one
// after it. With "A" and "B" visible the count is 2: box 1 is full, so box 2 is taken.
void Frm_UISetKey::ComboFieldValue_Click()
{
    try {
        const QString text = ComboFieldValue->currentText();
        const qint32 visible = GetVisibleEditCount();
        for (qint32 i = 0; i < visible && !text.isEmpty(); ++i) {
            // The comparison is exact, including case, and covers the visible boxes only; hidden
            // ones may still hold text of an earlier form.
            if (FlatEditUiSetKey.at(i)->text() == text) {
                setKeyNotice(QStringLiteral("改关键字已经存在，请选择其他关键字名称！"));
                return;
            }
        }
        if (text.isEmpty() || text == kSetKeyValuePrompt || visible == 0)
            return;
        QLineEdit *last = FlatEditUiSetKey.at(visible - 1);
        if (last->text().isEmpty()) {
            last->setText(text);
            return;
        }
        QLineEdit *next = boxAt(visible, 105);
        next->setText(text);
        next->show();
        // The value list sits under the last box and has to move down with each box added, or it
        // would cover the new one.
        valueListBelow(next);
    } catch (const TrappedError &) {
        setKeyStepError("ComboFieldValue_Click");
    }
}

// Adds one empty box at the end. The last visible box must have text first, so repeated clicks do
// not pile up empty boxes.
void Frm_UISetKey::PushButAddText_Click()
{
    try {
        const qint32 visible = GetVisibleEditCount();
        if (visible == 0)
            return;
        if (FlatEditUiSetKey.at(visible - 1)->text().isEmpty()) {
            setKeyNotice(QStringLiteral("当前输入框名称没有任何文字，请先输入当前关键字名称"));
            return;
        }
        QLineEdit *next = boxAt(visible, 100);
        // A reused box keeps its old text while hidden, so it is emptied before it is shown.
        next->clear();
        next->show();
        valueListBelow(next);
    } catch (const TrappedError &) {
        setKeyStepError("PushButAddText_Click");
    }
}

// Makes a typed duplicate distinct by appending a running number. With "A" in box 0 and again in
// box 1, the first clash turns box 1 into "A1"; the counter goes on for the life of the window, so
// the next clash appends 2.
void Frm_UISetKey::FlatEditUiSetKey_LostFocus(qint32 index)
{
    try {
        QLineEdit *box = FlatEditUiSetKey.at(index);
        const QString text = box->text();
        if (text.isEmpty())
            return;
        const qint32 visible = GetVisibleEditCount();
        for (qint32 i = 0; i < visible; ++i) {
            // The box's own index is left out, as its text would otherwise always match itself.
            if (i != index && FlatEditUiSetKey.at(i)->text() == text) {
                ++m_sameCount;
                box->setText(text + QString::number(m_sameCount));
                PublicFunction_Bas::ShowMsg(QStringLiteral("已经存在相同的关键字，请输入其他关键字名称！"),
                                            PublicFunction_Bas::MsgInformation);
                return;
            }
        }
    } catch (const TrappedError &) {
        setKeyStepError("FlatEditUiSetKey_LostFocus");
    }
}

void Frm_UISetKey::InitTvUIlist()
{
    try {
        // The forms are loaded only if no other part of the program has done so; the tree then
        // shows that shared list.
        if (!gUIGrids)
            PublicFunction_Bas::LoadUIGrids();
        if (gUIGrids->Count() == 0)
            return;
        TVUIList->clear();
        auto *root = new QTreeWidgetItem(TVUIList, {QStringLiteral("表单列表")});
        root->setData(0, kSetKeyNodeKeyRole, kSetKeyRootKey);
        root->setIcon(0, setKeyNodeIcon(ImageList1, 2));
        root->setExpanded(true);
        // Positions in the form list run from 1 to Count(), unlike the Qt containers here. Each
        // node keeps the form's ID, by which a click finds the form again, so equal names do no
        // harm.
        for (qint32 i = 1; i <= gUIGrids->Count(); ++i) {
            const std::shared_ptr<UIGrid_Cls> form = gUIGrids->Item(i);
            auto *node = new QTreeWidgetItem(root, {form->Name_()});
            node->setData(0, kSetKeyNodeKeyRole, form->ID_str());
            node->setData(0, kSetKeyNodeTagRole, form->FatherKey_);
            node->setIcon(0, setKeyNodeIcon(ImageList1, 1));
        }
    } catch (const TrappedError &) {
        setKeyStepError("InitTvUIlist");
    }
}

void Frm_UISetKey::TVUIList_NodeClick(QTreeWidgetItem *node)
{
    try {
        if (!gUIGrids) {
            setKeyNotice(QStringLiteral("没有任何表单，请先设计表单文件！"));
            return;
        }
        const QString key = node ? node->data(0, kSetKeyNodeKeyRole).toString() : QString();
        // Clicking the root or an empty place changes nothing: the form chosen before stays
        // chosen, with its boxes.
        if (gUIGrids->Count() == 0 || key.isEmpty() || key == kSetKeyRootKey)
            return;
        // A shared pointer to the listed form, not a copy, so a later save changes the form held
        // by gUIGrids.
        m_form = gUIGrids->Item(key);
        const auto items = PublicFunction_Bas::SplitToCollection(m_form->GridFieldKeys, QStringLiteral(","), true);
        // The comma matches the one GetUIKeys joins with. The keywords are split before the boxes
        // are reset.
        InitPushEdit();
        for (qint32 k = 1; k <= items->Count(); ++k) {
            // Keywords count from 1 and boxes from 0: "A,B" fills box 0 with "A" and box 1 with
            // "B". Going up in order keeps the visible boxes an unbroken run and lets boxAt create
            // at most one box per step.
            QLineEdit *box = boxAt(k - 1, 100);
            box->clear();
            box->show();
            valueListBelow(box);
            box->setText(*items->Item(k));
        }
    } catch (const TrappedError &) {
        setKeyStepError("TVUIList_NodeClick");
    }
}

void Frm_UISetKey::InitPushEdit()
{
    try {
        // Boxes after the first are hidden with their text left in them. Readers therefore have to
        // skip hidden boxes, and whoever shows one again has to set or clear its text.
        for (qint32 i = 1; i < FlatEditUiSetKey.size(); ++i)
            FlatEditUiSetKey.at(i)->hide();
        QLineEdit *first = FlatEditUiSetKey.first();
        first->clear();
        first->show();
        valueListBelow(first);
        // On a list that is not editable this selects the matching item; before any field was
        // picked there is no prompt item and the call has no effect.
        ComboFieldValue->setCurrentText(kSetKeyValuePrompt);
    } catch (const TrappedError &) {
        setKeyStepError("InitPushEdit");
    }
}

QString Frm_UISetKey::GetUIKeys()
{
    try {
        // An empty box 0 means "no keywords", even if later boxes hold text; PushButSave_Click
        // then asks before it clears the form's list.
        if (FlatEditUiSetKey.first()->text().isEmpty())
            return QString();
        QStringList keys;
        for (QLineEdit *box : std::as_const(FlatEditUiSetKey)) {
            // isHidden tells whether the box itself was hidden. isVisible would also be false
            // while the window is not on screen and so lose keywords.
            if (!box->isHidden() && !box->text().isEmpty())
                keys << box->text();
        }
        return keys.join(QLatin1Char(','));
    } catch (const TrappedError &) {
        setKeyStepError("GetUIKeys");
    }
    return QString();
}

// Since the visible boxes run unbroken from box 0, the count serves both as the index of the next
// box and, less 1, as that of the last visible one.
qint32 Frm_UISetKey::GetVisibleEditCount()
{
    qint32 visible = 0;
    for (QLineEdit *box : std::as_const(FlatEditUiSetKey)) {
        if (!box->isHidden())
            ++visible;
    }
    return visible;
}

void Frm_UISetKey::PushButSave_Click()
{
    if (!m_form) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("你还没有选择表单，请在右边的列表中选择表单！"),
                                    PublicFunction_Bas::MsgInformation);
        return;
    }
    const QString keys = GetUIKeys();
    // ShowMsg runs only when the list is empty. An answer other than 1 leaves the form and its
    // stored keywords as they are.
    if (keys.isEmpty()
        && PublicFunction_Bas::ShowMsg(QStringLiteral("目前还没有任何关联关键字，是否清空表单关联关键字？"), 1) != 1)
        return;
    // The listed form itself: matching by keyword sees the new list at once.
    m_form->GridFieldKeys = keys;
    m_form->SaveSelectKeyToDB();
}

// Reuses the box at the index or appends one. The caller passes an index no greater than the
// list's size, so a new box gets exactly that index. The gap counts for a new box only; an
// existing one stays where it is.
QLineEdit *Frm_UISetKey::boxAt(qint32 index, qint32 gap)
{
    if (index < FlatEditUiSetKey.size())
        return FlatEditUiSetKey.at(index);
    const QLineEdit *previous = FlatEditUiSetKey.last();
    // PicRight owns the box and deletes it; the list only refers to it. The new box is hidden
    // until the caller shows it.
    auto *box = new QLineEdit(PicRight);
    box->setObjectName(QStringLiteral("FlatEditUiSetKey_%1").arg(index));
    box->setGeometry(previous->x(), previous->geometry().bottom() + 1 + tw(gap), previous->width(), previous->height());
    box->installEventFilter(this);
    FlatEditUiSetKey << box;
    return box;
}

void Frm_UISetKey::valueListBelow(const QLineEdit *box)
{
    ComboFieldValue->move(box->x(), box->geometry().bottom() + 1 + tw(105));
    // Boxes made later lie above the value list in stacking order, so it is raised to stay
    // clickable where they overlap.
    ComboFieldValue->raise();
}
