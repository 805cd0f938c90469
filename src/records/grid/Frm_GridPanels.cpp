// The record window's panels: the grid-panel layout, the view-mode strip and the related-table
// buttons.

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "records/grid/GridPictures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

void Frm_Grid::SetupInputSettingBox()
{
}

void Frm_Grid::PlaceViewButtons()
{
    Picture1->move(QvCopt->x() + QvCopt->width() + tw(200), 0);
    Picture1->show();
}

void Frm_Grid::Pic_Left_Resize()
{
    ImgCob->setGeometry(0, 0, Pic_Left->width(), ImgCob->sizeHint().height());
    TreeV->setGeometry(0, ImgCob->height(), Pic_Left->width(), std::max(0, Pic_Left->height() - ImgCob->height()));
}

void Frm_Grid::Pic_right_Resize()
{
    const int width = Pic_right->width();
    int h = Pic_right->height() - Pic_Bottom->height() - tw(100);
    if (TabControl->isVisible()) {
        h -= TabControl->height();
        TabControl->setGeometry(tw(10), h + tw(550), width - tw(30), TabControl->height());
    }
    QvCt1->setGeometry(0, 0, width, std::max(0, h));
    const int filterHeight = FilterFields ? Fr1->height() : 0;
    fpSpd_Grid->setGeometry(tw(5), filterHeight + tw(360), std::max(0, width - tw(10)),
                            std::max(0, QvCt1->height() - tw(400) - filterHeight));
    Pic_Bottom->setGeometry(0, h + tw(50), width, Pic_Bottom->height());
    int last = QvCt1->width() - tw(500);
    for (int i = 0; i < QvBut_Option.size(); ++i) {
        QvButton *button = QvBut_Option.at(i);
        button->move(i == 0 ? QvCt1->width() - tw(500) : QvCt1->width() - button->width() * i - tw(500), button->y());
        last = button->x();
    }
    for (int i = 0; i < QvButRale.size(); ++i) {
        QvButton *button = QvButRale.at(i);
        button->move(i == 0 ? last - tw(500) : last - button->width() * i - tw(500), button->y());
    }
    Fr1->setGeometry(fpSpd_Grid->x() + tw(5), tw(380), std::max(0, QvCt1->width() - tw(10)), Fr1->height());
    if (PicPage->isVisible())
        PicPage->setGeometry(0, Pic_Bottom->y() - tw(128), Pic_Bottom->width(), PicPage->height());
}

void Frm_Grid::buildRelatedButtons()
{
    // Built once: element 0 shown means the buttons are there (whether the window is shown or not).
    if (!QvButRale.first()->isHidden())
        return;
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const std::shared_ptr<DB_TbaleKeys> relations = config->Rales();
    if (!relations || relations->Count() == 0)
        return;
    for (int i = 0; i < relations->Count(); ++i) {
        const std::shared_ptr<DB_TbaleKey> relation = relations->Item(i + 1);
        if (i > 0 && i >= QvButRale.size()) {
            QvButton *copy = new QvButton(QvCt1);
            copy->setObjectName(QStringLiteral("QvButRale_%1").arg(i));
            copy->setGeometry(QvButRale.first()->geometry());
            QvButRale.append(copy);
        }
        QvButton *button = QvButRale.at(i);
        const bool parentTable = relation->tType == 2;
        const QString table = parentTable ? relation->PkTable : relation->FkTable;
        button->setProperty("Tag", table);
        const std::shared_ptr<TTable_Cls> ledger =
            gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(table) : nullptr;
        button->setToolTip(ledger ? ledger->TableCaption() : QString());
        button->setPictureNormal(
            Imglist.value(parentTable ? GridPictures::ParentTable : GridPictures::ChildTable).pixmap(20, 20));
        watchRelatedButton(button);
        button->show();
    }
}
