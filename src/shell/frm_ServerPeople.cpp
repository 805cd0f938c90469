/*
 * Shows a frameless dialog covered by one picture, with the company name and telephone number
 * written over its lower edge. The constructor lays everything out; after that the dialog only
 * centres itself when shown and closes with an accepted result when the picture is clicked.
 */
#include "shell/frm_ServerPeople.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "core/Twips.h"
#include "shell/SysDesigninfo_cls.h"
#include "widgets/AboutPictures.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QEvent>
#include <QLabel>

frm_ServerPeople::frm_ServerPeople(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frm_ServerPeople"));
    setFixedSize(tw(7290), tw(4035));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    const QSize cardSize(tw(7425), tw(4185));
    Picture1->setPixmap(AboutPictures::contactCard(cardSize));
    // The picture is larger than the dialog and starts 60 twips outside it, so its rim is cut off
    // on each side: 7425 - 60 - 7290 leaves 75 twips over on the right, and 4185 - 60 - 4035
    // leaves 90 below.
    Picture1->setGeometry(tw(-60), tw(-60), cardSize.width(), cardSize.height());
    // A QLabel has no click signal, so the dialog watches the picture's events instead.
    Picture1->installEventFilter(this);

    Lab_Tach = new QLabel(Picture1);
    Lab_Tach->setObjectName(QStringLiteral("Lab_Tach"));
    Lab_Tach->setGeometry(tw(180), tw(3600), tw(6915), tw(315));
    Lab_Tach->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lab_Tach->setFont(designFont(QStringLiteral("宋体"), 10.5));
    Lab_Tach->setStyleSheet(QStringLiteral("color: rgb(64, 0, 0); background: transparent;"));
    if (SysInfo && SysInfo->SysDesigninfo)
        Lab_Tach->setText(SysInfo->SysDesigninfo->Desig_Company() + QStringLiteral("  ")
                          + SysInfo->SysDesigninfo->GetTel());
}

bool frm_ServerPeople::eventFilter(QObject *watched, QEvent *event)
{
    // The button is not checked, so a right click closes the card as well.
    if (watched == Picture1 && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frm_ServerPeople::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}
