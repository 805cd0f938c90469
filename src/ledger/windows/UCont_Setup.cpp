/*
 * Shows a vertical strip of step labels over a gradient band, with an arrow beside the current
 * step. SetSetupCount creates the labels and passes control to layoutLabels, which spaces them and
 * ends by calling setCurrSetp(1); that stores the step and lets drawMark restyle the labels and
 * move the arrow. A resize takes the same layout path. Positions are worked out in twips and
 * converted to pixels only when a widget is moved, so a step other than 1 has to be chosen after
 * the layout.
 */
#include "ledger/windows/UCont_Setup.h"

#include "core/Twips.h"
#include "core/VbColor.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr std::int64_t kLabelColor = 0xC0FFFF; // pale yellow
constexpr std::int64_t kDesktop = 0x80000001;
constexpr int kMarkSize = 240; // twips

// A small yellow arrow pointing at the current step.
QPixmap markPicture()
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before the arrow is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 80, 0), 1));
    p.setBrush(QColor(255, 200, 40));
    const QPointF arrow[] = {{3, 2}, {14, 8}, {3, 14}, {6, 8}};
    p.drawPolygon(arrow, 4);
    return pixmap;
}

// Switches a label between the marked and the plain look. With opaque false the Window colour
// stays in the palette but is not painted, because autofill is off. A white desktop colour
// (lightness 255) gives dark blue text, a black one (0) keeps the pale text.
void setOpaque(QLabel *label, bool opaque)
{
    label->setAutoFillBackground(opaque);
    QPalette palette = label->palette();
    const QColor back = vb::colorFromVb(kDesktop);
    if (opaque)
        palette.setColor(QPalette::Window, back);
    // The pale text reads on the dark band only: on a light background of its own the marked step
    // is written in dark blue.
    palette.setColor(QPalette::WindowText,
                     opaque && back.lightness() > 128 ? QColor(0, 0, 128) : vb::colorFromVb(kLabelColor));
    label->setPalette(palette);
}

} // namespace

UCont_Setup::UCont_Setup(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UCont_Setup"));
    resize(tw(1635), tw(6315));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto *first = new QLabel(QStringLiteral("Label1"), this);
    first->setObjectName(QStringLiteral("Lab_Exp_0"));
    QPalette text = first->palette();
    text.setColor(QPalette::WindowText, vb::colorFromVb(kLabelColor));
    first->setPalette(text);
    first->adjustSize();
    Lab_Exp << first;

    Img_Curr = new QLabel(this);
    Img_Curr->setObjectName(QStringLiteral("Img_Curr"));
    Img_Curr->setPixmap(markPicture());
    Img_Curr->resize(tw(kMarkSize), tw(kMarkSize));
}

bool UCont_Setup::SetSetupCount(qint16 pCount, const QString &pStrExp)
{
    const QStringList entries = pStrExp.isEmpty() ? QStringList() : pStrExp.split(QLatin1Char('|'));
    const auto caption = [&entries](int step) {
        // Steps count from 1. "a||c" with four steps gives "a", the placeholder, "c" and the
        // placeholder again.
        const QString entry = step <= entries.size() ? entries.at(step - 1) : QString();
        return entry.isEmpty() ? QStringLiteral("步骤[%1]").arg(step) : entry;
    };
    const auto label = [&caption](QLabel *target, int step) {
        target->setText(caption(step));
        target->setToolTip(QStringLiteral("[%1]").arg(step) + target->text());
        target->adjustSize();
    };

    // One label means that only the constructor's is there. Once more exist, a later call keeps
    // labels and captions and only stores the count and lays out again.
    const bool build = Lab_Exp.size() <= 1;
    if (build) {
        for (int step = 2; step <= pCount; ++step) {
            auto *element = new QLabel(this);
            element->setObjectName(QStringLiteral("Lab_Exp_%1").arg(step - 1));
            element->setPalette(Lab_Exp.first()->palette());
            label(element, step);
            // A child added to a parent that is already visible stays hidden until it is shown.
            element->show();
            Lab_Exp << element;
        }
        label(Lab_Exp.first(), 1);
        // The new labels were created after the mark and would lie over it where the two overlap.
        Img_Curr->raise();
    }
    SetupCount = pCount;
    layoutLabels();
    return build;
}

void UCont_Setup::setCurrSetp(qint16 value)
{
    m_current = value;
    if (Lab_Exp.size() >= value)
        drawMark();
}

void UCont_Setup::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLabels();
}

void UCont_Setup::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The background picture: a deep blue band that lets the pale labels stand out.
    QPainter p(this);
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0, QColor(24, 52, 104));
    band.setColorAt(1, QColor(60, 110, 170));
    p.fillRect(rect(), band);
}

void UCont_Setup::layoutLabels()
{
    int widest = 0;
    int total = 0;
    for (const QLabel *label : std::as_const(Lab_Exp)) {
        widest = std::max(widest, twipsOf(label->fontMetrics().horizontalAdvance(label->text())));
        total += twipsOf(label->height()) + 50;
    }
    const int height = twipsOf(this->height());
    int left = (twipsOf(width()) - widest) / 2;
    if (left < 0)
        left = 10;
    int top = 20;
    int gap = 10;
    // Three labels 195 twips high give total 735. At height 6315 spare is 5580, so top is 500 and
    // gap is 4580 / 3 + 50 = 1576; at height 1500 spare is 765, so top is 382 and gap 50.
    if (height > total) {
        const int spare = height - total;
        if (spare < 1001) {
            top = spare / 2;
            gap = 50;
        } else {
            top = 500;
            gap = (spare - 1000) / int(Lab_Exp.size()) + 50;
        }
    }
    for (QLabel *label : std::as_const(Lab_Exp)) {
        label->move(tw(left), tw(top));
        top += twipsOf(label->height()) + gap;
    }
    setCurrSetp(1);
}

void UCont_Setup::drawMark()
{
    // The step is 0 until the first layout, and index -1 would be out of range below.
    if (m_current <= 0)
        return;
    for (QLabel *label : std::as_const(Lab_Exp))
        setOpaque(label, false);
    const QLabel *current = Lab_Exp.at(m_current - 1);
    setOpaque(Lab_Exp.at(m_current - 1), true);
    const int markTop = twipsOf(current->y()) - (twipsOf(current->height()) - kMarkSize);
    // The mark overlaps the label by 20 twips: a label at 317 puts it at 97, ending at 337.
    int markLeft = twipsOf(current->x()) - kMarkSize + 20;
    if (markLeft < 0)
        markLeft = 10;
    Img_Curr->move(tw(markLeft), tw(markTop));
}
