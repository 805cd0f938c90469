/*
 * Turns a test's calls into the mouse and key events a person's actions would cause. Clicks run
 * through clickAt or doubleClickAt, where receiverAt checks that the point can be reached,
 * activates the window and picks the widget under the point; pressKey and typeKeys check with
 * whyNoInput and send to whatever keyTarget finds. The helpers for cells, combos, dates and menus
 * are built from these and stop at the first step that returns false. A failed step has already
 * recorded its test failure through refuse() or ADD_FAILURE, so callers just pass the false on.
 */
#include "support/WidgetEvents.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString controlName(const QWidget *widget)
{
    // Null is allowed here because refuse() also reports controls that were never found.
    if (!widget)
        return QStringLiteral("a control that is not there");
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QStringLiteral("(unnamed)");
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()), name);
}

// Records a non-fatal failure, so the test runs on; the constant false lets a caller report and
// return in one statement.
bool refuse(const QWidget *widget, const QString &why)
{
    ADD_FAILURE() << "a person could not do this to " << controlName(widget).toStdString() << ": " << why.toStdString();
    return false;
}

// Whether `window` lies under the modal window that is up (it takes no input then).
bool blockedByModal(const QWidget *window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    // The modal window itself, and a window whose parent chain leads to it (a dialog or popup it
    // opened), still take input.
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        if (w == modal)
            return false;
    }
    return true;
}

QString whyNoInput(const QWidget *widget)
{
    if (!widget->isVisible())
        return QStringLiteral("it is not on the screen (hidden, or its window is not shown)");
    if (!widget->isEnabled())
        return QStringLiteral("it is disabled");
    const QWidget *top = widget->window();
    if (blockedByModal(top))
        return QStringLiteral("the modal window %1 is in front of it").arg(controlName(QApplication::activeModalWidget()));
    // An open popup takes the mouse and keyboard for itself, so until it closes only widgets
    // inside it can be used.
    if (const QWidget *popup = QApplication::activePopupWidget(); popup && popup != top)
        return QStringLiteral("the popup %1 is open").arg(controlName(popup));
    return {};
}

// Where a click meant for the control lands: a check box or option button on its box.
QPoint clickPoint(QWidget *widget)
{
    // A check box wider than its label does not react to clicks over its whole area, so the centre
    // of the control could miss; the style knows where the box is drawn.
    if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        return radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
    }
    return widget->rect().center();
}

// The widget under the pointer and the point in its own coordinates, after the checks.
QWidget *receiverAt(QWidget *widget, QPoint at, QPoint *local)
{
    // This also covers a null widget, so nothing below needs its own test. On a refusal *local is
    // left unset and must not be used.
    const QString why = whyUnreachable(widget, at);
    if (!why.isEmpty()) {
        refuse(widget, why);
        return nullptr;
    }
    QWidget *top = widget->window();
    // A click on a window brings it to the front and gives it the keyboard.
    if (!top->isActiveWindow() && !(top->windowType() == Qt::Popup))
        QApplication::setActiveWindow(top);
    // childAt() searches from the window down to the deepest child, so the point goes through
    // window coordinates. It gives null where only the window's own surface lies, and the window
    // then takes the event.
    const QPoint inTop = widget->mapTo(top, at);
    QWidget *hit = top->childAt(inTop);
    if (!hit)
        hit = top;
    *local = hit->mapFrom(top, inTop);
    return hit;
}

void mouse(QTest::MouseAction action, QWidget *receiver, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
           QPoint local)
{
    QTest::mouseEvent(action, receiver, button, modifiers, local);
}

// The widget that takes the keys in the control's window: the one with its focus, when that is the
// control or inside it (an editor opened in a cell), else the control.
QWidget *keyTarget(QWidget *widget)
{
    // The window's focusWidget() is remembered even while the window is not active, so this does
    // not depend on which window has the keyboard.
    QWidget *focus = widget->window()->focusWidget();
    if (focus && focus->isVisible() && (focus == widget || widget->isAncestorOf(focus)))
        return focus;
    return widget;
}

// Walks the open list with keys and checks the outcome, so an item the keys cannot reach ends in a
// refusal and not in a wrong choice.
bool chooseRow(QComboBox *combo, int row, const QString &label)
{
    if (!openComboList(combo))
        return false;
    QAbstractItemView *view = combo->view();
    QTest::keyClick(view, Qt::Key_Home);
    // Home can land past the wanted row, hence steps in both directions. A key that moves nothing
    // ends the walk, and the guard ends one that never arrives: with three rows and row 1
    // disabled, Down goes from 0 to 2 and Up back to 0, until the count + 1 = 4 steps are used up.
    for (int guard = combo->count(); view->currentIndex().row() != row && guard >= 0; --guard) {
        const int before = view->currentIndex().row();
        QTest::keyClick(view, before < row ? Qt::Key_Down : Qt::Key_Up);
        if (view->currentIndex().row() == before)
            break;
    }
    if (view->currentIndex().row() != row) {
        // Leaves without choosing; a list left open would block the test's later input as a popup.
        QTest::keyClick(view, Qt::Key_Escape);
        return refuse(combo, QStringLiteral("the arrow keys do not reach the item \"%1\"").arg(label));
    }
    QTest::keyClick(view, Qt::Key_Return);
    if (combo->currentIndex() != row)
        return refuse(combo, QStringLiteral("Enter did not choose the item \"%1\"").arg(label));
    return true;
}

// Scrolls the item into view and gives a point on it in viewport coordinates. Callers must look at
// *ok: on failure the point is just (0, 0), and the test failure is already recorded.
QPoint itemPoint(QAbstractItemView *view, const QModelIndex &index, bool *ok)
{
    *ok = false;
    if (!view || !index.isValid() || index.model() != view->model()) {
        ADD_FAILURE() << "no such item in the list";
        return {};
    }
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    if (cell.isEmpty()) {
        ADD_FAILURE() << "the item is not shown (a hidden row or column, or a collapsed branch)";
        return {};
    }
    *ok = true;
    // Only the part in view counts: a cell spanning x 0 to 999 in a viewport 200 wide is clicked
    // at x 99, not at 499 beyond the edge.
    return cell.intersected(view->viewport()->rect()).center();
}

} // namespace

QString whyUnreachable(const QWidget *widget, QPoint at)
{
    if (!widget)
        return QStringLiteral("there is no such control");
    if (QString why = whyNoInput(widget); !why.isEmpty())
        return why;
    const QWidget *top = widget->window();
    if (!widget->rect().contains(at))
        return QStringLiteral("the point (%1, %2) is outside it").arg(at.x()).arg(at.y());
    const QPoint inTop = widget->mapTo(top, at);
    if (!top->rect().contains(inTop))
        return QStringLiteral("it lies outside its window");
    const QWidget *hit = top->childAt(inTop);
    // A child of the control under the point counts as the control, such as the line edit inside
    // an editable combo. A window is exempt from the test, since whatever lies at a point inside
    // it belongs to it.
    if (widget != top && hit != widget && !(hit && widget->isAncestorOf(hit)))
        return QStringLiteral("%1 covers it there").arg(hit ? controlName(hit) : QStringLiteral("its window"));
    return {};
}

bool clickWidget(QWidget *widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!widget)
        return refuse(nullptr, QStringLiteral("there is no such control"));
    return clickAt(widget, clickPoint(widget), button, modifiers);
}

bool clickAt(QWidget *widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QPoint local;
    QWidget *receiver = receiverAt(widget, at, &local);
    if (!receiver)
        return false;
    // The click may delete the receiver, for instance by closing its window; the guarded pointer
    // then turns null and no context menu is requested.
    QPointer<QWidget> alive(receiver);
    mouse(QTest::MouseClick, receiver, button, modifiers, local);
    // After a right click the window system asks the widget under the pointer for its context menu.
    if (button == Qt::RightButton && alive) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, local, receiver->mapToGlobal(local), modifiers);
        QSpontaneKeyEvent::setSpontaneous(&request);
        QApplication::sendEvent(receiver, &request);
    }
    return true;
}

bool doubleClickWidget(QWidget *widget)
{
    if (!widget)
        return refuse(nullptr, QStringLiteral("there is no such control"));
    return doubleClickAt(widget, clickPoint(widget));
}

bool doubleClickAt(QWidget *widget, QPoint at)
{
    QPoint local;
    QWidget *receiver = receiverAt(widget, at, &local);
    if (!receiver)
        return false;
    // Any of the four events can delete the receiver, so each later one is sent only while it
    // still exists.
    QPointer<QWidget> alive(receiver);
    mouse(QTest::MousePress, receiver, Qt::LeftButton, Qt::NoModifier, local);
    if (alive)
        mouse(QTest::MouseRelease, receiver, Qt::LeftButton, Qt::NoModifier, local);
    // The window system turns the second press into a double click.
    if (alive)
        mouse(QTest::MouseDClick, receiver, Qt::LeftButton, Qt::NoModifier, local);
    if (alive)
        mouse(QTest::MouseRelease, receiver, Qt::LeftButton, Qt::NoModifier, local);
    // True even when the receiver vanished half way: the input was sent as far as it could be.
    return true;
}

bool clickItem(QAbstractItemView *view, const QModelIndex &index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    bool ok = false;
    const QPoint at = itemPoint(view, index, &ok);
    // Item views take the mouse on their viewport, whose coordinates itemPoint uses; the && keeps
    // a failed lookup from clicking at (0, 0).
    return ok && clickAt(view->viewport(), at, button, modifiers);
}

bool doubleClickItem(QAbstractItemView *view, const QModelIndex &index)
{
    bool ok = false;
    const QPoint at = itemPoint(view, index, &ok);
    return ok && doubleClickAt(view->viewport(), at);
}

bool clickItemCheck(QAbstractItemView *view, const QModelIndex &index)
{
    bool ok = false;
    itemPoint(view, index, &ok);
    if (!ok)
        return false;
    // The option is filled by hand, not by the view's delegate, so the style places the box for an
    // item with a check box and text only.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    // Without HasCheckIndicator the style sets no room aside for a box and there would be no
    // rectangle to click.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    return clickAt(view->viewport(), box.center());
}

bool pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    if (!widget)
        return refuse(nullptr, QStringLiteral("there is no such control"));
    // Keys need no free point under a pointer, so a control covered by another widget still takes
    // them, unlike with a click.
    if (QString why = whyNoInput(widget); !why.isEmpty())
        return refuse(widget, why);
    QTest::keyClick(keyTarget(widget), Qt::Key(key), modifiers);
    // What the key posted for later (an edited cell taking its value on Enter) happens before the
    // person's next action, as the event loop would run it.
    QCoreApplication::sendPostedEvents();
    return true;
}

bool typeKeys(QWidget *widget, const QString &text)
{
    if (!widget)
        return refuse(nullptr, QStringLiteral("there is no such control"));
    if (QString why = whyNoInput(widget); !why.isEmpty())
        return refuse(widget, why);
    // Character by character, each to whoever has the focus by then (the first key may open an
    // editor); characters beyond Latin-1 arrive as the text of a key press, as an input method sends them.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QWidget *target = keyTarget(widget);
        const QChar c = text.at(i);
        // Only printable ASCII goes through keyClick, which sends a real key code. All else, line
        // breaks and tabs included, is sent as text with key code 0 and so does not act as the
        // Enter or Tab key.
        if (c.unicode() < 0x80 && c.isPrint()) {
            QTest::keyClick(target, c.toLatin1());
            continue;
        }
        // One character, two halves when it lies beyond the basic plane.
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        // Steps over the second half of a pair: with one starting at i = 3, length is 2, i becomes
        // 4 and the loop goes on at 5.
        i += length - 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QSpontaneKeyEvent::setSpontaneous(&press);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
        QSpontaneKeyEvent::setSpontaneous(&release);
        // The press may have moved the focus or opened an editor, so the receiver of the release
        // is looked up anew.
        QApplication::sendEvent(keyTarget(widget), &release);
    }
    return true;
}

bool typeInto(QWidget *edit, const QString &text)
{
    if (!clickWidget(edit))
        return false;
    // The click has given the box the focus. Selecting everything makes the first typed character
    // replace the old content.
    QTest::keyClick(keyTarget(edit), Qt::Key_A, Qt::ControlModifier);
    // With nothing to type, no key would replace the selection, so it is deleted outright.
    if (text.isEmpty()) {
        QTest::keyClick(keyTarget(edit), Qt::Key_Delete);
        return true;
    }
    return typeKeys(edit, text);
}

bool typeIntoCell(QAbstractItemView *view, int row, int column, const QString &text, bool commit)
{
    if (!view || !view->model())
        return refuse(view, QStringLiteral("there is no such table"));
    // Row and column count below the view's root index. A cell out of range gives an invalid
    // index, which clickItem reports as a failure.
    const QModelIndex cell = view->model()->index(row, column, view->rootIndex());
    if (!clickItem(view, cell))
        return false;
    // As the view lets a person start: by typing straight away, a double click or F2.
    const auto triggers = view->editTriggers();
    // AnyKeyPressed needs no extra step: the first character opens the editor, and typeKeys finds
    // the new focus for the characters after it.
    if (!(triggers & QAbstractItemView::AnyKeyPressed)) {
        if (triggers & QAbstractItemView::DoubleClicked) {
            if (!doubleClickItem(view, cell))
                return false;
        } else if (triggers & QAbstractItemView::EditKeyPressed) {
            QTest::keyClick(view, Qt::Key_F2);
        }
    }
    if (!typeKeys(view, text))
        return false;
    // Without the commit an editor that was opened stays open with the text, so a test can look at
    // the unfinished edit.
    if (commit) {
        QTest::keyClick(keyTarget(view), Qt::Key_Return);
        // The view takes the editor's value and closes it through a posted call.
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

bool chooseComboText(QComboBox *combo, const QString &text)
{
    if (!combo)
        return refuse(nullptr, QStringLiteral("there is no such list"));
    // Gives the first match; where texts repeat, the later items can be reached only through
    // chooseComboIndex.
    const int row = combo->findText(text, Qt::MatchExactly);
    if (row < 0)
        return refuse(combo, QStringLiteral("no item reads \"%1\"").arg(text));
    return chooseRow(combo, row, text);
}

bool chooseComboIndex(QComboBox *combo, int index)
{
    // The range is checked before itemText() is asked, and refuse() copes with a null combo.
    if (!combo || index < 0 || index >= combo->count())
        return refuse(combo, QStringLiteral("it has no item %1").arg(index));
    return chooseRow(combo, index, combo->itemText(index));
}

bool clickComboItem(QComboBox *combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return refuse(combo, QStringLiteral("it has no item %1").arg(index));
    if (!openComboList(combo))
        return false;
    QAbstractItemView *view = combo->view();
    bool ok = false;
    // The popup shows the combo's model below its root index and in its model column, so a plain
    // (index, 0) could name another item.
    const QPoint at = itemPoint(view, view->model()->index(index, combo->modelColumn(), combo->rootModelIndex()), &ok);
    if (!ok)
        return false;
    // The pointer goes over the list to the item before the click, as a hand moves the mouse (sent
    // to the list itself: a cursor move the platform would drop when the pointer stands there already).
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&move);
    QApplication::sendEvent(view->viewport(), &move);
    if (!clickAt(view->viewport(), at))
        return false;
    // Both conditions count: a disabled item, for example, does not become current. An item that
    // was current already passes as long as the list closes.
    if (combo->currentIndex() != index || view->isVisible())
        return refuse(combo,
                      QStringLiteral("its list did not take a click on the item \"%1\"").arg(combo->itemText(index)));
    return true;
}

bool openComboList(QComboBox *combo)
{
    if (!combo)
        return refuse(nullptr, QStringLiteral("there is no such list"));
    // A list that cannot be edited opens on a click anywhere on it; an editable one on its arrow.
    QPoint at = combo->rect().center();
    // The centre of an editable combo belongs to its line edit, where a click only places the
    // cursor. initFrom() fills in just the general fields, so the editable flag is set by hand for
    // the style to find the arrow.
    if (combo->isEditable()) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        at = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo).center();
    }
    if (!clickAt(combo, at))
        return false;
    if (!combo->view()->isVisible())
        return refuse(combo, QStringLiteral("its list did not open on a click"));
    return true;
}

bool closeFromTitleBar(QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return refuse(window, QStringLiteral("it is no window on the screen"));
    // A close event starts out accepted, so the answer is true unless the window's handler ignores
    // it, as one that asks to save changes may do.
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    QApplication::sendEvent(window, &request);
    return request.isAccepted();
}

bool closeComboList(QComboBox *combo)
{
    if (!combo || !combo->view()->isVisible())
        return refuse(combo, QStringLiteral("its list is not open"));
    // The key goes to the list and not to the combo, since the open popup holds the keyboard.
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    if (combo->view()->isVisible())
        return refuse(combo, QStringLiteral("Escape did not close its list"));
    return true;
}

bool dropDownList(QComboBox *combo)
{
    // Closing is tried only after a successful opening, so a list that fails to open is reported
    // once.
    return openComboList(combo) && closeComboList(combo);
}

bool typeDate(QDateEdit *picker, const QDate &date)
{
    if (!picker)
        return refuse(nullptr, QStringLiteral("there is no such date picker"));
    // The typing relies on this order and these widths: 2024-03-05 is typed as 20240305, and each
    // full part hands over to the next.
    if (picker->displayFormat() != QLatin1String("yyyy-MM-dd"))
        return refuse(picker, QStringLiteral("it does not show its date as yyyy-MM-dd"));
    QLineEdit *text = picker->findChild<QLineEdit *>();
    if (!text)
        return refuse(picker, QStringLiteral("it has no text box"));
    // Two digits in from the left is about the middle of the four-digit year, whatever the width
    // of the box.
    const QPoint year(text->fontMetrics().horizontalAdvance(QStringLiteral("20")), text->height() / 2);
    if (!doubleClickAt(text, year) || !typeKeys(picker, date.toString(QStringLiteral("yyyyMMdd"))))
        return false;
    // The picker may turn down what was typed, for instance a date outside its minimum and
    // maximum, so the result is compared.
    if (picker->date() != date)
        return refuse(picker, QStringLiteral("it shows %1 after %2 was typed")
                                  .arg(picker->date().toString(Qt::ISODate), date.toString(Qt::ISODate)));
    return true;
}

bool tickCheckBox(QAbstractButton *box, bool checked)
{
    if (!box)
        return refuse(nullptr, QStringLiteral("there is no such check box"));
    // A box with three states can need two clicks: from partly checked it goes to checked, which
    // isChecked() does not tell apart, and then to unchecked. The limit ends the loop for a
    // control that clicks cannot change, such as a chosen option button asked to be off.
    for (int tries = 0; box->isChecked() != checked && tries < 3; ++tries) {
        if (!clickWidget(box))
            return false;
    }
    if (box->isChecked() != checked)
        return refuse(box, QStringLiteral("a click does not change it"));
    return true;
}

bool chooseMenuItem(QMenu *menu, const QString &text)
{
    if (!menu)
        return refuse(nullptr, QStringLiteral("there is no menu"));
    for (QAction *action : menu->actions()) {
        QString shown = action->text();
        // Both texts lose their "&", so a caller may write "&Save" or "Save" for the same item.
        shown.remove(QLatin1Char('&'));
        QString wanted = text;
        wanted.remove(QLatin1Char('&'));
        if (shown != wanted)
            continue;
        // The first item with the text decides; a later one with the same text is not tried when
        // this one is hidden or disabled.
        if (!action->isVisible() || !action->isEnabled())
            return refuse(menu, QStringLiteral("its item \"%1\" is hidden or disabled").arg(text));
        // The menu must be open by now: clickAt refuses one that is not visible. actionGeometry()
        // is in the menu's own coordinates, as clickAt expects.
        return clickAt(menu, menu->actionGeometry(action).center());
    }
    return refuse(menu, QStringLiteral("it has no item \"%1\"").arg(text));
}

void chooseInNextMenu(const QString &text)
{
    // exec() blocks its caller, so the choice is queued beforehand and runs in the menu's own
    // event loop. It looks just once: a menu that is not up when the timer fires fails the test.
    // The text is captured by value because this function has returned by then.
    QTimer::singleShot(0, [text] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no menu came up to choose \"" << text.toStdString() << "\" from";
            return;
        }
        chooseMenuItem(menu, text);
    });
}
