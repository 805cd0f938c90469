#include "platform/msgbox/MessageBoxService.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QQueue>

namespace {

// Everything runs on the window thread, so plain statics suffice.
QQueue<int> &answerQueue()
{
    static QQueue<int> queue;
    return queue;
}

QList<MessageBoxService::Request> &requestLog()
{
    static QList<MessageBoxService::Request> log;
    return log;
}

struct ButtonSet
{
    QList<QMessageBox::StandardButton> buttons; // in the order they stand in the box
    QMessageBox::StandardButton escape;         // what Esc or closing the box answers
};

ButtonSet buttonSet(qint32 code)
{
    using B = QMessageBox;
    switch (code) {
    case 1: return {{B::Ok, B::Cancel}, B::Cancel};
    case 2: return {{B::Abort, B::Retry, B::Ignore}, B::Abort};
    case 3: return {{B::Yes, B::No, B::Cancel}, B::Cancel};
    case 4: return {{B::Yes, B::No}, B::No};
    case 5: return {{B::Retry, B::Cancel}, B::Cancel};
    default: return {{B::Ok}, B::Ok};
    }
}

QMessageBox::Icon boxIcon(qint32 code)
{
    switch (code) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The program speaks Chinese on every button; the toolkit's own captions would be English.
QString buttonCaption(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return QStringLiteral("确定");
    case QMessageBox::Cancel: return QStringLiteral("取消");
    case QMessageBox::Abort: return QStringLiteral("中止");
    case QMessageBox::Retry: return QStringLiteral("重试");
    case QMessageBox::Ignore: return QStringLiteral("忽略");
    case QMessageBox::Yes: return QStringLiteral("是");
    case QMessageBox::No: return QStringLiteral("否");
    default: return QString();
    }
}

int answerCode(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MessageBoxService::IdOk;
    case QMessageBox::Abort: return MessageBoxService::IdAbort;
    case QMessageBox::Retry: return MessageBoxService::IdRetry;
    case QMessageBox::Ignore: return MessageBoxService::IdIgnore;
    case QMessageBox::Yes: return MessageBoxService::IdYes;
    case QMessageBox::No: return MessageBoxService::IdNo;
    default: return MessageBoxService::IdCancel;
    }
}

// A box that stands in the middle of the window it answers, inside that window's screen. Left to the
// window manager, a box over a frameless tool window such as the login window went to the screen's
// top-left corner, far from the window it speaks about. The place is taken once the box has its
// final size, which it only gets on showing.
// The title bar's icon and its three buttons, with the margins around the title.
constexpr int kTitleBarRoom = 120;

class PlacedMessageBox : public QMessageBox
{
public:
    PlacedMessageBox(Icon icon, const QString &title, const QString &text, QWidget *over)
        : QMessageBox(icon, title, text, QMessageBox::NoButton, over), m_over(over)
    {
        // The window manager cuts a title that is wider than the box ("托尔… 坛" over a short
        // text): the box keeps room for its title and the title bar's buttons.
        if (auto *grid = qobject_cast<QGridLayout *>(layout()); grid && !title.isEmpty()) {
            QFont titleFont = font();
            titleFont.setBold(true);
            const int width = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarRoom;
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (!m_over)
            return;
        QRect place(QPoint(), frameGeometry().size());
        place.moveCenter(m_over->frameGeometry().center());
        if (const QScreen *screen = m_over->screen()) {
            const QRect room = screen->availableGeometry();
            place.moveLeft(qBound(room.left(), place.left(), qMax(room.left(), room.left() + room.width() - place.width())));
            place.moveTop(qBound(room.top(), place.top(), qMax(room.top(), room.top() + room.height() - place.height())));
        }
        move(place.topLeft());
    }

private:
    QPointer<QWidget> m_over;
};

} // namespace

int MessageBoxService::show(const QString &prompt, qint32 style, const QString &title, QWidget *owner)
{
    const Request request{prompt, title, style};
    requestLog().append(request);
    if (!answerQueue().isEmpty())
        return answerQueue().dequeue();

    const ButtonSet set = buttonSet(request.buttons());
    QWidget *over = owner ? owner->window() : QApplication::activeWindow();
    PlacedMessageBox box(boxIcon(request.icon()), title,
                         QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")), over);
    if (over && over->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Descriptions come from databases and files: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    for (QMessageBox::StandardButton button : set.buttons)
        box.addButton(button)->setText(buttonCaption(button));
    const int defaultIndex = request.defaultButton() / 256;
    box.setDefaultButton(set.buttons.value(defaultIndex, set.buttons.first()));
    box.setEscapeButton(set.escape);
    return answerCode(box.exec());
}

void MessageBoxService::queueAnswer(int answer)
{
    answerQueue().enqueue(answer);
}

QList<MessageBoxService::Request> MessageBoxService::requests()
{
    return requestLog();
}

void MessageBoxService::clear()
{
    answerQueue().clear();
    requestLog().clear();
}
