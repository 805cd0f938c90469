/*
 * Builds the relation dialog around one script editor and passes the edited text on to the opener.
 * The opener first calls SetInitValue, which loads the order and the run variables and remembers
 * the opener; until then the save button does nothing. SetPos separately ties the dialog to a
 * command position and rebuilds the event tree. Sizes are kept in twips and turned into pixels
 * when a widget is placed. Closing through done() lets go of the shared objects, so the dialog has
 * to be set up again before it is reused.
 */
#include "records/inputs/Frm_RaleShow.h"

#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "query/DBRESets_Cls.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/editor/UC_EditOrder.h"

#include <QPainter>
#include <QTreeWidget>

#include <exception>

namespace {

// Returns the very pointer it was given, which is why callers may static_cast the result back to
// the class they just created.
QWidget *raleShowPlaced(QWidget *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// The tree's picture 1: an event.
QPixmap raleShowEventPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(160, 96, 0));
    painter.setBrush(QColor(255, 200, 64));
    const QPoint bolt[] = {{9, 1}, {3, 9}, {8, 9}, {6, 15}, {13, 6}, {8, 6}};
    painter.drawPolygon(bolt, 6);
    return picture;
}

// Uses a fixed 15 twips per pixel, so 100 pixels give 1500.
int raleShowTwips(int pixels)
{
    return pixels * 15;
}

} // namespace

Frm_RaleShow::Frm_RaleShow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_RaleShow"));
    setWindowTitle(QStringLiteral("数据显示关系设置"));
    resize(tw(10200), tw(6600));
    ImgL.insert(1, raleShowEventPicture());

    TrV = static_cast<QTreeWidget *>(raleShowPlaced(new QTreeWidget(this), "TrV", 120, 600, 3000, 3600));
    TrV->setHeaderHidden(true);
    TrV->hide();
    TrView = static_cast<QTreeWidget *>(raleShowPlaced(new QTreeWidget(this), "TrView", 0, 0, 2400, 6000));
    TrView->setHeaderHidden(true);
    TrView->hide();

    PicT = raleShowPlaced(new QWidget(this), "PicT", 60, 60, 10020, 420);
    Qv_AddRale = static_cast<QvButton *>(raleShowPlaced(new QvButton(PicT), "Qv_AddRale", 0, 30, 1215, 360));
    Qv_AddRale->setCaption(QStringLiteral("增加关联"));
    Qv_Save = static_cast<QvButton *>(raleShowPlaced(new QvButton(PicT), "Qv_Save", 1275, 30, 1215, 360));
    Qv_Save->setCaption(QStringLiteral("保存关联"));
    Qv_Del = static_cast<QvButton *>(raleShowPlaced(new QvButton(PicT), "Qv_Del", 2550, 30, 1215, 360));
    Qv_Del->setCaption(QStringLiteral("删除关联"));
    connect(Qv_AddRale, &QvButton::clicked, this, &Frm_RaleShow::Qv_AddRale_Click);
    connect(Qv_Save, &QvButton::clicked, this, &Frm_RaleShow::Qv_Save_Click);
    connect(Qv_Del, &QvButton::clicked, this, &Frm_RaleShow::Qv_Del_Click);

    UC_Eoder = static_cast<UC_EditOrder *>(raleShowPlaced(new UC_EditOrder(this), "UC_Eoder", 60, 540, 10020, 5940));
}

Frm_RaleShow::~Frm_RaleShow() = default;

bool Frm_RaleShow::SetInitValue(DBRESets_Cls &pDatareset, std::shared_ptr<Order_cls> &pOldOrder, QObject *pFatherFrm,
                                const QString &pMySelftKey)
{
    m_runVars = pDatareset.GetRunValueIndex(pMySelftKey);
    const double left = raleShowTwips(UC_Eoder->x());
    const double top = raleShowTwips(UC_Eoder->y());
    UC_Eoder->IniViewOrder(pOldOrder, TrV, left, top);
    if (!pOldOrder)
        pOldOrder = UC_Eoder->Order;
    m_opener = pFatherFrm;
    // The command lasts until done() resets it, so this second IniViewOrder runs at the first call
    // after construction or closing and is skipped by repeated calls in between.
    if (!m_command) {
        m_command = std::make_shared<Command_Cls>();
        UC_Eoder->IniViewOrder(m_command->MOrder(), TrV, left, top);
    }
    UC_Eoder->InitRunVar(m_runVars);
    return true;
}

void Frm_RaleShow::SetPos(const QString &pPosKey)
{
    const std::shared_ptr<Commands_cls> positions = Commands_cls::positions();
    const QString entryKey = pPosKey + QStringLiteral("SUBR");
    positions->HasFrmKey(entryKey, QStringLiteral("刷新--网格"), true);
    // Items are looked up under an "O" prefix: position "P7" is found as "OP7SUBR". The HasFrmKey
    // call above has to come first, because it makes a missing entry.
    m_entry = positions->Item(QStringLiteral("O") + entryKey);

    // Clearing first keeps a repeated call from adding a second top node.
    TrView->clear();
    auto *top = new QTreeWidgetItem(TrView, QStringList(QStringLiteral("执行事件")));
    top->setData(0, Qt::UserRole, QStringLiteral("TopKey"));
    top->setIcon(0, QIcon(ImgL.value(1)));
    top->setExpanded(true);

    m_posKey = pPosKey;
    positions->HasFrmKey(pPosKey, QString(), false);
}

void Frm_RaleShow::Qv_AddRale_Click()
{
    if (!UC_Eoder->CurrRow)
        UC_Eoder->AddRale();
}

void Frm_RaleShow::Qv_Save_Click()
{
    // The QPointer turns null when the opener is destroyed, so saving after that does nothing
    // instead of calling a dead object.
    if (!m_opener)
        return;
    // The opener is known here as a plain QObject, so the call goes by member name; renaming
    // BackWhereStr there would not be noticed by the compiler.
    CallByName(m_opener, "BackWhereStr", {UC_Eoder->GetViewStr()});
}

void Frm_RaleShow::Qv_Del_Click()
{
    UC_Eoder->ClealAll();
}

void Frm_RaleShow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // While the tree is hidden, as the constructor leaves it, the fixed positions given there stay
    // in force.
    if (TrView->isHidden())
        return;
    try {
        // In twips: the tree at the left, the tool bar beside it, the editor under the tool bar.
        const int width = raleShowTwips(this->width());
        const int height = raleShowTwips(this->height());
        raleShowPlaced(TrView, "TrView", 0, 0, raleShowTwips(TrView->width()), std::max(0, height - 50));
        const int treeWidth = raleShowTwips(TrView->width());
        // With a tree of 2400 twips in a window of 10200 by 6600 and a bar 420 high, the bar
        // starts at 2450 and is 7750 wide; the editor starts at 480, is 7670 wide and 5730 high.
        const int barLeft = treeWidth + 50;
        const int barWidth = std::max(0, width - treeWidth - 50);
        const int barHeight = raleShowTwips(PicT->height());
        raleShowPlaced(PicT, "PicT", barLeft, 10, barWidth, barHeight);
        raleShowPlaced(UC_Eoder, "UC_Eoder", barLeft, 10 + barHeight + 50, std::max(0, barWidth - 80),
                       std::max(0, height - barHeight - 450));
    } catch (const std::exception &) {
    }
}

void Frm_RaleShow::done(int result)
{
    // Released before the base call, which emits the finished signals, so a slot on those signals
    // already finds PositionEntry() empty. PosKey() keeps its value.
    m_entry.reset();
    m_command.reset();
    m_runVars.reset();
    m_opener = nullptr;
    QDialog::done(result);
}
