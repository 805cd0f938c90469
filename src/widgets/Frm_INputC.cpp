/*
 * Asks for one line of text and leaves the answer in m_tag. InitView prepares a showing and clears
 * the former answer; then OK or Enter stores the trimmed input, the cancel button stores
 * kCancelMark, and the close box or Escape leaves it empty. The window is hidden afterwards and
 * can be used again.
 */
#include "widgets/Frm_INputC.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

Frm_INputC::Frm_INputC(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Frm_INputC"));
    setWindowTitle(QStringLiteral("对话框标题"));
    setFixedSize(tw(5595), tw(1530));

    Lab_Exp = new QLabel(this);
    Lab_Exp->setObjectName(QStringLiteral("Lab_Exp"));
    Lab_Exp->setFont(designFont(QStringLiteral("MS Sans Serif"), 12, true));
    Lab_Exp->setStyleSheet(QStringLiteral("color: rgb(64, 0, 0);"));
    Lab_Exp->move(tw(180), tw(120));

    Txt_Input = new QLineEdit(this);
    Txt_Input->setObjectName(QStringLiteral("Txt_Input"));
    Txt_Input->setFont(designFont(QStringLiteral("MS Sans Serif"), 12));
    Txt_Input->setGeometry(tw(420), tw(540), tw(4575), tw(375));
    // Sends the box's key events through eventFilter first, which is how Enter gets noticed.
    Txt_Input->installEventFilter(this);

    OKButton = new QvButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setCaption(QStringLiteral("确定"));
    OKButton->setGeometry(tw(600), tw(1080), tw(1215), tw(375));
    connect(OKButton, &QvButton::Click, this, &Frm_INputC::accept_);

    CancelButton = new QvButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCaption(QStringLiteral("取消"));
    CancelButton->setGeometry(tw(3720), tw(1080), tw(1215), tw(375));
    connect(CancelButton, &QvButton::Click, this, &Frm_INputC::cancel_);
}

void Frm_INputC::InitView(const QString &pLabstr, const QString &pTitle, const QString &pDefValue)
{
    Lab_Exp->setText(pLabstr);
    // The constructor only positions the label, so its size has to follow each new prompt.
    Lab_Exp->adjustSize();
    setWindowTitle(pTitle);
    Txt_Input->setText(pDefValue);
    m_tag.clear();
}

// Reads the text before clearing the box: " 12 " is stored as "12", and blanks alone as an empty
// answer. It hides the window without setting a dialog result, so m_tag alone tells what was
// answered.
void Frm_INputC::accept_()
{
    m_tag = Txt_Input->text().trimmed();
    Txt_Input->clear();
    hide();
}

// The typed text stays in the box until InitView replaces it.
void Frm_INputC::cancel_()
{
    m_tag = kCancelMark;
    hide();
}

bool Frm_INputC::eventFilter(QObject *watched, QEvent *event)
{
    // The answer is taken when Enter is released in the input box, as with OK.
    if (watched == Txt_Input && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main Enter key and Key_Enter the one on the keypad. Returning true
        // ends the handling of the event here.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept_();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_INputC::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    // Set at every showing, because a reused window could otherwise still have the focus on a
    // button.
    Txt_Input->setFocus();
}

void Frm_INputC::reject()
{
    // Closed by its close box (or Escape): the window goes away and its answer reads empty.
    m_tag.clear();
    // Hiding the dialog ends a modal wait, so m_tag must be settled before this call.
    QDialog::reject();
}
