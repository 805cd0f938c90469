#include "widgets/WindowHelpers.h"

#include "widgets/Frm_INputC.h"

#include "core/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <memory>

namespace PublicFunction_Bas {

QString InputText(const QString &prompt, const QString &title, const QString &defaultText)
{
    // A new window on each use, gone before the answer is returned.
    auto window = std::make_unique<Frm_INputC>();
    window->InitView(prompt, title, defaultText);
    window->exec();
    const QString answer = window->Tag();
    return answer == Frm_INputC::kCancelMark ? QString() : answer;
}

void SetTopMost(QWidget *window)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing the flags hides the window; show it again without taking the focus.
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (visible)
        window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

qint16 SetWindowAlpha(QWidget *window, qint32 alpha)
{
    if (alpha < 0 || alpha > 255)
        return 1;
    if (!window)
        return 2;
    window->window()->setWindowOpacity(alpha / 255.0);
    return 0;
}

QString GetLogActionName(qint32 logType)
{
    static const char *const names[] = {"未知", "修改数据", "删除数据", "增加数据", "进入\\打开", "退出\\关闭", "执行"};
    if (logType < 0 || logType >= qint32(std::size(names)))
        return QString();
    return QString::fromUtf8(names[logType]);
}

} // namespace PublicFunction_Bas

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void centreOnOwner(QWidget *window)
{
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && owner->isVisible())
        window->move(owner->frameGeometry().center()
                     - QPoint(window->frameGeometry().width() / 2, window->frameGeometry().height() / 2));
    else
        centreOnScreen(window);
}

QLabel *twipsLabel(QWidget *parent, const char *name, const QString &text, const QRect &twips)
{
    auto *item = new QLabel(text, parent);
    item->setObjectName(QString::fromLatin1(name));
    item->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    item->setAttribute(Qt::WA_TranslucentBackground);
    return item;
}
