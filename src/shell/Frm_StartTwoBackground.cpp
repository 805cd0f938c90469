// The flow desktop's background pictures: choosing and removing the selected menu's picture, and
// each function button showing the piece of the canvas picture behind it.

#include "shell/Frm_StartTwo.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvSlider.h"
#include "core/TrappedError.h"
#include "core/VbRound.h"
#include "db/Pictures.h"
#include "rights/CUser_cls.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Menus_Cls.h"

#include <QFile>
#include <QLabel>
#include <QPainter>

namespace {

// Puts a picture behind the flow canvas and keeps it with the selected menu. A chosen file is
// decoded, painted into m_canvasImage and then handed to the menu entry found by the caption of
// the selected button; removal clears the canvas, stores an empty picture and selects the menu
// again. The function buttons cover the canvas, so each visible one gets its own cut-out of
// m_canvasImage. That cut-out goes stale when the image or a button's place changes, so
// PaintButtonBackgrounds has to run after either.
const QString kLargePictureText =
    QStringLiteral("请不要设置容量大的图片，大图片将影响系统开启速度，建议设置少于1M的图片");

bool backgroundSuperUser()
{
    return gCurrUser && gCurrUser->IsSupMan();
}

int backgroundPixels(double twips)
{
    return int(vb::roundBankers(twips / 15.0));
}

} // namespace

// The result is in twips. A frame at 0,0 of 9000 x 6000 with a title 400 high gives 10,410 and
// 8970 x 5580.
QRectF Frm_StartTwo::backgroundArea() const
{
    const QRectF frame = TwipsRect(Shape_Main);
    const double titleHeight = TwipsRect(Img_Mid).height();
    return QRectF(frame.left() + 10, frame.top() + titleHeight + 10, frame.width() - 30,
                  frame.height() - titleHeight - 20);
}

// The picture is stretched to the area without keeping its proportions. Nothing is erased here, so
// callers run clearCanvas first.
void Frm_StartTwo::paintBackgroundPicture(const QPixmap &picture)
{
    const QRectF area = backgroundArea();
    QPainter painter(&m_canvasImage);
    painter.drawPixmap(QRect(backgroundPixels(area.left()), backgroundPixels(area.top()), backgroundPixels(area.width()),
                             backgroundPixels(area.height())),
                       picture);
    Pic_Main->update();
}

void Frm_StartTwo::QvBackPic_Click()
{
    FChoosePic();
}

void Frm_StartTwo::FChoosePic()
{
    if (!backgroundSuperUser())
        return;
    QvSlider->hide();
    CommonDialogs::OpenFileRequest request;
    request.owner = this;
    request.filters = {QStringLiteral("Pictures (*.jpg *.ico)"), QStringLiteral("All Files (*)")};
    request.filterIndex = 1;
    const CommonDialogs::FileChoice choice = CommonDialogs::chooseOpenFile(request);
    if (choice.cancelled())
        return;
    const QString path = choice.fileName;
    // A size of 1023 passes, 1024 is refused and the present picture stays.
    if (PublicFunction_Bas::GetFileSizeKB(path) >= 1024) {
        PublicFunction_Bas::ShowMsg(kLargePictureText, PublicFunction_Bas::MsgInformation,
                                    SysInfo ? SysInfo->sSysName : QString());
    } else {
        QFile file(path);
        // A file that can't be opened ends as a null image, just like one that can't be decoded;
        // the canvas is cleared only after this test.
        const QImage picture = file.open(QIODevice::ReadOnly) ? PublicFunction_Bas::LoadPictureFromBytes(file.readAll()) : QImage();
        if (!picture.isNull()) {
            const QPixmap pixmap = QPixmap::fromImage(picture);
            clearCanvas();
            paintBackgroundPicture(pixmap);
            Menus_Cls::Ptr menu;
            try {
                // CurrMenuIndex counts from 1 and Lab_Button from 0, so menu 3 has its caption in
                // Lab_Button[2].
                menu = ProgramMenus().Item(Lab_Button[CurrMenuIndex - 1]->text());
            } catch (const TrappedError &) {
                // No menu entry: the picture shows but is not kept.
            }
            if (menu) {
                try {
                    menu->SaveBackPic(pixmap, path);
                } catch (const TrappedError &e) {
                    PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_StartTwo:FChoosePic]"), 1);
                }
            }
        }
    }
    PaintButtonBackgrounds();
}

void Frm_StartTwo::FDelBKPic()
{
    if (!backgroundSuperUser())
        return;
    clearCanvas();
    Menus_Cls::Ptr menu;
    try {
        menu = ProgramMenus().Item(Lab_Button[CurrMenuIndex - 1]->text());
    } catch (const TrappedError &) {
        // No menu entry: nothing is stored.
    }
    if (menu) {
        try {
            menu->SaveBackPic(QPixmap(), QString());
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_StartTwo:FDelBKPic]"), 1);
        }
    }
    // Selecting the menu again repaints canvas and buttons from what the entry now holds; button 1
    // keeps the menu's setting window closed.
    Pic_Button_MouseDown(qint16(CurrMenuIndex - 1), 1, 0, 0, 0);
}

void Frm_StartTwo::PaintButtonBackgrounds()
{
    for (int n = 1; n < Pic_Sub.size(); ++n) {
        QLabel *button = Pic_Sub[n];
        // isHidden asks about the button's own flag, so buttons are prepared even while their
        // window is not on screen yet.
        if (button->isHidden())
            continue;
        if (m_canvasImage.isNull()) {
            button->setPixmap(QPixmap());
            continue;
        }
        // The piece reaches 80 twips further left and up than the button, shrunk into it.
        const QRectF place = TwipsRect(button);
        // A 1330 x 1030 button at 1500,900 reads 94 x 74 pixels from 95,55 and shrinks them into
        // 89 x 69.
        const QRect source(backgroundPixels(place.left() - 80), backgroundPixels(place.top() - 80),
                           backgroundPixels(place.width() + 80), backgroundPixels(place.height() + 80));
        const QSize target(backgroundPixels(place.width() - 2), backgroundPixels(place.height() - 2));
        if (target.isEmpty() || source.isEmpty())
            continue;
        QPixmap piece(target);
        // A new pixmap has undefined content, and a source reaching past the image's edge leaves
        // part of it undrawn.
        piece.fill(Qt::white);
        {
            QPainter painter(&piece);
            painter.drawImage(QRect(QPoint(0, 0), target), m_canvasImage, source);
        }
        button->setPixmap(piece);
    }
}
