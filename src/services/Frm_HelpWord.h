#pragma once

// The help window: the help tree (main menus with their functions, and the ledgers, saved queries,
// statistics and reports under four base nodes) and the chosen node's help page, which the user
// edits in place and saves to the node's row.

#include "base/UnsavedChanges.h"
#include "platform/xtp/ImageList.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class Tree_Cls;
class Frm_HelpWord;

// What the help window keeps while its widgets come and go: one for the whole program, so a window
// closed (and deleted) and made again goes on with the same key, edit state and model.
struct HelpWordState
{
    enum EditState { Fresh = 0, Viewing = 1, Editing = 4 };

    QString StrKey;
    int editState = Fresh;
    QString editNodeKey;  // the node whose help the editor was opened for
    QString shownNodeKey; // the node whose page is shown
    QString pendingHtml;  // waiting to be handed to the editor
    std::shared_ptr<Tree_Cls> model;
    bool treeToggle = false;
    QPointer<Frm_HelpWord> window; // the open help window, if any

    static HelpWordState &instance();
};

class Frm_HelpWord : public QWidget, public UnsavedWork
{
    Q_OBJECT

public:
    explicit Frm_HelpWord(QWidget *parent = nullptr);
    ~Frm_HelpWord() override;

    // The registry's factory: the help window already made, else a new one.
    static QWidget *Create(QWidget *parent);

    Q_INVOKABLE void Let_StrKey(const QString &key);

    // Fixed pages: a node without help, and a key path that names no node.
    static QString AddNotePage();
    static QString NoRecordsPage();

    QWidget *PicTBHWord;
    QTreeWidget *TVMenuHelp;
    xtp::ImageList ImgOC;
    QWidget *pic_Slider_HW;
    QvButton *QvButTL_HW;
    QWidget *PicEdit_WH;
    std::array<QvButton *, 4> QvButEdit{};
    QTextBrowser *WebBEdit;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public:
    // Editing a page: OK saves it, Cancel leaves it; another node or closing goes on either way.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override;
    UnsavedChanges::Question unsavedWorkQuestion() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    void Activate();
    void FillTreeRoots();
    void ExpandKeyPath();
    void ExpandMenuNode(const QString &menuKey);
    QString GetHelpStrByKey(const QString &keyPath);
    void ShowHtml(const QString &html);
    void PushPendingHtml();
    void NodeClick(QTreeWidgetItem *item);
    void FillBaseNodeChildren(const QString &key, QTreeWidgetItem *item);
    void ButtonClick(int index);
    void EditAction(int index);
    void SaveAction(int index);
    void DeleteAction();
    void RefreshAction();
    void ToggleTreePane();
    void LayoutWindow();
    void placePanes();
    void placePaneChildren();
    QTreeWidgetItem *findItem(const QString &key) const;
    QString selectedKey() const;

    HelpWordState &m_state;
    bool m_loaded = false;
    int m_treeWidth = 2300; // twips
    int m_editWidth = 0;    // twips
};
