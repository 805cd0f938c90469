/*
 * Shows a command script as numbered rows of small labels on a scrolling surface and lets the user
 * insert and delete rows. AddRow draws a line, puts an EditRow into Rows and makes it CurrRow; the
 * label methods then go through makeLabel, which places labels on CurrRow, so a row has to exist
 * before its labels. Resting the mouse on an adding label runs Timer1, and a later move opens the
 * hover bar, whose buttons carry codes for RunHoverCommand. Layout is worked out in twips read
 * back from widget properties. PicEdit is the parent of labels and lines; the lists here drop
 * destroyed ones in forgetUnloaded.
 */
#include "script/editor/UC_EditOrder.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbRound.h"
#include "script/editor/LimitedTextEdit.h"
#include "script/editor/EditorLayout.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowFonts.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <limits>

namespace {

using editor_layout::kHeight;
using editor_layout::kLeft;
using editor_layout::kTop;
using editor_layout::kWidth;
using editor_layout::place;
// Property holding a part's working text: the action code on a hover button, the filled-in menu
// key on PicBut, the index of the label last waited on for Timer1.
const char *const kTag = "Tag";
const QString kAllTop = QStringLiteral("AllTop");
const QString kAddToken = QStringLiteral("#KVir_");

// Changes the WindowText role alone; DrawRowNo takes its pen from that same role of PicRow, so the
// strip's colour set here is also the colour of the row numbers.
void setForeColor(QWidget *part, const QColor &colour)
{
    QPalette palette = part->palette();
    palette.setColor(QPalette::WindowText, colour);
    part->setPalette(palette);
}

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// The system colour of a VB system colour index.
QColor systemColour(int index)
{
    // The top bit marks a VB colour as an index into the system colours rather than an RGB value.
    return vb::colorFromVb(0x80000000LL | index);
}

QPushButton *topButton(QWidget *bar, const char *name, const QString &caption, int left, int width)
{
    auto *button = new QPushButton(caption, bar);
    button->setObjectName(QLatin1String(name));
    place(button, left, 0, width, 255);
    return button;
}

// A small picture standing for one of the image list's entries.
QPixmap picture(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colour);
    painter.setPen(Qt::black);
    painter.drawRect(2, 2, 11, 11);
    return pixmap;
}

// The largest scroll maximum a scroll bar takes: a 16-bit integer.
constexpr double kScrollLimit = std::numeric_limits<qint16>::max();

} // namespace

// The view marker wins over the underscore: "A_B\view:C" gives tag "A_B" and caption "C". Without
// the marker the first underscore splits and stays in the tag, so "#KDel_X" gives "#KDel_" and
// "X", the form makeLabel compares with. With neither, tag and caption are both the whole text.
void splitItemText(const QString &item, QString &tag, QString &caption)
{
    const QString view = QStringLiteral("\\view:");
    const int at = item.indexOf(view, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        tag = item.left(at);
        caption = item.mid(at + view.size());
        return;
    }
    const int underscore = item.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        tag = item.left(underscore + 1);
        caption = item.mid(underscore + 1);
        return;
    }
    tag = item;
    caption = item;
}

// The controls have to exist before UserControl_Initialize fills them.
UC_EditOrder::UC_EditOrder(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UC_EditOrder"));
    buildControls();
    UserControl_Initialize();
}

UC_EditOrder::~UC_EditOrder() = default;

// Reads the layout kept in twips instead of the pixel geometry, so repeated moves do not add up
// rounding errors. A part without these properties gives zeros.
QRectF UC_EditOrder::twipsRect(const QWidget *part)
{
    return QRectF(part->property(kLeft).toDouble(), part->property(kTop).toDouble(),
                  part->property(kWidth).toDouble(), part->property(kHeight).toDouble());
}

void UC_EditOrder::buildControls()
{
    setBackColor(this, systemColour(11));

    Pic_top = new QWidget(this);
    Pic_top->setObjectName(QStringLiteral("Pic_top"));
    place(Pic_top, 0, 0, 7995, 375);
    setBackColor(Pic_top, rgb(255, 192, 128));
    Cmd_Clear = topButton(Pic_top, "Cmd_Clear", QStringLiteral("清除所有"), 0, 975);
    Cmd_addCyc = topButton(Pic_top, "Cmd_addCyc", QStringLiteral("增加浏览"), 960, 1095);
    Cmd_IF = topButton(Pic_top, "Cmd_IF", QStringLiteral("增加如果"), 2040, 1095);
    Cmd_Updata = topButton(Pic_top, "Cmd_Updata", QStringLiteral("增加修改"), 3120, 1095);
    Cmd_Act = topButton(Pic_top, "Cmd_Act", QStringLiteral("增加执行"), 4200, 1095);
    Command3 = topButton(Pic_top, "Command3", QStringLiteral("增加删除"), 5280, 1095);
    Command3->hide();
    // The line count; blank until there are lines.
    Label1 = new QLabel(Pic_top);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 6540, 60, 1395, 315);
    connect(Cmd_Clear, &QPushButton::clicked, this, [this] { ClealAll(); });
    const struct
    {
        QPushButton *button;
        const char *key;
    } templates[] = {{Cmd_addCyc, "O1"}, {Cmd_IF, "O2"}, {Cmd_Updata, "O3"}, {Cmd_Act, "O31"}, {Command3, "O5"}};
    for (const auto &entry : templates) {
        // The lambda keeps its own copy of the key, since this one ends with the loop pass.
        const QString key = QLatin1String(entry.key);
        connect(entry.button, &QPushButton::clicked, this, [this, key] { AppendPaletteTemplate(key); });
    }

    auto *strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("PicRow"));
    strip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PicRow = strip;
    place(PicRow, 0, 420, 315, 5775);
    setForeColor(PicRow, rgb(128, 128, 255));
    // Row numbers are painted into this picture by DrawRowNo, which enlarges it when a number
    // would fall below its end.
    m_rowPicture = QPixmap(PicRow->size());
    m_rowPicture.fill(Qt::transparent);

    PicEdit = new QWidget(this);
    PicEdit->setObjectName(QStringLiteral("PicEdit"));
    place(PicEdit, 300, 360, 16000, 5895);
    setBackColor(PicEdit, rgb(244, 244, 240));

    // The label template, element 0 of the label array: never shown.
    auto *labelTemplate = new EditLabel(PicEdit);
    labelTemplate->setObjectName(QStringLiteral("LabObject"));
    QFont templateFont = designFont(QStringLiteral("宋体"), 9);
    templateFont.setUnderline(true);
    labelTemplate->setFont(templateFont);
    setForeColor(labelTemplate, rgb(192, 192, 192));
    labelTemplate->setCaption(QStringLiteral("对象table"));
    labelTemplate->hide();
    m_labels.insert(0, labelTemplate);

    PicInput = new QWidget(PicEdit);
    PicInput->setObjectName(QStringLiteral("PicInput"));
    place(PicInput, 0, 0, 4035, 315);
    setBackColor(PicInput, systemColour(5));
    PicInput->hide();
    Txt_Input = new QLineEdit(PicInput);
    Txt_Input->setObjectName(QStringLiteral("Txt_Input"));
    Txt_Input->setFont(designFont(QStringLiteral("宋体"), 10.5));
    place(Txt_Input, 0, 0, 3375, 315);
    QvButInputOK = new QvButton(PicInput);
    QvButInputOK->setObjectName(QStringLiteral("QvButInputOK"));
    QvButInputOK->setCaption(QStringLiteral("确定"));
    place(QvButInputOK, 3360, 0, 675, 315);

    FVScroll = new QScrollBar(Qt::Vertical, this);
    FVScroll->setObjectName(QStringLiteral("FVScroll"));
    place(FVScroll, 8940, 300, 255, 6195);
    FHScroll = new QScrollBar(Qt::Horizontal, this);
    FHScroll->setObjectName(QStringLiteral("FHScroll"));
    place(FHScroll, 60, 6240, 8835, 255);
    // While the thumb is dragged the surface follows sliderMoved; the value changes when it is let go.
    FHScroll->setTracking(false);
    connect(FHScroll, &QScrollBar::valueChanged, this, [this](int value) { FHScroll_Change(value); });
    connect(FHScroll, &QScrollBar::sliderMoved, this, [this](int value) { FHScroll_Scroll(value); });
    // Anything dragged over the horizontal bar moves the surface as its thumb does.
    FHScroll->setAcceptDrops(true);
    FHScroll->installEventFilter(this);
    // Dragging the vertical thumb moves nothing until it is let go.
    FVScroll->setTracking(false);
    connect(FVScroll, &QScrollBar::valueChanged, this, [this](int value) { FVScroll_Change(value); });

    PicBut = new QWidget(this);
    PicBut->setObjectName(QStringLiteral("PicBut"));
    place(PicBut, 2820, 480, 2175, 315);
    setBackColor(PicBut, systemColour(3));
    PicBut->hide();
    // Element 0 exists from the start but stays hidden until SetButtons fills it; further buttons
    // are loaded there when needed.
    loadHoverButton(0)->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    Imgs.insert(1, picture(rgb(128, 64, 0)));
    Imgs.insert(3, picture(rgb(0, 160, 0)));
    Imgs.insert(4, picture(rgb(200, 0, 0)));

    buildFormulaBox();
    connectInputBoxes();
    // Gives the scroll bars their first ranges from the surface's starting size: 16000 + 5000 =
    // 21000 across and 5895 + 1000 = 6895 down.
    PicEdit_Resize();
    resize(tw(9210), tw(6555));
}

void UC_EditOrder::buildFormulaBox()
{
    FrA = new QFrame(this);
    FrA->setObjectName(QStringLiteral("FrA"));
    FrA->hide();
    // At most 2000 typed characters.
    Txt_account = new LimitedTextEdit(2000, FrA);
    Txt_account->setObjectName(QStringLiteral("Txt_account"));
    Txt_account->setFont(designFont(QStringLiteral("宋体"), 12));
    Txt_account->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setForeColor(Txt_account, rgb(64, 0, 0));
    place(Txt_account, 120, 540, 6255, 1455);
    ImgComb_Fields = new QComboBox(FrA);
    ImgComb_Fields->setObjectName(QStringLiteral("ImgComb_Fields"));
    place(ImgComb_Fields, 1140, 180, 3195, 315);
    PicButtom = new QWidget(FrA);
    PicButtom->setObjectName(QStringLiteral("PicButtom"));
    setBackColor(PicButtom, rgb(224, 224, 224));
    place(PicButtom, 1080, 2100, 2820, 330);
    auto *operatorTemplate = new QvButton(PicButtom);
    operatorTemplate->setObjectName(QStringLiteral("QvBut_Aut"));
    operatorTemplate->setFont(designFont(QStringLiteral("宋体"), 9, true));
    place(operatorTemplate, 0, 0, 300, 300);
    operatorTemplate->hide();
    // The hidden template takes element 0 of the operator buttons.
    QvBut_Aut << operatorTemplate;
    QvButAtuOK = new QvButton(FrA);
    QvButAtuOK->setObjectName(QStringLiteral("QvButAtuOK"));
    QvButAtuOK->setCaption(QStringLiteral("确定"));
    place(QvButAtuOK, 4800, 120, 1215, 375);
    Lab_Check = new QLabel(QStringLiteral("验证: "), FrA);
    Lab_Check->setObjectName(QStringLiteral("Lab_Check"));
    place(Lab_Check, 4200, 2145, 600, 255);
    Img_State = new QLabel(FrA);
    Img_State->setObjectName(QStringLiteral("Img_State"));
    place(Img_State, 4800, 2100, 330, 330);
    Img_State->setPixmap(picture(rgb(0, 160, 0)));
}

// Appends the new button to QvBut_Option, so index should equal the list's present size, as it
// does when SetButtons calls this. The click handler finds its command through the button's tag,
// not its index.
QvButton *UC_EditOrder::loadHoverButton(int index)
{
    auto *button = new QvButton(PicBut);
    button->setObjectName(QStringLiteral("QvBut_Option"));
    button->setProperty("Index", index);
    // The hover buttons show their picture alone; their caption is the tool tip.
    button->setCaption(QString());
    button->setButtonType(QvFormControl::ButtonTypes::OfficeXP);
    button->setFont(designFont(QStringLiteral("宋体"), 9, true));
    place(button, 0, 0, 300, 300);
    connect(button, &QvButton::Click, this, [this, button] { QvBut_Option_Click(button); });
    QvBut_Option << button;
    return button;
}

// Without gDBBase this leaves Rows unset and the choice lists and palette unbuilt. ClealAll and
// rowAtTop allow for that, while AddRow, MoveRows and DeleteRows use Rows directly and need this
// to have run through.
void UC_EditOrder::UserControl_Initialize()
{
    if (!gDBBase)
        return;
    RowHeight = 300;
    Rows = std::make_unique<QList<std::shared_ptr<EditRow>>>();
    BuildChoiceLists();
    BuildPalette();
}

void UC_EditOrder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void UC_EditOrder::UserControl_Resize()
{
    const double width = twipsOf(this->width());
    const double height = twipsOf(this->height());
    const QRectF edit = twipsRect(PicEdit);
    // Each step stands alone: one that would give a negative size is skipped.
    const QRectF top = twipsRect(Pic_top);
    place(Pic_top, 0, 0, width, top.height());
    const QRectF strip = twipsRect(PicRow);
    place(PicRow, 0, edit.top() - 10, strip.width(), edit.height());
    const QRectF hBar = twipsRect(FHScroll);
    if (width - 20 >= 0)
        place(FHScroll, 0, height - hBar.height(), width - 20, hBar.height());
    const QRectF vBar = twipsRect(FVScroll);
    if (height - 620 >= 0)
        place(FVScroll, width - vBar.width(), edit.top(), vBar.width(), height - 620);
    // Row lines span the whole surface, so their right end follows its width; a line already
    // destroyed leaves a null entry until forgetUnloaded runs.
    for (const auto &line : m_rowLines) {
        if (!line)
            continue;
        line->X2 = edit.width();
        line->place();
    }
}

void UC_EditOrder::TrV_LostFocus()
{
    if (TrV)
        TrV->hide();
}

// Placing the surface does not update the scroll ranges by itself, so PicEdit_Resize is called
// here, as in setEditHeight.
void UC_EditOrder::setEditWidth(double width)
{
    const QRectF edit = twipsRect(PicEdit);
    place(PicEdit, edit.left(), edit.top(), width, edit.height());
    PicEdit_Resize();
}

void UC_EditOrder::setEditHeight(double height)
{
    const QRectF edit = twipsRect(PicEdit);
    place(PicEdit, edit.left(), edit.top(), edit.width(), height);
    PicEdit_Resize();
}

void UC_EditOrder::PicEdit_Resize()
{
    const QRectF edit = twipsRect(PicEdit);
    // A maximum beyond a 16-bit integer is refused; the bar keeps the one it had.
    const double hMax = edit.width() + 5000;
    // The limit is 32767. As the height grows from 5895 in steps of 5000, 30895 still gives a
    // range of 31895, but 35895 would need 36895 and leaves the bar at 31895.
    if (hMax <= kScrollLimit)
        FHScroll->setRange(0, int(hMax));
    const double vMax = edit.height() + 1000;
    if (vMax <= kScrollLimit)
        FVScroll->setRange(0, int(vMax));
}

// The surface moves left by 1.5 twips for each unit, so 1000 puts its left edge at -1000. Value 0
// is a case of its own that restores the designed left edge of 300, where the formula would give
// 500.
void UC_EditOrder::FHScroll_Change(int value)
{
    const QRectF edit = twipsRect(PicEdit);
    place(PicEdit, value == 0 ? 300 : 500 - 1.5 * value, edit.top(), edit.width(), edit.height());
}

void UC_EditOrder::FHScroll_Scroll(int value)
{
    const QRectF edit = twipsRect(PicEdit);
    place(PicEdit, 500 - 1.5 * value, edit.top(), edit.width(), edit.height());
}

// The top edge goes from 370 at value 0 to -630 at value 1000, one twip for each unit.
void UC_EditOrder::FVScroll_Change(int value)
{
    const QRectF edit = twipsRect(PicEdit);
    place(PicEdit, edit.left(), 370 - value, edit.width(), edit.height());
}

// y is in pixels and marks the top of the text; adding the ascent gives the baseline that drawText
// expects. Numbers belong to places on the strip rather than to rows, so rows that move do not
// take theirs along, and drawing one again at the same place is harmless.
void UC_EditOrder::DrawRowNo(const QString &text, int y)
{
    m_rowNumbers << RowNumberMark{text, y};
    // The kept drawing grows with the strip and with the rows, keeping what it holds.
    const int height = std::max({m_rowPicture.height(), PicRow->height(), y + 2 * PicRow->fontMetrics().height()});
    if (height > m_rowPicture.height()) {
        QPixmap larger(m_rowPicture.width(), height);
        larger.fill(Qt::transparent);
        QPainter copy(&larger);
        copy.drawPixmap(0, 0, m_rowPicture);
        copy.end();
        m_rowPicture = larger;
    }
    QPainter painter(&m_rowPicture);
    painter.setPen(PicRow->palette().color(QPalette::WindowText));
    painter.setFont(PicRow->font());
    painter.drawText(5, y + painter.fontMetrics().ascent(), text);
    // Painting has to be finished before the picture is handed to the label.
    painter.end();
    static_cast<QLabel *>(PicRow)->setPixmap(m_rowPicture);
}

// p is the number of rows standing before the new one: with p = 2 the row gets Row 3, its line at
// 3 * 300 = 900 twips, and the third place in the list. Rows further down are not moved, which is
// why InsertRow makes way first. Rows must exist.
std::shared_ptr<EditRow> UC_EditOrder::AddRow(qint32 p, qint32 starLeft)
{
    auto row = std::make_shared<EditRow>();
    row->Row = p + 1;
    row->StarLeft = starLeft;

    auto *line = new EditRowLine(PicEdit);
    line->setObjectName(QStringLiteral("RowLine"));
    line->Index = ++m_rowLineCount;
    setBackColor(line, rgb(192, 192, 192));
    const double y = double(RowHeight) * row->Row;
    line->X1 = 0;
    line->X2 = twipsRect(PicEdit).width();
    line->Y = y;
    line->place();
    line->show();
    m_rowLines << line;
    row->RowLine = line;

    // The number starts 200 twips above the line, level with the tops of the labels makeLabel puts
    // on this row.
    DrawRowNo(QString::number(row->Row), tw(int(y) - 200));

    if (p <= 0 || p > Rows->size())
        Rows->append(row);
    else
        Rows->insert(p, row);
    // The key is the list's size after the insertion, not the row's place: a row put between
    // others in a list of 3 gets key 4.
    row->setKey(QString::number(Rows->size()));

    // With the first height of 5895, row 20 at 6000 is the first to need more space; one step of
    // 5000 covers 16 further rows.
    if (twipsRect(PicEdit).height() < y)
        setEditHeight(twipsRect(PicEdit).height() + 5000);
    Label1->setText(QString::number(Rows->size()));
    // Labels made from now on land on this row.
    CurrRow = row;
    return row;
}

// Way is made before the row is added; afterwards the new row itself would be among those moved.
// Just one row is added, so with n above 1 the caller has to fill the remaining n - 1 places with
// AddRow.
std::shared_ptr<EditRow> UC_EditOrder::InsertRow(qint32 p, qint32 starLeft, qint32 n)
{
    if (n > 0)
        MoveRows(p + 1, n);
    return AddRow(p, starLeft);
}

// Moves the row's number, line and labels by the same amount, which keeps them consistent for
// rowAtTop; a negative count moves upwards. The row's place in Rows is not touched.
void UC_EditOrder::shiftRow(EditRow &row, qint32 rows)
{
    const double shift = double(rows) * RowHeight;
    row.Row += rows;
    if (row.RowLine) {
        row.RowLine->Y += shift;
        row.RowLine->place();
    }
    for (const auto &entry : row.LabListS) {
        if (entry->lab)
            entry->lab->setTop(entry->lab->Top() + shift);
    }
}

// first is a 1-based place in Rows. The rows from there on move down by n, leaving a gap in the
// Row numbers until new rows are added.
void UC_EditOrder::MoveRows(qint32 first, qint32 n)
{
    bool moved = false;
    for (qint32 i = std::max(first, 1); i <= Rows->size(); ++i) {
        shiftRow(*Rows->at(i - 1), n);
        moved = true;
    }
    // Nothing lay at or after first. Returning here also keeps last() from being called on an
    // empty list.
    if (!moved)
        return;
    const double lastY = double(RowHeight) * Rows->last()->Row;
    if (twipsRect(PicEdit).height() < lastY)
        setEditHeight(twipsRect(PicEdit).height() + 5000);
    // Only the places newly reached need numbers: 3 rows moved by 2 get 4 and 5 drawn, as 1 to 3
    // are there already.
    const qint32 count = Rows->size();
    for (qint32 k = count + 1; k <= count + n; ++k)
        DrawRowNo(QString::number(k), tw(RowHeight * k - 200));
}

// index is 1-based. Each pass removes at the same index because the following rows close up. With
// 5 rows, index 4 and count 3, rows 4 and 5 go, the loop ends, and no row is left to shift.
void UC_EditOrder::DeleteRows(qint32 index, qint32 count)
{
    for (qint32 i = 0; i < count && index >= 1 && index <= Rows->size(); ++i) {
        Rows->at(index - 1)->ClearAll();
        Rows->removeAt(index - 1);
    }
    // Comes after the rows are cleared, since it recognises destroyed labels and lines by their
    // null pointers.
    forgetUnloaded();
    for (qint32 i = std::max(index, 1); i <= Rows->size(); ++i) {
        shiftRow(*Rows->at(i - 1), -count);
    }
}

// Builds a label of the given kind at the end of CurrRow's labels and hands it to the row's AddLab
// with position. Returns null when there is no current row or its line is gone, so callers have to
// check the result.
EditLabel *UC_EditOrder::makeLabel(LabelKind kind, const QString &item, qint16 position)
{
    // Labels go on the current line; without one there is nowhere to put them.
    if (!CurrRow || !CurrRow->RowLine)
        return nullptr;
    auto *lab = new EditLabel(PicEdit);
    lab->setObjectName(QStringLiteral("LabObject"));
    lab->Index = ++m_labCount;
    m_labels.insert(lab->Index, lab);
    // Without tracking, moves arrive only while a mouse button is held, and hovering in
    // LabObject_MouseMove would not work.
    lab->setMouseTracking(true);
    lab->installEventFilter(this);

    QFont font = designFont(QStringLiteral("宋体"), 9);
    font.setUnderline(kind != LabelKind::Keyword);
    lab->setFont(font);
    QColor fore;
    switch (kind) {
    case LabelKind::Keyword: fore = systemColour(13); break;
    case LabelKind::Choice: fore = rgb(128, 64, 0); break;
    case LabelKind::Operator: fore = rgb(128, 128, 0); break;
    case LabelKind::Value: fore = rgb(0, 0, 128); break;
    case LabelKind::Add: fore = rgb(192, 192, 192); break;
    }
    setForeColor(lab, fore);
    if (kind != LabelKind::Keyword)
        lab->setCursor(QCursor(Imgs.value(1)));

    // A top 200 twips above the line lies inside the row's own band: row 2 has its line at 600 and
    // its labels at 400, which rowAtTop turns back into 2.
    const double top = CurrRow->RowLine->Y - 200;
    const double left = CurrRow->LastLeft() + 50;
    lab->moveTo(left, top);
    // An adding label close to the right edge widens the surface, so that the row can go on: at a
    // width of 16000, a left of 14000 gives 22000.
    if (kind == LabelKind::Add && left >= twipsRect(PicEdit).width() - 2000)
        setEditWidth(left + 8000);

    QString tag;
    QString caption;
    splitItemText(item, tag, caption);
    lab->Tag = tag;
    lab->setCaption(caption);
    if (kind == LabelKind::Keyword) {
        const struct
        {
            const char *tag;
            QColor back;
        } backs[] = {{"#KDel_", rgb(255, 128, 128)}, {"#KUp_", rgb(255, 255, 208)}, {"#KADD_", rgb(192, 192, 255)}};
        // The tags keep their underscore from splitItemText, so these literals need it too; other
        // keywords keep the default background.
        for (const auto &back : backs) {
            if (tag == QLatin1String(back.tag))
                setBackColor(lab, back.back);
        }
    }
    lab->show();
    CurrRow->AddLab(lab, QString(), position);
    return lab;
}

// The unnamed argument is ignored here and in the methods below: the label goes on CurrRow,
// whatever is passed.
EditLabel *UC_EditOrder::AddKeyLab(const QString &item, qint32)
{
    return makeLabel(LabelKind::Keyword, item, -1);
}

EditLabel *UC_EditOrder::AddObjLab(const QString &item, qint32)
{
    return makeLabel(LabelKind::Choice, item, -1);
}

EditLabel *UC_EditOrder::InsertObjLab(const QString &item, qint32, qint16 position)
{
    return makeLabel(LabelKind::Choice, item, position);
}

EditLabel *UC_EditOrder::AddSignLab(const QString &item, qint32, qint16 position)
{
    return makeLabel(LabelKind::Operator, item, position);
}

EditLabel *UC_EditOrder::AddValueLab(const QString &item, qint32, qint16 position)
{
    return makeLabel(LabelKind::Value, item, position);
}

EditLabel *UC_EditOrder::AddVirLab(const QString &item, qint32, qint16 position)
{
    return makeLabel(LabelKind::Add, item, position);
}

// Lets go of the current label and row before clearing, so neither outlives its contents. Without
// Rows there is nothing to clear, and the result is true in either case.
bool UC_EditOrder::ClealAll()
{
    CurrLab = nullptr;
    CurrRow.reset();
    if (Rows) {
        for (const auto &row : *Rows)
            row->ClearAll();
        Rows = std::make_unique<QList<std::shared_ptr<EditRow>>>();
    }
    forgetUnloaded();
    return true;
}

// Removes entries whose widget has been destroyed, so it has to run after the deletion. The hidden
// template under index 0 is still alive and stays.
void UC_EditOrder::forgetUnloaded()
{
    m_labels.removeIf([](const auto &entry) { return entry.value().isNull(); });
    m_rowLines.removeIf([](const QPointer<EditRowLine> &line) { return line.isNull(); });
}

// The codes are those BuildHoverCommands gives its entries; other codes do nothing. line is used
// as a 1-based place in Rows.
void UC_EditOrder::RunHoverCommand(qint32 code, qint32 line)
{
    switch (code) {
    case 126:
        ShowPalette(line);
        // ShowPalette runs first, and the tree is raised so that it lies above its sibling
        // widgets.
        if (TrV) {
            TrV->show();
            TrV->raise();
        }
        break;
    case 127:
        DeleteRows(line, 1);
        break;
    default:
        break;
    }
}

// Goes from the last label back to position, since removing one closes up those after it: for
// position 3 of 5, labels 5, 4 and 3 go. A trapped error is logged and ends the removal early
// without reaching the caller.
void UC_EditOrder::RemoveLabsFrom(qint32 position, EditRow &row)
{
    try {
        for (qint32 i = row.LabListS.Count(); i >= position; --i) {
            delete row.labAt(i);
            row.LabListS.Remove(i);
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("In clear Lab"), 1, false);
    }
}

// Closes the gaps after labels changed width. The first label stays and sets the start: at left
// 100 with width 400 the second goes to 550, and if that is 300 wide the third goes to 900.
void UC_EditOrder::ArrangeRowLabs(EditRow &row)
{
    double x = 0;
    for (qint32 i = 1; i <= row.LabListS.Count(); ++i) {
        EditLabel *lab = row.labAt(i);
        if (!lab)
            continue;
        if (i == 1) {
            x = vb::roundBankers(lab->Left() + lab->Width() + 50);
            continue;
        }
        lab->setLeft(x);
        x = x + lab->Width() + 50;
    }
}

// The texts "3" and "4" are keys into Imgs, and 126 and 127 are the codes RunHoverCommand acts on.
void UC_EditOrder::BuildHoverCommands()
{
    if (!HoverCommands)
        HoverCommands = std::make_shared<SysButtons>();
    HoverCommands->Add(QStringLiteral("MInset"), QStringLiteral("插入命令"), SysButton::MainMenu, QStringLiteral("3"),
                       126, 1);
    HoverCommands->Add(QStringLiteral("MDel"), QStringLiteral("删除命令"), SysButton::MainMenu, QStringLiteral("4"),
                       127, 1);
}

// Fills the hover bar with the top entries for kAllTop, or else with the children of the entry
// pKey if that is a main menu. Existing buttons are reused, missing ones loaded and surplus ones
// hidden. The result is false in every case, so it tells nothing about success.
bool UC_EditOrder::SetButtons(const QString &pKey)
{
    try {
        int n = 0;
        if (HoverCommands) {
            QList<SysButtons::Ptr> nodes;
            if (pKey == kAllTop) {
                for (const auto &node : *HoverCommands)
                    nodes << node;
            } else {
                const SysButtons::Ptr node = HoverCommands->Item(pKey);
                if (node->bType == SysButton::MainMenu) {
                    for (const auto &child : node->SysButtons_())
                        nodes << child;
                }
            }
            for (const auto &node : nodes) {
                QvButton *button = n < QvBut_Option.size() ? QvBut_Option.at(n) : loadHoverButton(n);
                bool numeric = false;
                const int pictureNumber = node->bPic.trimmed().toInt(&numeric);
                if (numeric)
                    button->setPictureNormal(Imgs.value(pictureNumber));
                button->setToolTip(node->bCaption);
                button->setProperty(kTag, QString::number(node->Action_Fun()));
                button->show();
                ++n;
            }
        }
        // Records what the bar shows, so LabObject_MouseMove need not fill it again. An error
        // thrown earlier leaves the old key, and the next move tries once more.
        PicBut->setProperty(kTag, pKey);
        for (int i = n; i < QvBut_Option.size(); ++i)
            QvBut_Option.at(i)->hide();
        // Has to follow the showing and hiding, because hidden buttons take no space.
        ArrangeHoverBar();
    } catch (const TrappedError &error) {
        PublicFunction_Bas::ShowFriendlyDbError(error);
    }
    return false;
}

void UC_EditOrder::ArrangeHoverBar()
{
    double x = 10;
    if (QvBut_Option.size() >= 2) {
        for (QvButton *button : QvBut_Option) {
            // isHidden gives the button's own state; isVisible would also be false whenever the
            // bar itself is hidden.
            if (button->isHidden())
                continue;
            const QRectF at = twipsRect(button);
            place(button, x, at.top(), at.width(), at.height());
            // Buttons are 300 wide with gaps of 20, so two of them end at 10 + 320 + 320 = 650,
            // which becomes the bar's width.
            x = x + at.width() + 20;
        }
    }
    const QRectF bar = twipsRect(PicBut);
    place(PicBut, bar.left(), bar.top(), x, bar.height());
}

std::shared_ptr<EditRow> UC_EditOrder::rowAtTop(double top) const
{
    // Rounding down sends a negative top to position 0 or less, and so to null: -100 gives -1 + 1
    // = 0, where cutting off the fraction would wrongly give row 1.
    const qint32 position = qint32(std::floor(top / RowHeight)) + 1;
    if (!Rows || position < 1 || position > Rows->size())
        return nullptr;
    return Rows->at(position - 1);
}

// Stops the timer at its second tick, about 600 ms after a fresh start. It does not open the bar
// itself; a stopped timer is the sign for the next mouse move over the label to do so.
void UC_EditOrder::Timer1_Timer()
{
    if (m_tick == 0) {
        m_tick = 1;
        return;
    }
    m_tick = 0;
    Timer1->stop();
}

// The first move onto another label hides the bar and palette and, for an adding label, starts the
// wait. Later moves on that label do nothing while Timer1 runs and then show the bar beside it.
// Other kinds of label never become the remembered one, so the bar stays closed over them.
void UC_EditOrder::LabObject_MouseMove(EditLabel *lab)
{
    const QString index = QString::number(lab->Index);
    if (Timer1->property(kTag).toString() != index) {
        if (!PicBut->isHidden()) {
            PicBut->hide();
            if (TrV)
                TrV->hide();
        }
        const int underscore = lab->Tag.indexOf(QLatin1Char('_'));
        // Only the part up to the first underscore is compared, so text after it in the tag does
        // not matter.
        if (underscore >= 0 && lab->Tag.left(underscore + 1) == kAddToken) {
            Timer1->setProperty(kTag, index);
            Timer1->start();
        }
        return;
    }
    if (Timer1->isActive())
        return;
    const QRectF bar = twipsRect(PicBut);
    // The bar is a child of this control and the label one of PicEdit, so the surface's left edge
    // is added.
    place(PicBut, lab->Left() + lab->Width() + twipsRect(PicEdit).left(),
          twipsRect(Pic_top).height() + lab->Top() - 100, bar.width(), bar.height());
    PicBut->show();
    PicBut->raise();
    // QvBut_Option_Click acts on CurrRow, so it has to be the row under the mouse.
    if (auto row = rowAtTop(lab->Top()))
        CurrRow = row;
    // The commands must exist before SetButtons runs; otherwise an empty bar would be recorded as
    // filled.
    if (!HoverCommands)
        BuildHoverCommands();
    if (PicBut->property(kTag).toString() != kAllTop)
        SetButtons(kAllTop);
}

// Runs the command whose code is in the button's tag for the current row, then puts the palette
// below the bar, in line with the button. A tag that is no number, or no current row, does
// nothing.
void UC_EditOrder::QvBut_Option_Click(QvButton *button)
{
    bool numeric = false;
    const int code = button->property(kTag).toString().trimmed().toInt(&numeric);
    if (!numeric || !CurrRow)
        return;
    // The places are read before the command runs, so it cannot alter where the palette goes.
    const QRectF bar = twipsRect(PicBut);
    const double buttonLeft = twipsRect(button).left();
    RunHoverCommand(code, CurrRow->Row);
    if (TrV)
        TrV->move(tw(int(vb::roundBankers(buttonLeft + bar.left() + TrVOffset.x()))),
                  tw(int(vb::roundBankers(bar.bottom() + TrVOffset.y()))));
}

bool UC_EditOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TrV && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape closes just the palette. Returning true uses the key up, so a dialog around the
        // control does not close on it as well.
        TrV_LostFocus();
        return true;
    }
    if (watched == FHScroll && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // Returning false afterwards leaves the drag event for the bar to handle as usual.
        FHScroll_Scroll(FHScroll->value());
        return false;
    }
    auto *lab = dynamic_cast<EditLabel *>(watched);
    // Labels with another parent are ignored. The events handled here still go on to the label
    // itself.
    if (lab && lab->parent() == PicEdit) {
        if (event->type() == QEvent::MouseMove)
            LabObject_MouseMove(lab);
        else if (event->type() == QEvent::MouseButtonRelease)
            LabObject_MouseUp(lab);
    }
    return QWidget::eventFilter(watched, event);
}
