/*
 * Shows one account's function permissions as ticks and turns the ticks back into the packed text.
 * The constructor builds a tree from the permission list's P1 entry and a sheet from its P101 and
 * P201 sections, with a permission number on the nodes and rows. SetInitValue has to be called
 * before the window is shown, because the first activation unpacks PowText and sets the ticks from
 * it. Apply collects the ticks into a string of flags, packs it into PowText and passes it to the
 * opener through BackValue. Marked keeps later activations from overwriting what the user has
 * ticked meanwhile.
 */
#include "rights/windows/Frm_UserPow.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "platform/spread/SheetView.h"
#include "rights/PowerS_Cls.h"
#include "rights/power_Cls.h"
#include "rights/windows/AccountWindows_p.h"
#include "widgets/WindowHelpers.h"

#include <QEvent>
#include <QGroupBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

constexpr int kPowKeyRole = Qt::UserRole + 1;
const QString kPowApplyPosition = QStringLiteral("in [Frm_UserPow:QvBut_Apply_Click] ");
// One width per sheet column. Columns count from 1, so column 3, the name, takes the 45 at index
// 2. buildGrid takes the column count from this array, so the column numbers below must stay
// within its length.
constexpr double kPowColumnWidths[] = {2, 2, 45, 2, 5, 2, 4};
constexpr int kPowNameCol = 3;
constexpr int kPowFirstBoxCol = 5;
constexpr int kPowSecondBoxCol = 7;

// A tag that is a whole number, as the sheet's rows carry their positions.
bool powTagNumber(const QString &tag, int &number)
{
    // An empty or non-numeric tag answers false. Activate and apply rely on this to pass over rows
    // and cells that carry no permission.
    bool ok = false;
    number = tag.trimmed().toInt(&ok);
    return ok;
}

QTreeWidgetItem *powNode(const QString &key, const QString &text)
{
    auto *node = new QTreeWidgetItem(QStringList(text));
    // This key is what Node, Activate and apply go by; the text and the picture are for display.
    node->setData(0, kPowKeyRole, key);
    node->setIcon(0, accountwindows::picture(1));
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    return node;
}

} // namespace

Frm_UserPow::Frm_UserPow(QWidget *parent) : RightsGuardedDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UserPow"));
    setWindowTitle(QStringLiteral("用户权限设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(8200), tw(6600));

    SSTabPow = new QTabWidget(this);
    SSTabPow->setObjectName(QStringLiteral("SSTabPow"));
    SSTabPow->setGeometry(tw(60), tw(60), tw(8080), tw(5800));
    auto *basePage = new QWidget;
    TrVPowBase = new QTreeWidget(basePage);
    TrVPowBase->setObjectName(QStringLiteral("TrVPowBase"));
    TrVPowBase->setHeaderHidden(true);
    TrVPowBase->setGeometry(tw(120), tw(120), tw(4600), tw(5100));
    Fr1 = new QGroupBox(QStringLiteral("说明"), basePage);
    Fr1->setObjectName(QStringLiteral("Fr1"));
    Fr1->setGeometry(tw(4840), tw(60), tw(3000), tw(5160));
    Text1 = new QTextEdit(Fr1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setGeometry(tw(120), tw(300), tw(2760), tw(4740));
    auto *appPage = new QWidget;
    fpSprd = new spread::SheetView(appPage);
    fpSprd->setObjectName(QStringLiteral("fpSprd"));
    fpSprd->setGeometry(tw(60), tw(60), tw(7880), tw(5200));
    SSTabPow->addTab(basePage, QStringLiteral("系统权限"));
    SSTabPow->addTab(appPage, QStringLiteral("应用权限"));

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, tw(5900), tw(8200), tw(700));
    QvBut_Apply = new QvButton(Picture1);
    QvBut_Apply->setObjectName(QStringLiteral("QvBut_Apply"));
    QvBut_Apply->setCaption(QStringLiteral("应 用"));
    QvBut_Apply->setGeometry(tw(5300), tw(120), tw(1215), tw(375));
    QvBut_Close = new QvButton(Picture1);
    QvBut_Close->setObjectName(QStringLiteral("QvBut_Close"));
    QvBut_Close->setCaption(QStringLiteral("关 闭"));
    QvBut_Close->setGeometry(tw(6700), tw(120), tw(1215), tw(375));
    connect(QvBut_Apply, &QvButton::Click, this, &Frm_UserPow::Apply);
    connect(QvBut_Close, &QvButton::Click, this, &QDialog::reject);

    // Loading: the sheet, then the tree; the application tab is the one shown.
    buildGrid();
    buildTree();
    SSTabPow->setCurrentIndex(1);
}

Frm_UserPow::~Frm_UserPow() = default;

void Frm_UserPow::SetInitValue(const QString &text, QObject *opener)
{
    // Only stores the values. A window that is showing and already marked keeps its ticks until it
    // is hidden and shown again.
    PowText = text;
    Opener = opener;
}

bool Frm_UserPow::BackValue()
{
    // Opener is a QPointer, so it reads null once that object is destroyed, and the call is then
    // skipped. The opener is reached by method name, so this window need not know its class.
    if (Opener)
        CallByName(Opener, "BackValue", {PowText});
    return true;
}

QTreeWidgetItem *Frm_UserPow::Node(const QString &key) const
{
    for (QTreeWidgetItemIterator it(TrVPowBase); *it; ++it) {
        if ((*it)->data(0, kPowKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

void Frm_UserPow::buildTree()
{
    // clear() deletes the old nodes, so pointers taken from Node do not survive a rebuild. Without
    // a permission list or its P1 entry the tree stays empty.
    TrVPowBase->clear();
    const std::shared_ptr<power_Cls> base = gPowerS ? gPowerS->Item(QStringLiteral("P1")) : nullptr;
    if (!base)
        return;
    // The letter tells the two kinds of node apart, as Activate asks about "P" keys only. An entry
    // numbered 1 with a child numbered 7 gives the keys "T1" and "P7".
    QTreeWidgetItem *root = powNode(QStringLiteral("T") + QString::number(base->PowIndex()), base->PowName());
    TrVPowBase->addTopLevelItem(root);
    for (const auto &child : *base->PowerS())
        root->addChild(powNode(QStringLiteral("P") + QString::number(child->PowIndex()), child->PowName()));
    root->setExpanded(true);
}

void Frm_UserPow::buildGrid()
{
    spread::SheetModel *sheet = fpSprd->sheet();
    sheet->setMaxCols(int(std::size(kPowColumnWidths)));
    for (int col = 1; col <= int(std::size(kPowColumnWidths)); ++col)
        sheet->setColWidth(col, kPowColumnWidths[col - 1]);
    spread::SheetSettings settings = sheet->settings();
    settings.rowHeadersShown = false;
    settings.colHeadersShown = false;
    settings.gridShown = false;
    sheet->setSettings(settings);

    int row = 0;
    QString previous; // a child named like the one before it gets no row, across the sections too
    const auto picture = [sheet](int col, int r, int number) {
        sheet->setCellType(col, r, spread::CellType::Picture);
        sheet->setPicture(spread::SheetRange(col, r), accountwindows::picture(number).pixmap(16, 16));
    };
    const auto box = [sheet](int col, int r, qint16 index, const char *tag) {
        sheet->setCellType(col, r, spread::CellType::CheckBox);
        sheet->setButtonText(spread::SheetRange(col, r), QString::number(index));
        // Reading back goes by this tag, not by the number shown in the cell. Any whole number
        // marks the cell as a box; its value is not used in this class.
        sheet->setTag(col, r, QLatin1String(tag));
        sheet->setLocked(col, r, false);
    };
    for (const char *key : {"P101", "P201"}) {
        const std::shared_ptr<power_Cls> section = gPowerS ? gPowerS->Item(QLatin1String(key)) : nullptr;
        if (!section)
            continue; // a section the list lacks is left out
        // A P101 row stands for two neighbouring flags: for a child numbered 20 the first box is
        // flag 20 and the second is flag 21. A P201 row has the first box only.
        const bool twoBoxes = QLatin1String(key) == QLatin1String("P101");
        // The row number rises first and the sheet grows to hold it, because the cells are written
        // right after. std::max keeps the rows the sheet already has; the end of the method cuts
        // it to the rows filled.
        sheet->setMaxRows(std::max(sheet->maxRows(), ++row));
        sheet->setText(kPowNameCol, row, section->PowName());
        // The heading carries a number in the name column but gets no box tags, so Activate and
        // apply find no box to tick or read on it.
        sheet->setTag(kPowNameCol, row, QString::number(section->PowIndex()));
        sheet->setBold(kPowNameCol, row, true);
        sheet->setForeColor(kPowNameCol, row, QColor(0, 0, 0x80));
        for (const auto &child : *section->PowerS()) {
            if (child->PowName() == previous)
                continue;
            previous = child->PowName();
            sheet->setMaxRows(std::max(sheet->maxRows(), ++row));
            picture(2, row, 2);
            sheet->setText(kPowNameCol, row,
                           child->PowName() + QLatin1Char('(') + QString::number(child->PowIndex()) + QLatin1Char(')'));
            sheet->setTag(kPowNameCol, row, QString::number(child->PowIndex()));
            picture(4, row, twoBoxes ? 3 : 4);
            box(kPowFirstBoxCol, row, child->PowIndex(), twoBoxes ? "2" : "1");
            if (twoBoxes) {
                picture(6, row, 4);
                box(kPowSecondBoxCol, row, child->PowIndex(), "1");
            }
        }
    }
    // When neither section exists this is 0, and the loops over maxRows() have nothing to do.
    sheet->setMaxRows(row);
}

bool Frm_UserPow::event(QEvent *event)
{
    // Activation comes again each time the user returns to the window; Marked turns the repeats
    // into no-ops.
    if (event->type() == QEvent::WindowActivate)
        Activate();
    return QDialog::event(event);
}

void Frm_UserPow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnOwner(this);
    Activate(); // a modal window is active once shown, wherever the platform tells it
}

void Frm_UserPow::hideEvent(QHideEvent *event)
{
    Marked = false; // the window unloads
    QDialog::hideEvent(event);
}

void Frm_UserPow::Activate()
{
    // Without gPowerS the window stays unmarked, so a later activation tries again.
    if (Marked || !gPowerS)
        return;
    // A packed text is read flag by flag; any other one character per position, as the engine reads it.
    gPowerS->PowStr = accountwindows::unpackPowText(PowText);
    for (QTreeWidgetItemIterator it(TrVPowBase); *it; ++it) {
        const QString key = (*it)->data(0, kPowKeyRole).toString();
        // mid(1) drops the letter, so "P7" asks about permission 7. The node is set either way,
        // ticked or cleared.
        if (key.startsWith(QLatin1Char('P')))
            (*it)->setCheckState(0, gPowerS->CheckPow(qint16(key.mid(1).toInt()), QString()) ? Qt::Checked
                                                                                             : Qt::Unchecked);
    }
    spread::SheetModel *sheet = fpSprd->sheet();
    for (int row = 1; row <= sheet->maxRows(); ++row) {
        int n = 0;
        int tag = 0;
        if (!powTagNumber(sheet->tag(kPowNameCol, row), n))
            continue;
        // The permission number comes from the name column; the box's own tag only tells that
        // there is a box. The second box asks about n + 1, matching what apply writes.
        if (powTagNumber(sheet->tag(kPowFirstBoxCol, row), tag) && gPowerS->CheckPow(qint16(n), QString()))
            sheet->setValue(kPowFirstBoxCol, row, 1);
        if (powTagNumber(sheet->tag(kPowSecondBoxCol, row), tag) && gPowerS->CheckPow(qint16(n + 1), QString()))
            sheet->setValue(kPowSecondBoxCol, row, 1);
    }
    // Set last, so that a step above that throws leaves the window unmarked and the next
    // activation starts over.
    Marked = true;
}

void Frm_UserPow::Apply()
{
    // A TrappedError is logged here and goes no further, since Qt does not support exceptions
    // thrown out of a slot that a signal called.
    try {
        apply();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kPowApplyPosition, 2);
    }
}

void Frm_UserPow::apply()
{
    // Every flag starts as '1', so a position that has neither a node nor a box is packed as if it
    // were ticked.
    QString flags(accountwindows::kPowFlagCount, QLatin1Char('1'));
    const auto put = [&flags](int position, bool on) {
        // Positions count from 1 and the text from 0, so position 7 changes index 6. A number out
        // of range throws before PowText is touched: Apply then logs the error, the kept text
        // stays as it was and nothing is handed back.
        if (position < 1 || position > flags.size())
            throw TrappedError::invalidCall();
        flags[position - 1] = on ? QLatin1Char('1') : QLatin1Char('0');
    };
    for (QTreeWidgetItemIterator it(TrVPowBase); *it; ++it)
        put((*it)->data(0, kPowKeyRole).toString().mid(1).toInt(), (*it)->checkState(0) == Qt::Checked);
    const spread::SheetModel *sheet = fpSprd->sheet();
    for (int row = 1; row <= sheet->maxRows(); ++row) {
        int n = 0;
        int tag = 0;
        if (!powTagNumber(sheet->tag(kPowNameCol, row), n))
            continue;
        if (powTagNumber(sheet->tag(kPowFirstBoxCol, row), tag))
            put(n, sheet->value(kPowFirstBoxCol, row).toInt() == 1);
        if (powTagNumber(sheet->tag(kPowSecondBoxCol, row), tag))
            put(n + 1, sheet->value(kPowSecondBoxCol, row).toInt() == 1);
    }
    // PowText has to be replaced before BackValue, which sends that member. The new text is also
    // what the next showing reads.
    PowText = accountwindows::packPowFlags(flags);
    BackValue();
}
