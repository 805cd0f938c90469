/*
 * Draws the bar pictures and turns a command tree into clickable buttons cloned from a template.
 * The image list has to be filled before BuildButtons, because each icon is looked up while its
 * button is made. A command id travels as text in a button's "Tag" property, which FirstWithTag
 * searches and CommandOf turns back into a number.
 */
#include "records/related/RelatedBars.h"

#include "controls/QvButton.h"
#include "platform/xtp/ImageList.h"
#include "widgets/SharedPictures.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QPainter>
#include <QPainterPath>

namespace RelatedBars {

namespace {

const QColor kBarInk(30, 80, 160);

// A 16 x 16 picture drawn in the bar's ink.
QPixmap barDrawing(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBarInk, 1.6));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return pixmap;
}

} // namespace

SysButtons &AddOptionGroup(SysButtons &tree)
{
    return tree.Add(QStringLiteral("DBOption"), QStringLiteral("记录操作"), SysButton::MainMenu, QString(), 0, 0)
        ->SysButtons_();
}

void FillPictures(xtp::ImageList &list, bool fifthCloses)
{
    list.SetIcon(1, barDrawing([](QPainter &p) { // a circling arrow
        // Qt counts angles in sixteenths of a degree: the arc starts at 30 degrees and sweeps 290,
        // leaving a 70 degree gap beside the arrow head.
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 290 * 16);
        p.setBrush(kBarInk);
        p.drawPolygon(QPolygonF({QPointF(12, 1), QPointF(14.5, 6), QPointF(9.5, 5.5)}));
    }));
    list.SetIcon(2, barDrawing([](QPainter &p) { // a disk
        p.setBrush(kBarInk);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 3, 6, 4));
    }));
    list.SetIcon(3, gPicAdd());
    list.SetIcon(4, gPicDelete());
    if (fifthCloses) {
        list.SetIcon(5, barDrawing([](QPainter &p) { // a door with an arrow out
            p.drawRect(QRectF(2.5, 2.5, 7, 11));
            p.drawLine(QPointF(7, 8), QPointF(14, 8));
            p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
            p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
        }));
    } else {
        list.SetIcon(5, barDrawing([](QPainter &p) { // a form with a pencil
            p.drawRect(QRectF(2.5, 2.5, 9, 11));
            p.drawLine(QPointF(8, 13), QPointF(14, 5));
        }));
    }
}

void BuildButtons(const SysButtons &tree, const xtp::ImageList &pictures, QList<QvButton *> &array,
                  QWidget *panel, bool captions, const std::function<void(int)> &click)
{
    // The array must already hold the template. The pointer stays valid while the list grows,
    // since only the list's storage moves, not the button.
    const QvButton *model = array.first();
    for (const SysButtons::Ptr &node : tree) {
        if (node->bType != SysButton::MainMenu || !node->hasChildren())
            continue;
        for (const SysButtons::Ptr &child : node->SysButtons_()) {
            // The index the button gets by the append below; with only the template present the
            // first child becomes element 1. The click lambda captures it, so nothing may be
            // appended in between.
            const int element = int(array.size());
            auto *button = new QvButton(panel);
            button->setObjectName(model->objectName() + QLatin1Char('_') + QString::number(element));
            button->setGeometry(model->geometry());
            button->setFont(model->font());
            bool numeric = false;
            // A bPic that is not a number leaves the button without a picture.
            const int picture = child->bPic.toInt(&numeric);
            if (numeric)
                button->setPictureNormal(pictures.Icon(picture).pixmap(16, 16));
            button->setToolTip(child->bCaption);
            button->setCaption(captions ? child->bCaption : QString());
            button->setProperty("Tag", QString::number(child->Action_Fun()));
            QObject::connect(button, &QvButton::Click, panel, [click, element] { click(element); });
            button->show();
            array.append(button);
        }
    }
}

QvButton *FirstWithTag(const QList<QvButton *> &array, int command)
{
    // A button without a Tag reads as empty text and so matches no command.
    for (QvButton *button : array)
        if (button->property("Tag").toString() == QString::number(command))
            return button;
    return nullptr;
}

bool CommandOf(const QvButton *button, int &command)
{
    bool numeric = false;
    // A missing or non-numeric Tag sets command to 0, so callers must test the result before using
    // it.
    command = button->property("Tag").toString().toInt(&numeric);
    return numeric;
}

} // namespace RelatedBars
