/*
 * Shows rich or plain text in an edit box under a tool bar. InitFormString and InitFormFile both
 * have RtfReader turn their input into paragraphs and runs, from which showDocument rebuilds the
 * box. The bar comes from one table: the constructor registers its icons, and the controls are
 * added the first time the window is shown or becomes active. The box is placed by hand at each
 * resize, below the strip left for the bar.
 */
#include "services/Frm_RtfView.h"

#include "common/PublicFunction_Bas.h"
#include "common/RtfReader.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "widgets/FieldSheet.h"
#include "widgets/FontBarControls.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace {

// One entry of the bar. The id also serves as the icon number, and a null glyph means the control
// has no icon. Captions and glyphs are UTF-8.
struct RtfBarControl
{
    const char *caption;
    int id;
    int type;
    bool beginGroup;
    const char *glyph;
};

// The order here is the order on the bar; beginGroup marks the entries that start a new group.
const RtfBarControl kRtfBarControls[] = {
    {"Open", 7101, xtp::ControlButton, false, "开"},
    {"OpenEXCEL", 1011, xtp::ControlButton, false, "表"},
    {"SAVE", 7103, xtp::ControlButton, false, "存"},
    {"Font", 7169, xtp::ControlComboBox, true, nullptr},
    {"Size", 7168, xtp::ControlComboBox, false, nullptr},
    {"Bold", 7120, xtp::ControlButton, true, "B"},
    {"Italic", 7121, xtp::ControlButton, false, "I"},
    {"Underline", 7122, xtp::ControlButton, false, "U"},
    {"Align Left", 7123, xtp::ControlButton, true, "左"},
    {"Center", 7124, xtp::ControlButton, false, "中"},
    {"Align Right", 7125, xtp::ControlButton, false, "右"},
    {"Font Color", 7310, xtp::ControlButton, false, "A"},
    {"背景色", 7132, xtp::ControlButton, false, "背"},
};

Qt::Alignment rtfQtAlignment(RtfParagraph::Alignment alignment)
{
    switch (alignment) {
    case RtfParagraph::Center:
        return Qt::AlignHCenter;
    case RtfParagraph::Right:
        return Qt::AlignRight;
    case RtfParagraph::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

Frm_RtfView::Frm_RtfView(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frm_RtfView"));
    setWindowTitle(QStringLiteral("文本编辑"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(tw(5055), tw(3195));
    for (const RtfBarControl &control : kRtfBarControls) {
        if (control.glyph)
            imlToolbarIcons.SetIcon(control.id, xtp::ImageList::TileIcon(qRgb(70, 110, 170), QString::fromUtf8(control.glyph)));
    }

    RTB = new QTextEdit(this);
    RTB->setObjectName(QStringLiteral("RTB"));
    RTB->setGeometry(tw(60), tw(420), tw(4935), tw(2715));
    CommandBars = new xtp::CommandBars(static_cast<QWidget *>(this));
    CommandBars->setObjectName(QStringLiteral("CommandBars"));
}

Frm_RtfView::~Frm_RtfView() = default;

void Frm_RtfView::InitFormString(const QString &pStr, qint32 pState)
{
    showDocument(RtfReader::read(pStr));
    // Set after the text has been read and shown, so an exception on the way keeps the former
    // State.
    State = pState;
}

void Frm_RtfView::InitFormFile(const QString &pPathStr, qint32 pState)
{
    QFile file(PublicFunction_Bas::NativePath(pPathStr));
    // Any failure to open, not just a missing file, ends here as error 53, before the box or State
    // has changed.
    if (!file.open(QIODevice::ReadOnly))
        throw TrappedError::runtime(53, QStringLiteral("File not found: ") + pPathStr);
    showDocument(RtfReader::read(file.readAll()));
    State = pState;
}

void Frm_RtfView::showDocument(const RtfDocument &document)
{
    // A cleared document still holds one empty block. The first paragraph therefore formats that
    // block and later ones insert their own; inserting for the first as well would leave a blank
    // line on top.
    RTB->clear();
    QTextCursor cursor(RTB->document());
    bool first = true;
    for (const RtfParagraph &paragraph : document.paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(rtfQtAlignment(paragraph.alignment));
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        for (const RtfRun &run : paragraph.runs) {
            // For a plain document this format stays empty, so the text takes the box's default
            // look.
            QTextCharFormat look;
            if (!document.plain) {
                look.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
                look.setFontItalic(run.italic);
                look.setFontUnderline(run.underline);
                // Sizes come in half points: 24 gives 12 points. The lower limit turns a size of
                // zero into 1 point, as Qt does not accept a font size of zero.
                look.setFontPointSize(std::clamp(run.halfPoints / 2.0, 1.0, 1638.0));
                // A negative colour means none was given and keeps the default. Otherwise the
                // opaque alpha byte is added: 0xFF0000 becomes 0xFFFF0000.
                if (run.color >= 0)
                    look.setForeground(QColor(QRgb(0xFF000000u | quint32(run.color))));
                if (!run.font.isEmpty())
                    look.setFontFamilies({run.font});
            }
            cursor.insertText(run.text, look);
        }
    }
}

void Frm_RtfView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    BuildCommandBar();
}

void Frm_RtfView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event comes on losing activation as well as on gaining it; only gaining it matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        BuildCommandBar();
}

void Frm_RtfView::BuildCommandBar()
{
    // Both showing and activation lead here, so the flag keeps the bar from being added twice. It
    // is raised before the work, which also covers an event arriving during the build.
    if (m_barBuilt)
        return;
    m_barBuilt = true;
    CommandBars->SetImageList(imlToolbarIcons);
    xtp::CommandBar *bar = CommandBars->AddToolBar(QStringLiteral("ActionFlie"));
    for (const RtfBarControl &entry : kRtfBarControls) {
        xtp::CommandControl *control = bar->Add(entry.type, entry.id, QString::fromUtf8(entry.caption));
        control->SetBeginGroup(entry.beginGroup);
        if (entry.glyph)
            control->SetIconId(entry.id);
        // The two combo boxes are filled here; only the font box is also given a starting text,
        // returned by the fill.
        if (entry.id == 7169) {
            control->SetText(fontbar::fillFontControl(*control));
        } else if (entry.id == 7168) {
            fontbar::fillSizeControl(*control);
        }
    }
    // The bar stays at the top; the box below is placed by hand.
    if (auto *column = qobject_cast<QBoxLayout *>(CommandBars->host()->layout()))
        column->addStretch();
}

void Frm_RtfView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At the initial 5055 by 3195 twips the box becomes 4935 by 2395. Starting at 380 it ends at
    // 2775, which leaves 420 free below.
    const int w = tw(twipsOf(width()) - 120);
    const int h = tw(twipsOf(height()) - 800);
    // A window made very small leaves no room: the box keeps its size until the next resize.
    if (w >= 0 && h >= 0)
        RTB->setGeometry(0, tw(380), w, h);
}
