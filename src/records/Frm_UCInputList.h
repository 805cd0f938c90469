#pragma once

// The pop-up prompt list: a small borderless window under the cell being entered that offers
// choices, either the rows of a record set in a grid or a month calendar. A double click, a click
// on a date or Enter hands the chosen value to the window that owns the cell (its BackFocus, by
// name); Esc unloads the list. For the super user a panel of two buttons opens or cancels the
// column's input settings.
//
// The program has one list window (shared()), loaded on first use and kept loaded, hidden, between
// displays; it keeps its settings buttons and the grid's last rows. While it is shown, the host's
// mouse watch (PublicAPI_Bas::SetMouseHook with InputListMouseCheck) hides it on a release on a
// window frame or caption and on a right press anywhere in the program, its own grid included.

#include "platform/ado/Recordset.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QCalendarWidget;
class QvButton;
class SysButtons;

namespace spread {
class SheetView;
}

class Frm_UCInputList : public QWidget
{
    Q_OBJECT
public:
    // What SetMode shows: the choice grid; any other mode shows the calendar (hosts pass 2).
    enum PromptListMode : qint16 { GridMode = 1, CalendarMode = 2 };

    explicit Frm_UCInputList(QWidget *parent = nullptr);
    ~Frm_UCInputList() override;

    // The program's list window, loaded on first use (again after it was unloaded).
    static Frm_UCInputList *shared();
    // Whether the list window is loaded, without loading it.
    static bool isLoaded();
    // The mouse watch's question for the shared list: MouseChick when it is loaded, else false.
    static bool InputListMouseCheck();

    // Hides the list when the innermost window under the mouse pointer is not the list window
    // itself (its own grid and calendar count as other windows); true when it hid it.
    Q_INVOKABLE bool MouseChick();
    // Removes the mouse watch and hides the list, which ends the display.
    Q_INVOKABLE void hideForm();
    // Column widths (character units) from column 1 on; the grid's last column keeps its width.
    void SetWhile(const QList<double> &Val1);
    // The window that receives the chosen value.
    void SetFarther(QObject *pForm);
    // Prepares a display (mode 1 the grid, bound to pData when given; else the calendar) and sizes
    // the window; pForm, when given, becomes the host; pCanSetting shows the settings panel.
    void SetMode(qint16 pMode, const ado::RecordsetPtr &pData, QObject *pForm, bool pCanSetting);

    spread::SheetView *fpSpd_Grid = nullptr;
    QCalendarWidget *MV_Option = nullptr;
    QWidget *PicButtom = nullptr;
    // Element 0 is the hidden template; the settings buttons are elements 1 and up.
    QList<QvButton *> QvBut_Option;
    QList<QIcon> Imglist;

signals:
    void ActionBack(const QString &value);
    void OptionalSetting(const QString &tag);
    void KeyUp(qint16 keyCode);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSettingButtons();
    void layOutSettingButtons();
    void fitGridToData();
    void focusShownChoice();
    void chooseCurrentValue();
    // A key released in the grid or the calendar: Esc unloads, Enter chooses; KeyUp follows.
    void choiceKeyReleased(int qtKey);
    // Runs a choice made by the user; an error it raises (the host lacks BackFocus, or BackFocus
    // failed) is logged and shown instead of leaving the event handler.
    template <typename F>
    void guarded(F &&action);

    QPointer<QObject> listHost;
    bool settingButtonsShown = false;
    std::unique_ptr<SysButtons> settingButtons;
};
