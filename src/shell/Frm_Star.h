#pragma once

#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QScrollBar;
struct StartPagePanel;

// The classic start page ("开始页"), a child window of the main window: the start-page main menus
// (gSysButtons' top level) as a column of picture tabs inside the central panel and, for the
// selected menu, its functions as a grid of picture buttons. Releasing the mouse over a button opens
// the function through the main window. Built at the first activation; closing the page releases
// gMenus so that the next page reads the menu table again.
//
// The controls keep their designed names as objectNames; an element of a control array is named
// with its index after an underscore ("Pic_Sub_3"), element 0 being the hidden template.
class Frm_Star : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_Star(QWidget *parent = nullptr);
    ~Frm_Star() override;

    // One tab: face, icon and caption, and the main node's bName in Tag. `place` is the face's
    // left and top in twips within Pic_Setup.
    struct MenuTab
    {
        QLabel *Pic_Main = nullptr;
        QLabel *Img_main = nullptr;
        QLabel *Lab_Main = nullptr;
        QString Tag;
        QPoint place;
    };
    // One function button: face, icon and caption; the command id as text (Pic_Sub's Tag) and the
    // function's key (Img_Pic's Tag). `place` as for a tab.
    struct FunctionButton
    {
        QLabel *Pic_Sub = nullptr;
        QLabel *Img_Pic = nullptr;
        QLabel *Lab_Exp = nullptr;
        QString Tag;
        QString Img_PicTag;
        QPoint place;
    };

    // The main window calls it whenever the page becomes the active child window; the first call
    // (while gMenus does not exist) builds the tabs and selects the first menu, later ones change
    // nothing.
    Q_INVOKABLE void Form_Activate();
    // Reads the menu table again and rebuilds the tabs; the selection, the buttons and the title
    // stay as they were. Tabs left over from menus that no longer exist are hidden.
    Q_INVOKABLE void ReFalshMainMenu();
    // Selects main node `index` (1-based) and shows its functions; an index without a node does
    // nothing.
    Q_INVOKABLE void Pic_Main_Click(qint16 index);
    // After a designer saved or deleted a function: reads the selected menu's functions again and
    // selects it anew. The kind of change does not matter. Nothing happens without a selected menu
    // of the menu table (the document group has no row to read its function from).
    Q_INVOKABLE void ChangeMenu(const QString &kind);
    // Reads the functions of main menu `p` again (a menu of the menu table only); the buttons change
    // at the next selection.
    Q_INVOKABLE void ReFalshMenu(qint16 p);
    // Rename and copy of the function whose context bar was opened (the command id is not used).
    Q_INVOKABLE void ChangeName(qint32 id);
    Q_INVOKABLE void CoypFun(qint32 id);

    // The 1-based position of the selected main node; 0 until the first selection.
    qint16 CurrMenuIndex() const { return m_currMenuIndex; }
    Q_INVOKABLE qint16 GetCurrMenuIndex() const { return m_currMenuIndex; }
    // Functions opened from this page since it was made.
    qint32 ActionSubCount() const { return m_actionSubCount; }
    // Main nodes that are not menus of the menu table (the document group on the file database).
    qint16 FixedNodeCount() const { return m_fixedNodeCount; }

    // The control arrays, template included.
    int tabCount() const { return int(m_tabs.size()); }
    const MenuTab &tab(int k) const { return m_tabs.at(k); }
    int buttonCount() const { return int(m_buttons.size()); }
    const FunctionButton &button(int n) const { return m_buttons.at(n); }
    // Pic_Setup's place and size in twips within the window.
    QRect Pic_SetupPlace() const { return m_setupPlace; }

    QWidget *Pic_Setup;
    QWidget *Pic_View;
    // Scrolls the function buttons when their rows reach past the panel; hidden otherwise.
    QScrollBar *VScr_Functions;
    QLabel *Lab_Tit[2];
    QLabel *Picture1; // holds the highlighted button face
    QLabel *Lab_Tit1;
    QLabel *Lab_Tit2;
    QLabel *Lab_Dcomp;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Which element of which array a control belongs to.
    struct Element
    {
        bool tab;
        int index;
        bool icon; // Img_main / Img_Pic
    };

    void Form_Load();
    void Form_Resize();
    void BuildMainMenus();
    void ShowMainMenuItem(qint32 k, const QString &caption, const QString &pictureText, const QString &name);
    void LayoutMainMenus();
    void MarkSelectedMenu(qint16 index);
    void SetMenuTitle(qint16 index);
    void ShowFunctionButton(int n, const QString &caption, qint16 picture, const QString &idText, const QString &key,
                            qint32 level);
    void AddFunctionButton();
    void LayoutFunctionButtons();
    void highlightButton(int i);
    // Opens button i's function; `clickTime` is the opening click's time stamp.
    void openFunction(int i, quint64 clickTime);
    // The function key "menu,function" of the button's key; false without a current menu.
    bool functionKey(const QString &key, QString &funKey) const;
    // A right release over a function button: its context bar, for the super user.
    void showFunctionBar(int i);
    // A right release over a menu tab's icon: the function chooser of that menu.
    void chooseMenuFunctions(int k);
    void mainMenuHint(int k);
    bool isTableMenu(int k) const;
    StartPagePanel panel();

    MenuTab makeTab(int k);
    FunctionButton makeButton(int n);
    // Makes the control a tracked element of an array, named "<name>_<index>".
    void registerElement(QLabel *control, const char *name, int index, bool tab, bool icon);
    void placeTab(int k, const QPoint &place);
    void placeButton(int n, const QPoint &place);

    QVector<MenuTab> m_tabs;
    QVector<FunctionButton> m_buttons;
    QHash<const QObject *, Element> m_elements;
    QPixmap m_background; // the window's background at its size
    QRect m_setupPlace;
    int m_buttonScroll = 0; // twips the button rows are scrolled up
    qint32 m_actionSubCount = 0;
    qint16 m_currMenuIndex = 0;
    qint16 m_fixedNodeCount = 0;
};
