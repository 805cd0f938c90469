/*
 * Builds a fixed-size warning prompt whose two buttons differ only in the answer they pass on.
 * Both go through choose, which stores that answer and the tick box in the static FileManageFlags
 * before closing, so the decision outlives the dialog object. If the dialog ends without a button,
 * the flags keep their earlier values.
 */
#include "widgets/frm_ErrDialog.h"

#include "core/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Makes a one-pixel line filled through its palette, which needs autoFillBackground to show. The
// left edge and width are converted from twips here, but top must already be in pixels, so that a
// caller can place two lines exactly one pixel apart.
QFrame *separator(QWidget *parent, const char *name, const QColor &colour, int top)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(tw(120), top, tw(4935), 1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

} // namespace

// With CustomizeWindowHint and only the title hint, the title bar carries no close button.
frm_ErrDialog::frm_ErrDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm_ErrDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("文件没找到"));
    setFixedSize(tw(5265), tw(2715));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(tw(120), tw(120), tw(480), tw(480));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(tw(480), tw(480)));

    lbl_Error = new QLabel(this);
    lbl_Error->setObjectName(QStringLiteral("lbl_Error"));
    lbl_Error->setGeometry(tw(840), tw(120), tw(4215), tw(1695));
    lbl_Error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_Error->setWordWrap(true);

    // An etched rule: a shadow line with a light line below it.
    Line1 = separator(this, "Line1", QColor(128, 128, 128), tw(1875));
    Line2 = separator(this, "Line2", QColor(255, 255, 255), tw(1875) + 1);

    chk_NoMoreTip = new QCheckBox(QStringLiteral("不再提示，使用相同操作。"), this);
    chk_NoMoreTip->setObjectName(QStringLiteral("chk_NoMoreTip"));
    chk_NoMoreTip->setGeometry(tw(120), tw(2040), tw(2760), tw(315));

    cmd_Delete = new QPushButton(QStringLiteral("删除"), this);
    cmd_Delete->setObjectName(QStringLiteral("cmd_Delete"));
    cmd_Delete->setGeometry(tw(2940), tw(1980), tw(1035), tw(375));
    // Enter triggers this button unless another push button has the focus.
    cmd_Delete->setDefault(true);
    connect(cmd_Delete, &QPushButton::clicked, this, [this] { choose(true); });

    cmd_NotDelete = new QPushButton(QStringLiteral("不删除"), this);
    cmd_NotDelete->setObjectName(QStringLiteral("cmd_NotDelete"));
    cmd_NotDelete->setGeometry(tw(4080), tw(1980), tw(1035), tw(375));
    connect(cmd_NotDelete, &QPushButton::clicked, this, [this] { choose(false); });
}

// Closing counts as a rejection in QDialog, so the result of exec is the same for both buttons and
// only the flags tell them apart.
void frm_ErrDialog::choose(bool deleteRecord)
{
    FileManageFlags::DeleteRecordWhenErr = deleteRecord;
    FileManageFlags::NoMoreTip = chk_NoMoreTip->isChecked();
    close();
}
