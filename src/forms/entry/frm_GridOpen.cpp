/*
 * Lets the user pick one stored form from a drop-down and either open it in the designer or delete
 * it. The constructor builds the controls, connects the buttons and fills the list through
 * Form_Load; InitMode then sets the caption and decides which of the two action buttons is seen.
 * Both action handlers take the chosen form from selectedKey, where an empty key means that
 * nothing is chosen. Opening a form or pressing the close button ends the dialog with reject(), so
 * its result does not tell the caller whether a form was opened.
 */
#include "forms/entry/frm_GridOpen.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TextConstants.h"
#include "core/Twips.h"
#include "forms/UIGrids_Cls.h"
#include "records/WindowOpeners.h"
#include "widgets/SharedPictures.h"
#include "widgets/TableCombo.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>

namespace {

// Positions and sizes are given in twips and converted by tw(). The parent widget owns the new
// control, so the raw pointers kept in the members are not deleted by hand.
template <typename W>
W *gridOpenControl(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return w;
}

} // namespace

frm_GridOpen::frm_GridOpen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_GridOpen"));
    setWindowTitle(QStringLiteral("表单修改"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(5730), tw(1980));

    lblTitle = gridOpenControl<QLabel>(this, "lblTitle", 840, 60, 3000, 255);
    lblTitle->setText(QStringLiteral("选择表单"));
    picIcon = gridOpenControl<QLabel>(this, "picIcon", 480, 360, 315, 315);
    // The picture is scaled to the label's size, so the label must already have its geometry.
    picIcon->setPixmap(gPicEdit().scaled(picIcon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    GridListComb = gridOpenControl<QComboBox>(this, "GridListComb", 900, 360, 3795, 315);
    for (int y : {900, 915}) {
        auto *line = gridOpenControl<QFrame>(this, y == 900 ? "Line1" : "Line2", 0, y, 5730, 15);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(y == 900 ? QFrame::Sunken : QFrame::Plain);
    }
    lblDisclaimer = gridOpenControl<QLabel>(this, "lblDisclaimer", 120, 960, 3630, 825);
    QvButFind = gridOpenControl<QvButton>(this, "QvButFind", 3960, 960, 1575, 375);
    QvButFind->setCaption(QStringLiteral("打开表单设计"));
    // Shares its rectangle with QvButFind, so just one of the two may be visible at a time. Hidden
    // here, it leaves the open button in place until InitMode is called.
    QvBut_Del = gridOpenControl<QvButton>(this, "QvBut_Del", 3960, 960, 1575, 375);
    QvBut_Del->setCaption(QStringLiteral("删除表单"));
    QvBut_Del->hide();
    QvButClose = gridOpenControl<QvButton>(this, "QvButClose", 4020, 1500, 1455, 375);
    QvButClose->setCaption(QStringLiteral("关闭"));
    connect(QvButFind, &QvButton::Click, this, [this] { QvButFind_Click(); });
    connect(QvBut_Del, &QvButton::Click, this, [this] { QvBut_Del_Click(); });
    connect(QvButClose, &QvButton::Click, this, [this] { QvButClose_Click(); });
    // Form_Load writes to the label and the combo box, so it has to come after they are created.
    Form_Load();
    centreOnOwner(this);
}

void frm_GridOpen::Form_Load()
{
    lblDisclaimer->setText(QStringLiteral(" 注意:") + kCrLf + QStringLiteral("  表单修改，将影响到所有使用该表单的") + kCrLf
                           + QStringLiteral("  地方。修改时请确认对表单设计的了解。"));
    // Position 0 holds an empty icon so that a picture number can be used directly as an index:
    // picture 1 is the edit picture.
    ImageList1 = {QIcon(), QIcon(gPicEdit())};
    GridListComb->clear();
    if (!gUIGrids)
        PublicFunction_Bas::LoadUIGrids();
    gUIGrids->BoundImageCombox(*GridListComb, 1);
    // With two icons in the list only picture number 1 passes the test; 0, 2 or a negative number
    // leaves the entry without an icon.
    for (int i = 0; i < GridListComb->count(); ++i) {
        const int picture = GridListComb->itemData(i, TablePictureRole).toInt();
        if (picture > 0 && picture < ImageList1.size())
            GridListComb->setItemIcon(i, ImageList1.at(picture));
    }
    // No form is preselected, so the user must choose one before either action goes ahead.
    GridListComb->setCurrentIndex(-1);
}

void frm_GridOpen::InitMode(qint32 mode)
{
    m_mode = mode;
    switch (mode) {
    case 0:
        setWindowTitle(QStringLiteral("查看所选择的表单"));
        break;
    case 2:
        setWindowTitle(QStringLiteral("修改所选择的表单"));
        break;
    case 3:
        setWindowTitle(QStringLiteral("删除所选择的表单"));
        break;
    // Other modes, such as 1, keep the caption they find and show the open button.
    default:
        break;
    }
    QvButFind->setVisible(mode != 3);
    QvBut_Del->setVisible(mode == 3);
}

QString frm_GridOpen::selectedKey() const
{
    // An index of -1 means no selection and gives an empty key, which both handlers answer with a
    // notice.
    const int index = GridListComb->currentIndex();
    return index < 0 ? QString() : GridListComb->itemData(index, TableKeyRole).toString();
}

void frm_GridOpen::QvButFind_Click()
{
    WaitPointer wait;
    const QString key = selectedKey();
    if (key.isEmpty()) {
        MessageHandler::current().showNotice(QStringLiteral("请选择表单名称!"), 2, QString(), false, QString());
        return;
    }
    // The dialog leaves the screen before the designer is called, and reject() then finishes it.
    hide();
    PublicFunction_Bas::ShowGridDesigner(key, 6, false);
    reject();
}

void frm_GridOpen::QvBut_Del_Click()
{
    // Any answer but yes ends here, before the selection is read.
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否确认删除表单，这将影响到使用他的其他地方？"),
                                    PublicFunction_Bas::MsgYesNo + PublicFunction_Bas::MsgInformation)
        != MessageHandler::IdYes)
        return;
    const QString key = selectedKey();
    if (key.isEmpty()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("请选择表单列表后再操作。"), PublicFunction_Bas::MsgInformation);
        return;
    }
    // The entry leaves the list only when the deletion reports success, so a form that could not
    // be deleted stays selectable. After a removal Qt moves the selection to a neighbouring entry;
    // resetting it to -1 keeps a second click from aiming at a form the user did not pick.
    if (gUIGrids->DelUIGridByKEy(key)) {
        GridListComb->removeItem(GridListComb->currentIndex());
        GridListComb->setCurrentIndex(-1);
    }
}

void frm_GridOpen::QvButClose_Click()
{
    reject();
}
