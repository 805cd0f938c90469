/*
 * Runs the two-tree picker in which the user chooses which fields of which ledgers to show, and in
 * what order. Callers fill the left tree ledger by ledger and may preselect fields; the arrow
 * buttons then move entries between the trees or shift them within the right one. The trees hold
 * the whole state: each entry carries its key, table tag and picture number in data roles, and the
 * adding methods look in both trees so that a chosen field is not offered again. BuildSelectList
 * finally reads the right tree from top to bottom and turns it into a field list and a table list.
 */
#include "records/dialogs/ColumnChooser.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/grid/GridControls.h"
#include "rights/CUser_cls.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>

using GridControls::placed;

namespace {

// Single selection matters here: the move methods act on the tree's current item and ignore it
// when it is not selected.
QTreeWidget *chooserTree(QGroupBox *frame, const char *name)
{
    auto *tree = new QTreeWidget(frame);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    return tree;
}

QvButton *chooserArrow(QWidget *parent, const char *name, QStyle::StandardPixmap arrow)
{
    auto *button = new QvButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCaption(QString());
    button->setPictureNormal(QApplication::style()->standardIcon(arrow).pixmap(16, 16));
    return button;
}

} // namespace

// With no current user nothing counts as hidden, so every field is offered.
bool ColumnChooserBase::HiddenFromUser(const QString &table, const QString &field)
{
    return gCurrUser && gCurrUser->HidesField(table, field);
}

ColumnChooserBase::ColumnChooserBase(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QStyle *style = QApplication::style();
    // The pictures are registered before any entry exists, because NewEntry takes its icon from
    // this list.
    ImageList1.SetIcon(PictureField, style->standardIcon(QStyle::SP_FileIcon));
    ImageList1.SetIcon(PictureTable, style->standardIcon(QStyle::SP_DirClosedIcon));
    ImageList1.SetIcon(PictureTableOpen, style->standardIcon(QStyle::SP_DirOpenIcon));
    ImageList1.SetIcon(PictureLedger, style->standardIcon(QStyle::SP_DriveHDIcon));

    Frame1 = new QGroupBox(QStringLiteral("所有栏目"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2 = new QGroupBox(QStringLiteral("显示栏目"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    TrResource = chooserTree(Frame1, "TrResource");
    TrView = chooserTree(Frame2, "TrView");
    TrView->setRootIsDecorated(false);
    QvButRight = chooserArrow(this, "QvButRight", QStyle::SP_ArrowRight);
    QvButLeft = chooserArrow(this, "QvButLeft", QStyle::SP_ArrowLeft);
    QvButUp = chooserArrow(this, "QvButUp", QStyle::SP_ArrowUp);
    QvButDown = chooserArrow(this, "QvButDown", QStyle::SP_ArrowDown);
    // Meant to move every field at once; no action is attached to them.
    QvButAllRight = chooserArrow(this, "QvButAllRight", QStyle::SP_MediaSeekForward);
    QvButAllLeft = chooserArrow(this, "QvButAllLeft", QStyle::SP_MediaSeekBackward);
    QvButApply = new QvButton(this);
    QvButApply->setObjectName(QStringLiteral("QvButApply"));
    QvButApply->setCaption(QStringLiteral("应用"));
    QvButClose = new QvButton(this);
    QvButClose->setObjectName(QStringLiteral("QvButClose"));
    QvButClose->setCaption(QStringLiteral("关闭"));
    // Must follow the creation of the frames, trees and buttons, since it positions all of them
    // through their pointers.
    LayOutTrees(60);

    connect(QvButRight, &QvButton::clicked, this, &ColumnChooserBase::MoveRight);
    connect(QvButLeft, &QvButton::clicked, this, &ColumnChooserBase::ReturnToAvailable);
    connect(QvButUp, &QvButton::clicked, this, &ColumnChooserBase::MoveUp);
    connect(QvButDown, &QvButton::clicked, this, &ColumnChooserBase::MoveDown);
    connect(QvButApply, &QvButton::clicked, this, [this] { Apply(); });
    connect(QvButClose, &QvButton::clicked, this, &QWidget::close);
}

ColumnChooserBase::~ColumnChooserBase() = default;

void ColumnChooserBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them leaves the dialog where the user has moved it.
    if (!event->spontaneous())
        centreOnOwner(this);
}

// Places everything relative to top, so that a larger value leaves room above the trees. With top
// = 60 the frames span 60 to 4560, the arrows start at 660 and step by 600 down to 3660, the
// bottom buttons sit at 4680, and the fixed height is 60 + 4500 + 120 + 375 + 150 = 5205.
void ColumnChooserBase::LayOutTrees(int top)
{
    const int height = 4500;
    Frame1->setGeometry(tw(120), tw(top), tw(3300), tw(height));
    Frame2->setGeometry(tw(4140), tw(top), tw(3300), tw(height));
    TrResource->setGeometry(tw(90), tw(240), tw(3120), tw(height - 330));
    TrView->setGeometry(tw(90), tw(240), tw(3120), tw(height - 330));
    // The left frame ends at 120 + 3300 = 3420 and the right one starts at 4140, so buttons 480
    // wide at 3540 keep a gap of 120 on both sides.
    const int middle = 3540;
    int y = top + 600;
    for (QvButton *button : {QvButRight, QvButLeft, QvButAllRight, QvButAllLeft, QvButUp, QvButDown}) {
        button->setGeometry(tw(middle), tw(y), tw(480), tw(375));
        y += 600;
    }
    QvButApply->setGeometry(tw(4860), tw(top + height + 120), tw(1215), tw(375));
    QvButClose->setGeometry(tw(6225), tw(top + height + 120), tw(1215), tw(375));
    setFixedSize(tw(7600), tw(top + height + 120 + 375 + 150));
}

// The entry comes back without a parent; the caller has to put it into a tree, which then owns it.
// The picture number is stored beside the icon because an icon can't be compared to tell a field
// from a ledger.
QTreeWidgetItem *ColumnChooserBase::NewEntry(const QString &key, const QString &text, int picture, const QString &tag)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KeyRole, key);
    item->setData(0, TagRole, tag);
    item->setData(0, PictureRole, picture);
    item->setIcon(0, ImageList1.Icon(picture));
    return item;
}

QString ColumnChooserBase::EntryKey(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString ColumnChooserBase::EntryTag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TagRole).toString() : QString();
}

int ColumnChooserBase::EntryPicture(const QTreeWidgetItem *item)
{
    if (!item)
        return 0;
    // An opened ledger shows its open picture.
    const int picture = item->data(0, PictureRole).toInt();
    // The stored number stays PictureTable for a ledger; the open state is worked out from the
    // expansion at the time of the call.
    return picture == PictureTable && item->isExpanded() ? PictureTableOpen : picture;
}

// Searches the top level and one level below, and returns the first match or null. The comparison
// is case-sensitive and looks at the key alone, so the table a field belongs to plays no part.
QTreeWidgetItem *ColumnChooserBase::FindEntry(const QTreeWidget &tree, const QString &key)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree.topLevelItem(i);
        if (EntryKey(top) == key)
            return top;
        for (int j = 0; j < top->childCount(); ++j) {
            if (EntryKey(top->child(j)) == key)
                return top->child(j);
        }
    }
    return nullptr;
}

// Throws when there is no database object or table list, and with a different error when the list
// has no such table. The reference outlives the local shared pointer, so it relies on another
// owner keeping the ledger alive.
TTable_Cls &ColumnChooserBase::Ledger(const QString &table)
{
    if (!gDBBase || !gDBBase->UserTable)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item(table);
    if (!ledger)
        throw TrappedError::invalidCall();
    return *ledger;
}

QString ColumnChooserBase::LedgerCaption(const QString &table)
{
    return Ledger(table).TableCaption();
}

// Builds "view name(ledger caption)", such as "Qty(Stock)". MoveRight composes the same form and
// ReturnToAvailable takes it apart, so the three have to change together.
QString ColumnChooserBase::SelectedText(const TField &field)
{
    return field.cViewName_str() + QLatin1Char('(') + LedgerCaption(field.FatherTable) + QLatin1Char(')');
}

void ColumnChooserBase::AddLedger(const TTable_Cls &table)
{
    // A ledger already in the tree is left as it is; its fields are not read again.
    if (FindEntry(*TrResource, table.TableName_str))
        return;
    QTreeWidgetItem *entry = NewEntry(table.TableName_str, table.TableCaption(), PictureTable);
    // The entry joins the tree before the loop so that FindEntry also sees the fields added by
    // earlier passes, and because setExpanded needs an item that is already in a tree.
    TrResource->addTopLevelItem(entry);
    for (const std::shared_ptr<TField> &field : table.Fields_()) {
        // A field already chosen (a loader run again on the open window) is not offered, nor one
        // the user's rights hide from him.
        if (field && !FindEntry(*TrResource, field->Name_Str()) && !FindEntry(*TrView, field->Name_Str())
            && !HiddenFromUser(table.TableName_str, field->Name_Str()))
            entry->addChild(NewEntry(field->Name_Str(), field->cViewName_str(), PictureField));
    }
    entry->setExpanded(true);
    entry->setIcon(0, ImageList1.Icon(PictureTableOpen));
}

// Works before or after AddLedger: AddToSelected removes a field already on offer, and AddLedger
// leaves out one already chosen.
void ColumnChooserBase::PreselectFields(const TTable_Cls &fields)
{
    for (const std::shared_ptr<TField> &field : fields.Fields_()) {
        if (!field || field->NotView || HiddenFromUser(field->FatherTable, field->Name_Str()))
            continue;
        // SelectedText can throw through Ledger, so each field is wrapped by itself instead of the
        // whole loop.
        GridControls::tolerant(
            [&] { AddToSelected(field->FatherTable, field->Name_Str(), SelectedText(*field)); });
    }
}

// Clearing deletes the items, so pointers to them must not be kept across this call. When the
// selected tree is kept, a following AddLedger leaves its fields out of the left tree.
void ColumnChooserBase::ClearTrees(bool alsoSelected)
{
    TrResource->clear();
    if (alsoSelected)
        TrView->clear();
}

// Returns false and changes nothing when the key is already chosen. On success the left tree's
// entry for the key is deleted, so callers must not touch that item afterwards.
bool ColumnChooserBase::AddToSelected(const QString &table, const QString &key, const QString &text)
{
    if (FindEntry(*TrView, key))
        return false;
    TrView->addTopLevelItem(NewEntry(key, text, PictureField, table));
    // The ledger entry stays, even with no field left under it.
    if (QTreeWidgetItem *available = FindEntry(*TrResource, key); available && available->childCount() == 0
                                                                   && EntryPicture(available) == PictureField)
        delete available;
    return true;
}

void ColumnChooserBase::MoveRight()
{
    QTreeWidgetItem *item = TrResource->currentItem();
    // An entry without a parent is a ledger, and ledgers don't move.
    if (!item || !item->isSelected() || !item->parent())
        return;
    QTreeWidgetItem *parent = item->parent();
    AddToSelected(EntryKey(parent), EntryKey(item), item->text(0) + QLatin1Char('(') + parent->text(0) + QLatin1Char(')'));
}

void ColumnChooserBase::ReturnToAvailable()
{
    QTreeWidgetItem *item = TrView->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString table = EntryTag(item);
    QString caption;
    // The caption stays empty if the lookup fails; the table name and the bracket search below
    // then stand in for it.
    GridControls::tolerant([&] { caption = LedgerCaption(table); });
    QTreeWidgetItem *ledger = nullptr;
    // Looks at the top level alone, unlike FindEntry, so a field whose key equals the table name
    // is not taken for the ledger.
    for (int i = 0; i < TrResource->topLevelItemCount() && !ledger; ++i) {
        if (EntryKey(TrResource->topLevelItem(i)) == table)
            ledger = TrResource->topLevelItem(i);
    }
    if (!ledger) {
        ledger = NewEntry(table, caption.isEmpty() ? table : caption, PictureTable);
        TrResource->addTopLevelItem(ledger);
        ledger->setExpanded(true);
        ledger->setIcon(0, ImageList1.Icon(PictureTableOpen));
    }
    // The view name as it was: the text without the ledger's caption in brackets at its end.
    QString text = item->text(0);
    // Cutting the exact suffix copes with brackets inside the caption: with caption "Stock(A)",
    // "Qty(Stock(A))" becomes "Qty", where a cut at the last opening bracket would leave
    // "Qty(Stock". That cut is the fallback when the caption is unknown or doesn't match.
    const QString suffix = QLatin1Char('(') + caption + QLatin1Char(')');
    if (!caption.isEmpty() && text.endsWith(suffix))
        text.chop(suffix.size());
    else if (text.endsWith(QLatin1Char(')')) && text.lastIndexOf(QLatin1Char('(')) >= 0)
        text.truncate(text.lastIndexOf(QLatin1Char('(')));
    // The key is read before the item is deleted. The field returns at the end of its ledger's
    // list, not at its former place.
    const QString key = EntryKey(item);
    delete item;
    if (!FindEntry(*TrResource, key))
        ledger->addChild(NewEntry(key, text, PictureField));
}

// Exchanges the contents of two neighbouring entries and leaves the items themselves in place. The
// picture is not exchanged, as AddToSelected gives each entry here the same one.
void ColumnChooserBase::Swap(int offset)
{
    QTreeWidgetItem *item = TrView->currentItem();
    if (!item || !item->isSelected())
        return;
    const int index = TrView->indexOfTopLevelItem(item);
    // topLevelItem answers null outside the range, which stops the first entry from moving up and
    // the last from moving down.
    QTreeWidgetItem *neighbour = TrView->topLevelItem(index + offset);
    if (index < 0 || !neighbour)
        return;
    const QString key = EntryKey(item), text = item->text(0), tag = EntryTag(item);
    item->setData(0, KeyRole, EntryKey(neighbour));
    item->setText(0, neighbour->text(0));
    item->setData(0, TagRole, EntryTag(neighbour));
    neighbour->setData(0, KeyRole, key);
    neighbour->setText(0, text);
    neighbour->setData(0, TagRole, tag);
    // The selection follows the moved contents, so pressing the arrow again carries the same field
    // further.
    TrView->setCurrentItem(neighbour);
    neighbour->setSelected(true);
}

void ColumnChooserBase::MoveUp()
{
    Swap(-1);
}

void ColumnChooserBase::MoveDown()
{
    Swap(1);
}

// The order of the right tree becomes the order of the columns. Fields A and B of USE1 followed by
// C of USE2 give "USE1.[A],USE1.[B],USE2.[C]" and the tables "USE1|USE2". With nothing chosen the
// user gets a balloon and both strings stay empty, which callers can test for.
ColumnChooserBase::SelectList ColumnChooserBase::BuildSelectList()
{
    SelectList result;
    if (TrView->topLevelItemCount() == 0) {
        DialogText::ShowBalloon(QStringLiteral("没有检测到栏目设置项,请选择栏目到右边窗口中."), 2);
        return result;
    }
    QStringList items;
    QStringList tables;
    for (int i = 0; i < TrView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = TrView->topLevelItem(i);
        const QString tag = EntryTag(item);
        items << tag + QStringLiteral(".[") + EntryKey(item) + QLatin1Char(']');
        // Whole names compare: "USE1" is not taken for listed when only "XUSE1" is.
        if (!tables.contains(tag, Qt::CaseInsensitive))
            tables << tag;
    }
    result.select = items.join(QLatin1Char(','));
    result.tables = tables.join(QLatin1Char('|'));
    return result;
}
