/*
 * Shows the accounts in a tree and edits the picked one's permissions as check boxes, with a
 * second pane in the same place for its row filters. The constructor creates and wires the
 * controls; the tree and the grid are filled at the first permitted showing. A pick loads the
 * account into SelectedUser, which both panes and both saves then work on. Each entry's index is
 * kept as a tag in the grid, so filling the boxes and collecting them use the same mapping.
 * GridFilling is raised while code writes boxes, so that those changes are not taken for clicks.
 */
#include "rights/windows/Frm_UserMag.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "platform/spread/SheetView.h"
#include "rights/CUser_cls.h"
#include "rights/PowerS_Cls.h"
#include "rights/RightsGuard.h"
#include "rights/power_Cls.h"
#include "rights/windows/AccountWindows_p.h"
#include "widgets/KeyedTree.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

namespace {

const QString kMagRootKey = QStringLiteral("TUsers");
const QString kMagUserKeyPrefix = QStringLiteral("User");
// A permission group takes six columns: picture, name, picture, first box, picture, second box.
// Blocks start at columns 1, 7, 13, so first boxes stand in columns 4, 10, 16 and second boxes in
// 6, 12, 18.
constexpr int kMagBlockCols = 6;
constexpr double kMagBlockWidths[kMagBlockCols] = {4, 20, 2, 2, 2, 2};
// Working size only; BuildPowerGrid cuts the sheet to the used columns and rows at its end.
constexpr int kMagGridSize = 500;
constexpr int kMagFirstBox = 3;  // offsets inside a block
constexpr int kMagSecondBox = 5;

void magPicture(spread::SheetModel *sheet, int col, int row, int number)
{
    sheet->setCellType(col, row, spread::CellType::Picture);
    sheet->setPicture(spread::SheetRange(col, row), accountwindows::picture(number).pixmap(16, 16));
    sheet->setPictureFlags(spread::SheetRange(col, row), spread::PictureCenter);
}

void magBox(spread::SheetModel *sheet, int col, int row)
{
    sheet->setCellType(col, row, spread::CellType::CheckBox);
    sheet->setLocked(col, row, false);
}

// False for an empty or non-numeric tag, which is how the grid loops recognise a cell without a
// permission entry.
bool magTagNumber(const QString &tag, int &number)
{
    bool ok = false;
    number = tag.trimmed().toInt(&ok);
    return ok;
}

bool magIsBox(const spread::SheetModel *sheet, int col, int row)
{
    return sheet->cellType(col, row) == spread::CellType::CheckBox;
}

} // namespace

Frm_UserMag::Frm_UserMag(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_UserMag"));
    setWindowTitle(QStringLiteral("用户权限管理"));
    // Qt holds the resize event of a hidden widget back until it is shown, so layoutControls does
    // not run here, before the controls exist.
    resize(tw(12000), tw(8000));
    setWindowState(Qt::WindowMaximized);

    Tv_User = new QTreeWidget(this);
    Tv_User->setObjectName(QStringLiteral("Tv_User"));
    Tv_User->setHeaderHidden(true);
    Tv_User->setGeometry(tw(20), tw(20), tw(3000), tw(7000));
    m_users = std::make_unique<KeyedTree>(Tv_User);

    QvButDBWhere = new QvButton(this);
    QvButDBWhere->setObjectName(QStringLiteral("QvButDBWhere"));
    QvButDBWhere->setCaption(QString());
    QvButDBWhere->setStyle(QvFormControl::MnuStyle::MetalAge);
    QvButDBWhere->setGeometry(tw(3040), 0, tw(300), tw(240));

    Fr2 = new QGroupBox(QStringLiteral("权限管理"), this);
    Fr2->setObjectName(QStringLiteral("Fr2"));
    fpSpPOW = new spread::SheetView(Fr2);
    fpSpPOW->setObjectName(QStringLiteral("fpSpPOW"));
    fpSpPOW->move(tw(40), tw(240));
    QvBut_Save = new QvButton(Fr2);
    QvBut_Save->setObjectName(QStringLiteral("QvBut_Save"));
    QvBut_Save->setCaption(QStringLiteral("应用"));
    QvBut_Save->resize(tw(1000), tw(375));
    QvBut_Save->setEnabledProperty(false);

    Fr3 = new QGroupBox(QStringLiteral("数据限定"), this);
    Fr3->setObjectName(QStringLiteral("Fr3"));
    fpSpt_Input = new spread::SheetView(Fr3);
    fpSpt_Input->setObjectName(QStringLiteral("fpSpt_Input"));
    fpSpt_Input->move(tw(50), tw(240));
    // Without tracking Qt reports moves only while a button is held, and the cursor would not
    // change on plain hovering.
    fpSpt_Input->setMouseTracking(true);
    QvButDBOK = new QvButton(Fr3);
    QvButDBOK->setObjectName(QStringLiteral("QvButDBOK"));
    QvButDBOK->setCaption(QStringLiteral("应用"));
    QvButDBOK->resize(tw(1000), tw(375));
    Label2 = new QLabel(Fr3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Fr5 = new QGroupBox(Fr3);
    Fr5->setObjectName(QStringLiteral("Fr5"));
    Label1 = new QLabel(QStringLiteral("依据栏目"), Fr5);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(50), tw(240), tw(900), tw(300));
    ImgC = new QComboBox(Fr5);
    ImgC->setObjectName(QStringLiteral("ImgC"));
    ImgC->setGeometry(tw(1000), tw(200), tw(3000), tw(330));
    LtV = new QListWidget(Fr5);
    LtV->setObjectName(QStringLiteral("LtV"));
    LtV->setGeometry(tw(50), tw(560), tw(4000), tw(3400));
    QvB_Alpp = new QvButton(Fr5);
    QvB_Alpp->setObjectName(QStringLiteral("QvB_Alpp"));
    QvB_Alpp->setCaption(QStringLiteral("确定"));
    QvB_Alpp->resize(tw(1000), tw(375));
    Fr3->hide();
    Fr3->setEnabled(false);

    connect(Tv_User, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { PickNode(item); });
    connect(Tv_User, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem *item) {
        if (KeyedTree::Key(item) == kMagRootKey)
            KeyedTree::SetExpanded(item, true);
    });
    connect(fpSpPOW, &spread::SheetView::buttonClicked, this, &Frm_UserMag::PowerBoxClicked);
    connect(QvBut_Save, &QvButton::Click, this, &Frm_UserMag::SavePowers);
    connect(QvButDBWhere, &QvButton::Click, this, &Frm_UserMag::TogglePanes);
    connect(QvButDBOK, &QvButton::Click, this, &Frm_UserMag::SaveFilters);
    connect(QvB_Alpp, &QvButton::Click, this, &Frm_UserMag::TakeChosenValues);
    // activated fires on a user's choice only, so refilling the chooser from code starts no value
    // query.
    connect(ImgC, &QComboBox::activated, this, [this] { fieldChosen(); });
    connect(fpSpt_Input, &spread::SheetView::cellClicked, this, [this](int col, int row) { filterCellClicked(col, row); });
    // Leaving an edit in the field or range column of a row with a known ledger prepares the row
    // below, so that the next filter can be entered at once.
    connect(fpSpt_Input, &spread::SheetView::editModeChanged, this,
            [this](int col, int row, bool entered, bool) {
                if (!entered && col >= 2 && col <= 3 && ledgerOfRow(row))
                    PrepareFilterRow(row + 1);
                FollowFilterRow(row);
            });
    // The chooser must follow the row being entered, not the one being left.
    connect(fpSpt_Input, &spread::SheetView::leaveCell, this,
            [this](int, int, int, int newRow, bool *) { FollowFilterRow(newRow); });
    connect(fpSpt_Input, &spread::SheetView::mouseMoved, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint &pos) { filterMouseMoved(pos); });
    // The pane switch sits on the panes' top edge: above them, or they would take its clicks.
    QvButDBWhere->raise();
    // Last, because it places the controls of both panes and, through openFilterPane, sets up the
    // filter sheet as well.
    layoutControls();
}

// Defined here because the header only forward-declares the types its unique_ptr members own.
Frm_UserMag::~Frm_UserMag() = default;

// The right is asked at each change from hidden to visible, and a refusal returns before the base
// call, so the window stays hidden. Loading comes after that check, so a refused attempt does not
// use up the one-time fill.
void Frm_UserMag::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        if (!RightsGuard::MayOpenUserAdmin())
            return;
        if (!m_loaded) {
            m_loaded = true;
            FillUserTree();
            BuildPowerGrid();
        }
    }
    QWidget::setVisible(visible);
}

// An account's node key is the prefix plus its name, "User" + "li" giving "Userli"; PickNode cuts
// the prefix off again to load the account, so both must use the same constant.
void Frm_UserMag::FillUserTree()
{
    m_users->Clear();
    QTreeWidgetItem *root = m_users->AddTop(kMagRootKey, SysInfo ? SysInfo->sComputerName : QString(), QString(),
                                            accountwindows::picture(1));
    // An unreadable user table leaves the root alone; the read has told why.
    if (const ado::RecordsetPtr rs = CUser_cls::GetUserList()) {
        CUser_cls account;
        for (; !rs->Eof(); rs->MoveNext()) {
            // A record that does not load is left out; the rest of the list still appears.
            if (!account.LoadByReset(rs))
                continue;
            m_users->Add(root, KeyedTree::Place::LastChild, kMagUserKeyPrefix + account.uName,
                         account.uName + QStringLiteral("【") + account.uExp.trimmed() + QStringLiteral("】"), QString(),
                         accountwindows::picture(2));
        }
    }
    KeyedTree::SetExpanded(root, true);
}

// Places the groups side by side, one block each, with the group's name and all-boxes in row 1 and
// its entries from row 2 down without gaps. The loops that read the grid rely on that layout.
void Frm_UserMag::BuildPowerGrid()
{
    GridFilling = true;
    spread::SheetModel *sheet = fpSpPOW->sheet();
    sheet->reset(kMagGridSize, kMagGridSize);
    QFont font = sheet->font(1, 1);
    font.setPointSize(11);
    sheet->setFont(spread::SheetRange(), font);
    sheet->setRowHeadersShown(false);
    sheet->setColHeadersShown(false);

    int c = 1;
    int lastRow = 1;
    if (gPowerS) {
        for (const auto &group : *gPowerS) {
            // Only groups marked "2" get a second box, in the header as well as for each entry;
            // readers test the cell type before using it.
            const bool twoBoxes = group->PoWList == QLatin1String("2");
            for (int i = 0; i < kMagBlockCols; ++i)
                sheet->setColWidth(c + i, kMagBlockWidths[i]);
            sheet->setRowHeight(1, 24);
            magPicture(sheet, c, 1, 8);
            sheet->setText(c + 1, 1, group->PowName());
            magBox(sheet, c + kMagFirstBox, 1);
            if (twoBoxes)
                magBox(sheet, c + kMagSecondBox, 1);
            int row = 2;
            for (const auto &entry : *group->PowerS()) {
                // Integer division picks the picture by index range: 1 to 79 gives picture 9, 80
                // to 159 gives picture 10.
                magPicture(sheet, c, row, entry->PowIndex() / 80 + 9);
                sheet->setText(c + 1, row, entry->PowName());
                magPicture(sheet, c + 2, row, 14);
                magBox(sheet, c + kMagFirstBox, row);
                // The tag ties the box to the digit at this index in the permission text. Only the
                // first box carries it; the second is found two columns to the right.
                sheet->setTag(c + kMagFirstBox, row, QString::number(entry->PowIndex()));
                magPicture(sheet, c + 4, row, 15);
                if (twoBoxes)
                    magBox(sheet, c + kMagSecondBox, row);
                lastRow = std::max(lastRow, row);
                ++row;
            }
            // Drawn down the whole working height, since groups differ in length and the final row
            // count is not known yet.
            sheet->setBorder(spread::SheetRange(c + kMagSecondBox, 2, c + kMagSecondBox, kMagGridSize),
                             spread::BorderRight, spread::BorderStyle::Solid, QColor(0, 0, 128));
            c += kMagBlockCols;
        }
    }
    const spread::SheetRange header(-1, 1); // the whole first row
    sheet->setBackColor(header, QColor(234, 234, 234));
    QFont headerFont = font;
    headerFont.setPointSize(14);
    headerFont.setBold(true);
    sheet->setFont(header, headerFont);
    sheet->setBorder(header, spread::BorderBottom, spread::BorderStyle::Solid,
                     QApplication::palette().color(QPalette::Active, QPalette::Dark));
    // c already stands one past the last block: two groups leave it at 13, so one empty column
    // follows the twelve used.
    sheet->setMaxCols(c);
    sheet->setMaxRows(lastRow);
    GridFilling = false;
}

// A value of 2 or more ticks both boxes, 1 ticks only the second, 0 neither. Where a group has no
// second box, only 2 or more shows as a tick.
void Frm_UserMag::ShowUserPowers()
{
    if (!SelectedUser)
        return;
    GridFilling = true;
    spread::SheetModel *sheet = fpSpPOW->sheet();
    for (int box = 1 + kMagFirstBox; box <= sheet->maxCols(); box += kMagBlockCols) {
        for (int row = 2; row <= sheet->maxRows(); ++row) {
            int index = 0;
            // Entries have no gaps, so the first untagged cell is the end of this group.
            if (!magTagNumber(sheet->tag(box, row), index))
                break;
            const int d = SelectedUser->PowValue(qint16(index));
            sheet->setValue(box, row, d >= 2 ? 1 : 0);
            if (magIsBox(sheet, box + 2, row))
                sheet->setValue(box + 2, row, d >= 1 ? 1 : 0);
        }
    }
    GridFilling = false;
}

// The digit of entry n stands at position n - 1, whatever the order of the entries in the grid.
// With the first box of entry 3 and only the second box of entry 5 ticked, the text grows from
// "000" to "002", then "00200", then "00201".
QString Frm_UserMag::CollectPowerText() const
{
    QString text;
    const spread::SheetModel *sheet = fpSpPOW->sheet();
    for (int box = 1 + kMagFirstBox; box <= sheet->maxCols(); box += kMagBlockCols) {
        for (int row = 2; row <= sheet->maxRows(); ++row) {
            int index = 0;
            // An index below 1 has no position in the text and would address a character before
            // its start.
            if (!magTagNumber(sheet->tag(box, row), index) || index < 1)
                continue;
            QChar ch = QLatin1Char('0');
            // The first box wins, so both boxes ticked give "2", the same as the first alone.
            if (sheet->value(box, row).toInt() == 1)
                ch = QLatin1Char('2');
            else if (magIsBox(sheet, box + 2, row) && sheet->value(box + 2, row).toInt() == 1)
                ch = QLatin1Char('1');
            // Padding with "0" also covers indexes that no grid entry has.
            if (text.size() < index)
                text = text.leftJustified(index, QLatin1Char('0'));
            text[index - 1] = ch;
        }
    }
    return text;
}

// One CUser_cls object is reused from pick to pick and dropped when a load fails, so a null
// SelectedUser means that there is nothing to save. The buttons are enabled only after both panes
// show the new account.
void Frm_UserMag::PickNode(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString key = KeyedTree::Key(item);
    if (key == kMagRootKey) {
        QvBut_Save->setEnabledProperty(false);
        return;
    }
    if (!SelectedUser)
        SelectedUser = std::make_unique<CUser_cls>();
    // An account deleted since the tree was filled loads nothing and cannot be saved.
    if (!SelectedUser->ReadByName(key.mid(kMagUserKeyPrefix.size()))) {
        SelectedUser.reset();
        QvBut_Save->setEnabledProperty(false);
        QvButDBOK->setEnabledProperty(false);
        Fr3->setEnabled(false);
        return;
    }
    ShowUserPowers();
    LoadUserFilters(SelectedUser->uName);
    QvButDBOK->setEnabledProperty(true);
    Fr3->setEnabled(true);
    QvBut_Save->setEnabledProperty(true);
}

// Only the header boxes in row 1 need handling; an entry's box is itself the state that
// CollectPowerText reads later.
void Frm_UserMag::PowerBoxClicked(int col, int row)
{
    spread::SheetModel *sheet = fpSpPOW->sheet();
    if (GridFilling || row != 1 || !magIsBox(sheet, col, 1))
        return;
    const int state = sheet->value(col, 1).toInt() == 1 ? 1 : 0;
    fpSpPOW->setRedraw(false);
    // Keeps the writes below from coming back in here as clicks.
    GridFilling = true;
    for (int r = 2; r <= sheet->maxRows(); ++r) {
        // Shorter groups end before the sheet does; the first cell without a box is the end of
        // this one.
        if (!magIsBox(sheet, col, r))
            break;
        sheet->setValue(col, r, state);
    }
    GridFilling = false;
    fpSpPOW->setRedraw(true);
}

// Nothing is stored until this runs: the grid is turned into text, put into the account object and
// written from there.
void Frm_UserMag::SavePowers()
{
    if (!SelectedUser || !QvBut_Save->Enabled())
        return;
    if (!RightsGuard::MayChangeUser(SelectedUser->uName))
        return;
    SelectedUser->FunPow = CollectPowerText();
    SelectedUser->WriteFunPow(QString());
}

void Frm_UserMag::TogglePanes()
{
    // isHidden asks for the pane's own state, so the switch also works while the window itself is
    // not on screen.
    if (Fr2->isHidden()) {
        Fr2->setGeometry(Fr3->x(), Fr3->y(), Fr3->width(), Fr2->height());
        Fr2->show();
        Fr3->hide();
        return;
    }
    Fr3->setGeometry(Fr2->geometry());
    Fr2->hide();
    Fr3->show();
    // Comes after setGeometry, because the inner controls are sized from the new width and height
    // of Fr3.
    openFilterPane();
}

void Frm_UserMag::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// The tree keeps its width and the panes share the rest. Both get the same rectangle even while
// one is hidden, so that either can be shown in the other's place.
void Frm_UserMag::layoutControls()
{
    const int treeWidth = Tv_User->width();
    // The lower bound of 0 keeps a very small window from producing negative sizes, here and
    // below.
    const int height = std::max(0, this->height() - tw(500));
    Tv_User->setGeometry(tw(20), tw(20), treeWidth, height);
    QvButDBWhere->move(treeWidth + tw(40), 0);
    const QRect pane(treeWidth + tw(80), tw(20), std::max(0, width() - treeWidth - tw(220)), height);
    Fr2->setGeometry(pane);
    Fr3->setGeometry(pane);
    fpSpPOW->setGeometry(tw(40), fpSpPOW->y(), std::max(0, pane.width() - tw(80)),
                         std::max(0, pane.height() - tw(620)));
    QvBut_Save->move(std::max(0, pane.width() - tw(1100)), std::max(0, pane.height() - tw(480)));
    openFilterPane();
}
