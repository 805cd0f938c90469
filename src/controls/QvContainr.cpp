/*
 * Draws a panel with gradient rows, a one-pixel border and an optional header strip that carries a
 * caption. Setters store a value, announce it through PropertyChanged and call redraw, which
 * refreshes the child widgets and schedules painting. The colours are read only when painting
 * happens, by the panel for its body and by the header box for its own strip. Sizes come from
 * layOut, which runs on resize and on show. A hidden child widget serves purely as a measure for
 * the body gradient.
 */
#include "controls/QvContainr.h"

#include "core/VbColor.h"
#include "controls/QvPropertyBag.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

using namespace QvFormControl;

namespace {

// What a picture box and the control are cleared to: the button face.
constexpr quint32 kContainrClearColor = 0x8000000F;

// The theme number is the index into this table, so the order of the rows must not change. Row 0
// holds the same six colours that readProperties uses as defaults.
constexpr std::array<QvContainr::ThemeColors, 12> kContainrThemes = {{
    {0xF7E0D3, 0xEDC5A7, 0xFCF4EF, 0xFAE8DC, 0xDCC1AD, 0x7B2D02}, // XP Blue
    {0xECDCD3, 0xDABAA8, 0xF8F2EF, 0xF1E5DD, 0xD6B4A0, 0x4B2A17}, // XP Dark Blue
    {0xD8E5C8, 0xB1CB92, 0xF1F5EB, 0xE1EBD5, 0xAAC688, 0x213B00}, // XP Dark Green
    {0xE0EAE8, 0xC2D6D1, 0xF4F8F7, 0xE7EFED, 0xBCD3CD, 0x324741}, // XP Green
    {0xF1E3C8, 0xE4C992, 0xFAF5EB, 0xF5EAD5, 0xE2C488, 0x553900}, // XP Light Blue
    {0xDAF2E3, 0xB5E5C8, 0xF1FAF5, 0xE3F5EA, 0xAEE3C3, 0x245738}, // XP Light Green
    {0xD2E2FD, 0xA7C6FA, 0xEFF5FE, 0xDDE9FD, 0x9FC0FA, 0x16366D}, // XP Orange
    {0xE3E3D6, 0xC9C9AE, 0xF5F5F0, 0xEAEAE0, 0xC4C4A6, 0x39391D}, // XP Pastel Green
    {0xEAD7DF, 0xD5B0BF, 0xF7F1F3, 0xEFE1E6, 0xD1A9B9, 0x46202F}, // XP Purple
    {0xD6D2FB, 0xAEA6F8, 0xF0EFFE, 0xE0DDFC, 0xA79EF7, 0x1D156A}, // XP Red
    {0xECEAE9, 0xD9D6D3, 0xF8F7F7, 0xF1EFEE, 0xD6D2CF, 0x4A4744}, // XP Silver
    {0xE4FAFC, 0xB9EEF4, 0xEEFCFD, 0xDCF7FA, 0x95E1EA, 0x66D5E1}, // XP Yellow
}};

// A plain colour or a system colour as its current RGB value; none for any other colour number
// (the system's colour translation refuses those).
std::optional<QRgb> containrColor(quint32 color)
{
    // The top byte tells the kinds apart: 0x00F7E0D3 is a plain colour and 0x8000000F a system
    // one, while 0x01000000 is refused.
    const quint32 kind = color & 0xFF000000u;
    if (kind != 0 && kind != 0x80000000u)
        return std::nullopt;
    return vb::colorFromVb(color).rgb();
}

// Draws one horizontal line per row colour, from row `top` down, from x = 0 up to `width`.
void drawContainrRows(QPainter &painter, const QList<QRgb> &rows, int top, int width)
{
    if (width <= 0)
        return;
    for (qsizetype i = 0; i < rows.size(); ++i)
        painter.fillRect(QRect(0, top + int(i), width, 1), QColor(rows.at(i)));
}

// The header strip: its own gradient over its whole box.
class ContainrHeaderBox : public QWidget
{
public:
    // The owner is also the Qt parent, which deletes this box, so the plain pointer does not
    // outlive it.
    explicit ContainrHeaderBox(QvContainr *owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), vb::colorFromVb(kContainrClearColor));
        // Rows and steps are both the box height, so the last row reaches the dark colour exactly.
        drawContainrRows(painter,
                         QvContainr::gradientRows(m_owner->HeaderLightColor(), m_owner->HeaderDarkColor(),
                                                  height(), height()),
                         0, width());
    }

private:
    QvContainr *m_owner;
};

} // namespace

QvContainr::QvContainr(QWidget *parent)
    : QWidget(parent),
      picHeader(new ContainrHeaderBox(this)),
      lblCaption(new QLabel(picHeader)),
      picMeasure(new QWidget(this))
{
    picHeader->setObjectName(QStringLiteral("picHeader"));
    // The width stays 0 until layOut first runs with a real control width.
    picHeader->setGeometry(1, 1, 0, kHeaderHeight);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setFont(QFont(QStringLiteral("宋体"), 9));
    lblCaption->move(10, 0);
    QPalette palette = lblCaption->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    lblCaption->setPalette(palette);
    picMeasure->setObjectName(QStringLiteral("picMeasure"));
    // Never shown: only its width and height are used, by paintEvent.
    picMeasure->hide();
    redraw();
}

std::optional<QvContainr::ThemeColors> QvContainr::themeColors(int theme)
{
    if (theme < 0 || theme >= int(kContainrThemes.size()))
        return std::nullopt;
    return kContainrThemes[std::size_t(theme)];
}

// The colour moves from top to bottom in stepRows - 1 equal steps, while rows says how many lines
// are produced, so the two may differ. With red going from 200 to 100 and stepRows 11, each row
// loses 10: row 0 is 200, row 10 is 100, and a twelfth row would be 90. A refused colour number
// yields an empty list, as does a row count of zero or less.
QList<QRgb> QvContainr::gradientRows(quint32 top, quint32 bottom, int rows, int stepRows)
{
    const std::optional<QRgb> first = containrColor(top);
    const std::optional<QRgb> last = containrColor(bottom);
    // A step over one row divides by zero: nothing of that gradient is drawn.
    if (!first || !last || stepRows == 1)
        return {};
    const double steps = double(stepRows - 1);
    const double stepRed = (qRed(*first) - qRed(*last)) / steps;
    const double stepGreen = (qGreen(*first) - qGreen(*last)) / steps;
    const double stepBlue = (qBlue(*first) - qBlue(*last)) / steps;
    double red = qRed(*first), green = qGreen(*first), blue = qBlue(*first);
    // Whole numbers with halves to even (the default rounding mode), then within 0..255: only the
    // row after the last step can pass an end, and the border covers it.
    const auto component = [](double value) { return std::clamp(int(std::nearbyint(value)), 0, 255); };
    QList<QRgb> colors;
    colors.reserve(std::max(rows, 0));
    for (int row = 0; row < rows; ++row) {
        colors.append(qRgb(component(red), component(green), component(blue)));
        red -= stepRed;
        green -= stepGreen;
        blue -= stepBlue;
    }
    return colors;
}

void QvContainr::changed(const char *key)
{
    Q_EMIT PropertyChanged(QString::fromLatin1(key));
}

// The member is set before the signal, so a directly connected slot already reads the new colour.
void QvContainr::setColor(quint32 &member, quint32 color, const char *key)
{
    member = color;
    changed(key);
    redraw();
}

void QvContainr::setHeaderLightColor(quint32 color) { setColor(m_headerLight, color, "HeaderLightColor"); }
void QvContainr::setHeaderDarkColor(quint32 color) { setColor(m_headerDark, color, "HeaderDarkColor"); }
void QvContainr::setBackLightColor(quint32 color) { setColor(m_backLight, color, "BackLightColor"); }
void QvContainr::setBackDarkColor(quint32 color) { setColor(m_backDark, color, "BackDarkColor"); }
void QvContainr::setBorderColor(quint32 color) { setColor(m_borderColor, color, "BorderColor"); }
void QvContainr::setTextColor(quint32 color) { setColor(m_textColor, color, "TextColor"); }

void QvContainr::setCaption(const QString &caption)
{
    m_caption = caption;
    changed("Caption");
    redraw();
}

void QvContainr::setStyle(XPContainerStyles style)
{
    m_style = style;
    changed("Style");
    redraw();
}

// A theme is a shortcut for setting six colours. Each goes through its own setter, so listeners
// receive Theme first and then one signal per colour. A number outside the table is stored and
// announced but leaves the colours alone.
void QvContainr::setTheme(XPContainerThemes theme)
{
    m_theme = theme;
    changed("Theme");
    if (const std::optional<ThemeColors> colors = themeColors(int(theme))) {
        setHeaderLightColor(colors->headerLight);
        setHeaderDarkColor(colors->headerDark);
        setBackLightColor(colors->backLight);
        setBackDarkColor(colors->backDark);
        setBorderColor(colors->border);
        setTextColor(colors->text);
    }
}

void QvContainr::layOut()
{
    // A control without width keeps its layout as it was.
    if (width() == 0)
        return;
    // Uses the label height left by the latest redraw, whose adjustSize fits the label to its
    // text. The constructor's redraw supplies the first one.
    lblCaption->move(10, (picHeader->height() - lblCaption->height()) / 2);
    picHeader->resize(width() - 2, picHeader->height());
    // The header must be resized first, because the measuring box copies its width. The 2 taken
    // off the height leaves room for the border at the top and bottom.
    picMeasure->resize(picHeader->width(), height() - (picHeader->height() + 2));
}

void QvContainr::redraw()
{
    lblCaption->setText(m_caption);
    lblCaption->adjustSize();
    if (headerShown()) {
        picHeader->show();
        const std::optional<QRgb> text = containrColor(m_textColor);
        // A colour number that cannot be converted leaves the label in its previous colour.
        if (text) {
            QPalette palette = lblCaption->palette();
            palette.setColor(QPalette::WindowText, QColor(*text));
            lblCaption->setPalette(palette);
        }
        picHeader->update();
    } else {
        picHeader->hide();
    }
    update();
}

void QvContainr::resizeEvent(QResizeEvent *)
{
    layOut();
    redraw();
}

void QvContainr::showEvent(QShowEvent *)
{
    layOut();
    redraw();
}

void QvContainr::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Clearing comes first because gradientRows may return nothing, and the button face then shows
    // instead of a gradient.
    painter.fillRect(rect(), vb::colorFromVb(kContainrClearColor));
    const int w = width();
    const int h = height();
    if (headerShown()) {
        // Directly below the header, with the steps of the measuring box's height.
        drawContainrRows(painter, gradientRows(m_backLight, m_backDark, h - 24, picMeasure->height()), 24,
                         picMeasure->width());
    } else {
        drawContainrRows(painter, gradientRows(m_backLight, m_backDark, h, h), 0, w);
    }
    // Drawn last so that the gradient rows, which start at x = 0, do not cover it. A refused
    // border colour means no border.
    if (const std::optional<QRgb> border = containrColor(m_borderColor); border && w > 0 && h > 0) {
        const QColor color(*border);
        painter.fillRect(QRect(0, 0, w, 1), color);
        painter.fillRect(QRect(0, h - 1, w, 1), color);
        painter.fillRect(QRect(0, 0, 1, h), color);
        painter.fillRect(QRect(w - 1, 0, 1, h), color);
    }
}

QSize QvContainr::sizeHint() const
{
    return QSize(200, 150);
}

// Fields are assigned directly, so loading raises no PropertyChanged, and a saved theme cannot
// overwrite colours that were customised after it was chosen. One redraw at the end covers all the
// values.
void QvContainr::readProperties(const QvPropertyBag &bag)
{
    // The theme is kept as saved; the colours come from their own keys.
    m_headerLight = bag.read(QStringLiteral("HeaderLightColor"), 0xF7E0D3u).toUInt();
    m_headerDark = bag.read(QStringLiteral("HeaderDarkColor"), 0xEDC5A7u).toUInt();
    m_backLight = bag.read(QStringLiteral("BackLightColor"), 0xFCF4EFu).toUInt();
    m_backDark = bag.read(QStringLiteral("BackDarkColor"), 0xFAE8DCu).toUInt();
    m_borderColor = bag.read(QStringLiteral("BorderColor"), 0xDCC1ADu).toUInt();
    m_textColor = bag.read(QStringLiteral("TextColor"), 0x7B2D02u).toUInt();
    m_caption = bag.read(QStringLiteral("Caption"), QStringLiteral("QvContainr")).toString();
    m_style = XPContainerStyles(bag.read(QStringLiteral("Style"), 0).toInt());
    m_theme = XPContainerThemes(bag.read(QStringLiteral("Theme"), 0).toInt());
    redraw();
}

// Each key carries the same default here as in readProperties; change the two together, or a value
// left at its default could load as something else.
void QvContainr::writeProperties(QvPropertyBag &bag) const
{
    bag.write(QStringLiteral("HeaderLightColor"), m_headerLight, 0xF7E0D3u);
    bag.write(QStringLiteral("HeaderDarkColor"), m_headerDark, 0xEDC5A7u);
    bag.write(QStringLiteral("BackLightColor"), m_backLight, 0xFCF4EFu);
    bag.write(QStringLiteral("BackDarkColor"), m_backDark, 0xFAE8DCu);
    bag.write(QStringLiteral("BorderColor"), m_borderColor, 0xDCC1ADu);
    bag.write(QStringLiteral("TextColor"), m_textColor, 0x7B2D02u);
    bag.write(QStringLiteral("Caption"), m_caption, QStringLiteral("QvContainr"));
    bag.write(QStringLiteral("Style"), qint32(m_style), qint32(0));
    bag.write(QStringLiteral("Theme"), qint32(m_theme), qint32(0));
}
