#pragma once

// "功能布局": where the designer keeps the start pages' main menus (the shared list gMenus and its
// table TSysViewMenu). The tree on the left lists the menus under the system; the frame on the right
// shows the selected menu's name, picture, sort number, description and ticked functions. The bar
// below refreshes the tree, saves, adds and deletes menus. When a save or a delete happened, closing
// has the start area of the interface mode rebuild its main menus. A new window serves each opening.

#include "base/UnsavedChanges.h"
#include "widgets/Menus_Cls.h"

#include <QDialog>
#include <QList>

#include <memory>

class KeyedTree;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class SysButtons;

class Frm_Menu : public QDialog, public UnsavedWork
{
    Q_OBJECT

public:
    explicit Frm_Menu(QWidget *parent = nullptr);
    ~Frm_Menu() override;

    // The key of the menu tree's root node.
    static inline const QString RootKey = QStringLiteral("MainTop");

    // The root and one node per menu of gMenus (read from the database only when there is none).
    void FillMenuTree();
    // One node with a check box per listed function row: saved queries, reports, statistics and
    // ledger views. A kind that is no number raises the type error.
    void FillFunctionTree();
    void ShowMenuFields(const MenuSub_Cls &menu);
    // Stores the fields into the menu; a renamed menu is filed again in gMenus under its new name and
    // its node keyed by it. A numeric sort outside the 16-bit range raises the overflow error.
    void StoreMenuFields(const Menus_Cls::Ptr &menu);
    // A new menu (state 5) of the title in gMenus and its node, selected and shown. A title gMenus
    // holds already (letter case ignored) raises the collection's error and adds nothing.
    void AddMenu(const QString &title);
    // Whether a node of the menu tree, the root included, has exactly this text.
    bool MenuTitleExists(const QString &title) const;
    // Marks the selected menu for deletion and writes gMenus; refills the tree and marks the change.
    void DeleteSelectedMenu();
    void BuildOptionBar();
    void PlaceOptionBar();
    void LayOutOptionButtons();

    // The events of the window's controls.
    void Form_Activate();
    void TrV_Click();
    void TrV_DblClick();
    void Pic_Menu_Click();
    void QvBut_Option_Click(int index);

    // Whether a save or a delete happened since the window opened.
    bool MenusChanged() const { return m_changed; }
    const SysButtons *ButtonModel() const { return m_buttonModel.get(); }

    QWidget *Picture1 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label7 = nullptr;
    QTreeWidget *TrV = nullptr;
    QGroupBox *Fr1 = nullptr;
    QLineEdit *Txt_Name = nullptr;
    QLabel *Pic_Menu = nullptr;
    QLineEdit *Txt_Sort = nullptr;
    QPlainTextEdit *Txt_Exp = nullptr;
    QTreeWidget *TrVFun = nullptr;
    QWidget *PicButtom = nullptr;
    QList<QvButton *> QvBut_Option; // element 0 is the hidden template

    void done(int result) override;
    // The shown menu's fields differ from the menu as it was shown or saved: 是 saves it as 保存 does.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildFrame();
    void Form_Load();
    QTreeWidgetItem *selectedMenuNode() const;
    Menus_Cls::Ptr menuOfNode(const QTreeWidgetItem *node) const;
    void saveSelectedMenu();
    void addMenuAsked();
    // Whether another menu of gMenus has the name, letter case ignored.
    bool nameTakenByAnother(const Menus_Cls::Ptr &menu, const QString &name) const;
    QvButton *newOptionButton();
    QString shownFields() const;

    std::unique_ptr<KeyedTree> m_menuNodes;
    std::unique_ptr<KeyedTree> m_functionNodes;
    std::unique_ptr<SysButtons> m_buttonModel;
    bool m_changed = false;
    QString m_shownKey;    // the node of the menu the fields show
    QString m_shownFields; // shownFields() when it was shown or saved
};
