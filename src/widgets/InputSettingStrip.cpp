/*
 * Folds and unfolds a small strip of buttons. The label's text is the only record of the state,
 * and the number of buttons tells whether the copies have been made, so both must be left to this
 * code once the strip is in use.
 */
#include "widgets/InputSettingStrip.h"

#include "controls/QvButton.h"
#include "core/Twips.h"

#include <QLabel>
#include <QWidget>

namespace InputSettingStrip {

namespace {

void buildButtons(QList<QvButton *> &buttons, const QList<ButtonLook> &looks, const std::function<void(int)> &click)
{
    QvButton *first = buttons.first();
    int left = 260;
    for (int i = 0; i < looks.size(); ++i) {
        if (i >= buttons.size()) {
            auto *copy = new QvButton(first->parentWidget());
            copy->setObjectName(QStringLiteral("QvBut_InputSetting_%1").arg(i));
            copy->setGeometry(first->geometry());
            copy->setCaption(QString());
            // The index is captured by value because the loop is long over when a click comes.
            QObject::connect(copy, &QvButton::Click, copy, [click, i] { click(i); });
            buttons.append(copy);
        }
        QvButton *button = buttons.at(i);
        if (i > 0) {
            const QvButton *before = buttons.at(i - 1);
            // Each button starts 10 twips after the one before: with buttons 250 twips wide, the
            // left edges are 260, 520 and 780, apart from rounding to pixels.
            left = twipsOf(before->x()) + twipsOf(before->width()) + 10;
        }
        button->setPictureNormal(looks.at(i).picture.pixmap(16, 16));
        button->setToolTip(looks.at(i).toolTip);
        button->move(tw(left), button->y());
        button->show();
    }
}

} // namespace

void Toggle(QWidget &strip, QLabel &label, QList<QvButton *> &buttons, const QList<ButtonLook> &looks,
            const std::function<void(int)> &click)
{
    // Whatever text is not ">" counts as expanded, so such a label makes the first call collapse
    // the strip.
    if (label.text() != QLatin1String(">")) {
        label.setText(QStringLiteral(">"));
        if (buttons.size() > 1) {
            for (QvButton *button : std::as_const(buttons))
                button->hide();
        }
        label.move(tw(265), label.y());
        strip.resize(tw(400), strip.height());
        return;
    }
    label.setText(QStringLiteral("<"));
    strip.resize(tw(1150), strip.height());
    // Exactly one button means that the copies are still to be made.
    if (buttons.size() == 1) {
        buildButtons(buttons, looks, click);
    } else {
        for (QvButton *button : std::as_const(buttons))
            button->show();
    }
    label.move(tw(1050), label.y());
}

} // namespace InputSettingStrip
