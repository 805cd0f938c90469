/*
 * Builds the common part of a statistic window and leaves the query itself to the derived class.
 * InitOptionButtons turns a command tree into a row of buttons whose Tag holds a command number; a
 * click goes through optionClicked to ActionaFunbyID, which calls the derived runStat for the
 * count. The derived class can fill its combo boxes through fillSortLists and show its result
 * through bindResult, which keeps the record set in m_recordset and binds the grid to it. When the
 * grid reports that it has loaded, the virtual dataLoaded runs. Buttons must be initialised by a
 * separate call, since the constructor makes only the hidden first one.
 */
#include "stats/windows/FixedStatWindow.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QGroupBox>

#include <algorithm>
#include <cmath>
#include <exception>

const QString FixedStatWindow::kMainTable = QStringLiteral("UseApp");

namespace {

constexpr int kFixedFrameWidth = 8895;
constexpr int kFixedGridHeight = 4695;
constexpr int kFixedButtonWidth = 1545;
constexpr int kFixedButtonHeight = 345;
constexpr int kFixedFirstButtonLeft = 100;
constexpr int kFixedComboWidth = 2295;
constexpr int kFixedComboHeight = 315;
constexpr int kFixedPictureLedger = 1;
constexpr int kFixedPictureField = 2;
constexpr quint32 kFixedSystemWindowColour = 0x80000005u;

// Field types no list offers: the autonumber key, binary data and memo text.
bool fixedListedType(qint16 type)
{
    return type != -6 && type != -4 && type != -3;
}

// The item's index in the combo by key (letters compared without case); -1 when it has none.
int fixedKeyIndex(const QComboBox &combo, const QString &key)
{
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemData(i, FixedStatWindow::ItemKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void fixedAddItem(QComboBox &combo, const xtp::ImageList &pictures, const QString &key, const QString &text,
                  int picture, const QString &tag)
{
    if (fixedKeyIndex(combo, key) >= 0)
        return; // a related ledger's column of a name already listed, often the relation's own key
    combo.addItem(pictures.Icon(picture), text);
    const int index = combo.count() - 1;
    combo.setItemData(index, key, FixedStatWindow::ItemKeyRole);
    combo.setItemData(index, picture, FixedStatWindow::ItemPictureRole);
    combo.setItemData(index, tag, FixedStatWindow::ItemTagRole);
}

} // namespace

// The grid must outlive this object. The destructor turns redrawing on without restoring an
// earlier state, so when two of these are nested, the end of the inner one already makes the grid
// redraw.
GridRedrawOff::GridRedrawOff(spread::SheetView *grid) : m_grid(grid)
{
    m_grid->setRedraw(false);
}

GridRedrawOff::~GridRedrawOff()
{
    m_grid->setRedraw(true);
}

FixedStatWindow::FixedStatWindow(QWidget *parent, const QString &name, const QString &caption, int frameHeight,
                                 int buttonTop, int gridTop)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose); // closing unloads; the next opening builds everything anew
    setBackColor(this, Qt::white);
    // The window is maximised just below, so this is the size it takes when restored.
    resize(tw(kFixedFrameWidth + 100), tw(gridTop + kFixedGridHeight + 250));
    setWindowState(Qt::WindowMaximized);

    const struct
    {
        int number;
        QRgb colour;
        const char16_t *glyph;
    } pictures[] = {{1, qRgb(0x2E, 0x6D, 0xB4), u"表"}, {2, qRgb(0x3C, 0x8D, 0x4F), u"字"},
                    {3, qRgb(0xC0, 0x5A, 0x1E), u"统"}, {4, qRgb(0x7A, 0x4E, 0xA8), u"邮"},
                    {5, qRgb(0x55, 0x66, 0x77), u"印"}, {6, qRgb(0x1E, 0x8C, 0x93), u"出"}};
    // The numbers are what the rest of the window refers to: 1 and 2 mark ledgers and fields in
    // the lists, 3 to 6 are named as texts in the command table of InitOptionButtons.
    for (const auto &picture : pictures)
        ImgList.SetIcon(picture.number, xtp::ImageList::TileIcon(picture.colour, QString::fromUtf16(picture.glyph)));

    Fr1 = new QGroupBox(QStringLiteral("分类"), this);
    Fr1->setObjectName(QStringLiteral("Fr1"));
    Fr1->setGeometry(0, 0, tw(kFixedFrameWidth), tw(frameHeight));

    // Element 0 as designed; the others are made like it.
    auto *model = new QvButton(Fr1);
    model->setObjectName(QStringLiteral("QvBut_Option_0"));
    model->setGeometry(0, tw(buttonTop), tw(kFixedButtonWidth), tw(kFixedButtonHeight));
    model->setButtonType(QvFormControl::ButtonTypes::OfficeXP);
    model->setColorScheme(QvFormControl::ColorTypes::Custom);
    model->setShowFocusRect(true);
    model->setBackColor(kFixedSystemWindowColour);
    model->setForeColor(0);
    model->setMaskColor(0xC0C0C0u);
    model->setFontName(QStringLiteral("宋体"));
    model->setFontSize(9);
    // Stays hidden until InitOptionButtons has given it a caption and a Tag.
    model->hide();
    connect(model, &QvButton::Click, this, [this, model] { optionClicked(model); });
    QvBut_Option << model;

    fpSpd_grid = new spread::SheetView(this);
    fpSpd_grid->setObjectName(QStringLiteral("fpSpd_grid"));
    fpSpd_grid->setGeometry(0, tw(gridTop), tw(kFixedFrameWidth), tw(kFixedGridHeight));
    // The lambda calls the virtual method when the signal arrives, so the derived class's override
    // runs although the connection is made in the base constructor.
    connect(fpSpd_grid, &spread::SheetView::dataLoaded, this, [this] { dataLoaded(); });
}

FixedStatWindow::~FixedStatWindow() = default;

QComboBox *FixedStatWindow::addSortCombo(const char *name, int left, int top)
{
    auto *combo = new QComboBox(Fr1);
    combo->setObjectName(QLatin1String(name));
    combo->setGeometry(tw(left), tw(top), tw(kFixedComboWidth), tw(kFixedComboHeight));
    return combo;
}

qint32 FixedStatWindow::ActionaFunbyID(qint16 id)
{
    // Print shows the result in the print preview, as the statistic window does; export and mail
    // are offered and left without effect here.
    if (id == CommandStat)
        runStat();
    else if (id == CommandPrint)
        PublicFunction_Bas::ShowGridPrint(*fpSpd_grid, QString());
    return 0;
}

void FixedStatWindow::InitOptionButtons()
{
    // Replaces any earlier tree. The buttons are not recreated on a second call, because the loop
    // below makes one only where QvBut_Option has none at that index.
    m_commands = std::make_unique<SysButtons>();
    const SysButtons::Ptr top =
        m_commands->Add(QStringLiteral("DBOut"), QStringLiteral("记录输出"), SysButton::FunctionItem, QString(), 0, 0);
    const struct
    {
        const char *key;
        const char16_t *caption;
        const char *picture;
        qint16 id;
    } commands[] = {{"StatAction", u"统计", "3", CommandStat},
                    {"ExportFile", u"导出到文件", "6", CommandExport},
                    {"PrintRecords", u"打印", "5", CommandPrint},
                    {"SendMail", u"发送Mail", "4", CommandMail}};
    for (const auto &c : commands)
        top->SysButtons_().Add(QLatin1String(c.key), QString::fromUtf16(c.caption), SysButton::FunctionItem,
                               QLatin1String(c.picture), c.id, 0);

    // The list holds pointers, so this one stays valid while buttons are appended below.
    const QvButton *model = QvBut_Option.first();
    for (const SysButtons::Ptr &node : *m_commands) {
        if (node->bType != SysButton::FunctionItem)
            continue;
        int i = 0;
        for (const SysButtons::Ptr &child : node->SysButtons_()) {
            // Index 0 is the button from the constructor; with four commands, 1 to 3 are created
            // here as copies of it. They take its position too and are spread out by the last
            // loop.
            if (i >= QvBut_Option.size()) {
                auto *button = new QvButton(Fr1);
                button->setObjectName(QStringLiteral("QvBut_Option_%1").arg(i));
                button->setGeometry(model->geometry());
                button->setButtonType(model->ButtonType());
                button->setColorScheme(model->ColorScheme());
                button->setShowFocusRect(model->ShowFocusRect());
                button->setBackColor(model->BackColor());
                button->setForeColor(model->ForeColor());
                button->setMaskColor(model->MaskColor());
                button->setFontProperty(model->font());
                connect(button, &QvButton::Click, this, [this, button] { optionClicked(button); });
                QvBut_Option << button;
            }
            QvButton *button = QvBut_Option.at(i);
            button->setToolTip(child->bCaption);
            button->setCaption(child->bCaption);
            // The picture is a text holding an icon number: "3" gives icon 3 of ImgList. A text
            // that is no number leaves the button without a new picture.
            if (vb::IsNumeric(child->bPic))
                button->setPictureNormal(ImgList.Icon(int(vb::CDbl(child->bPic))).pixmap(16, 16));
            // optionClicked reads this back as the command number, for example "75" for the count.
            button->setProperty("Tag", QString::number(child->Action_Fun()));
            button->show();
            ++i;
        }
    }
    // Left to right without gaps.
    int left = kFixedFirstButtonLeft;
    for (QvButton *button : std::as_const(QvBut_Option)) {
        button->move(tw(left), button->y());
        // Advances by the button's real pixel width converted back to twips, so rounding opens no
        // gap. With a width of exactly 1545 the buttons start at 100, 1645, 3190 and 4735.
        left += twipsOf(button->width());
    }
}

void FixedStatWindow::optionClicked(const QvButton *button)
{
    try {
        // A fraction is cut off, and 0 means that the button carries no command.
        const double id = std::trunc(vb::CDbl(button->property("Tag")));
        if (id != 0)
            ActionaFunbyID(qint16(id));
    } catch (const TrappedError &) {
        // A click that fails leaves the window as it is.
    }
}

bool FixedStatWindow::fillSortLists(const QString &main, const QList<SortList> &lists, const QString &position)
{
    try {
        const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->Item(main);
        // A null table is turned into an error so that it takes the same path as other failures:
        // logged below and answered with false.
        if (!table)
            throw TrappedError::objectNotSet();
        // The main ledger has to come first. A key already listed is passed over, so for a field
        // name found in several ledgers the main ledger's caption and table tag are the ones kept.
        addTableItems(*table, lists);
        const QString related = gSQLAction->ReadTableRaleTion(main);
        if (!related.isEmpty()) {
            // The related ledgers arrive as one text parted by "|", as in "A|B"; names that are
            // not among the user's tables are skipped.
            for (const QString &name : related.split(u'|')) {
                if (!gDBBase->UserTable->HasTable(name))
                    continue;
                if (const std::shared_ptr<TTable_Cls> other = gDBBase->UserTable->Item(name))
                    addTableItems(*other, lists);
            }
        }
        return true;
    } catch (...) {
        // The closing bracket is added here, so the position passed in is expected to contain the
        // opening one.
        logFailure(position + main + QStringLiteral("] "));
        return false;
    }
}

// The ledger's own item goes into every list without asking the filter. A field must pass both
// fixedListedType and the list's takes, so one field may appear in one list and not in another.
void FixedStatWindow::addTableItems(TTable_Cls &table, const QList<SortList> &lists)
{
    for (const SortList &list : lists)
        fixedAddItem(*list.combo, ImgList, QStringLiteral("T") + table.TableName_str, table.TableCaption(),
                     kFixedPictureLedger, QString());
    for (const std::shared_ptr<TField> &field : table.Fields_()) {
        const qint16 type = field->Type_int();
        if (!fixedListedType(type))
            continue;
        for (const SortList &list : lists)
            if (list.takes(type))
                fixedAddItem(*list.combo, ImgList, QStringLiteral("F") + field->Name_Str(), field->cViewName_str(),
                             kFixedPictureField, table.TableName_str);
    }
}

void FixedStatWindow::logFailure(const QString &position)
{
    PublicFunction_Bas::LogHandledError(position, 1);
}

void FixedStatWindow::ClearGrid()
{
    // The grid is unbound before the record set is released and the sheet resized, so the new size
    // is set with no source behind it.
    fpSpd_grid->setDataSource(nullptr);
    m_recordset.reset();
    spread::SheetModel &sheet = *fpSpd_grid->sheet();
    sheet.setMaxCols(1);
    sheet.setMaxRows(0);
}

void FixedStatWindow::bindResult(const QString &sql)
{
    // The member is set before the grid is bound, so a dataLoaded handler reading CurrentRecordset
    // finds the new set and not the previous one.
    m_recordset = gSQLAction->SQLOpenReLoadSet(sql, true);
    fpSpd_grid->setDataSource(m_recordset);
}

QString FixedStatWindow::selectedKey(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData(ItemKeyRole).toString();
}

QString FixedStatWindow::selectedTag(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData(ItemTagRole).toString();
}

void FixedStatWindow::resizeEvent(QResizeEvent *event)
{
    // The resize in the constructor delivers no event while the window is hidden; Qt sends it
    // before the first show, when the frame and the grid used by layoutControls exist.
    QWidget::resizeEvent(event);
    layoutControls();
}

// Works in twips and keeps a margin of 50 at the left, right and top, and 100 below the frame and
// below the grid. With a window height of 6000 and a frame height of 1000, the grid starts at 1150
// and is 4750 high, ending at 5900. The frame keeps its height; a window too small for the margins
// gives sizes of 0, not negative ones.
void FixedStatWindow::layoutControls()
{
    const int width = twipsOf(this->width());
    const int height = twipsOf(this->height());
    const int frameHeight = twipsOf(Fr1->height());
    const int frameWidth = std::max(0, width - 100);
    Fr1->setGeometry(tw(50), tw(50), tw(frameWidth), Fr1->height());
    fpSpd_grid->setGeometry(tw(50), tw(frameHeight + 150), tw(frameWidth),
                            tw(std::max(0, height - frameHeight - 250)));
}
