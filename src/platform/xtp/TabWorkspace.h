#pragma once

#include <QEvent>
#include <QMdiArea>
#include <QPointer>
#include <QVariant>

class QTabBar;

namespace xtp {

// The tabbed workspace of the main window: one tab per child window, each tab carrying the tag
// that its child had when it was added (its `tag` property).
class TabWorkspace : public QMdiArea
{
    Q_OBJECT

public:
    explicit TabWorkspace(QWidget *parent = nullptr);

    // Shows the child in a new tab and makes it the active one.
    void AddChild(QWidget *child);

    int Count() const;
    // Empty for an index out of range.
    QVariant Tag(int index) const;
    void Select(int index);
    // Makes the child's tab the active one; false when the child has no tab here.
    bool SelectChild(QWidget *child);
    int SelectedIndex() const;
    QWidget *ActiveChild() const;
    // Closes the active child's window (and its tab); false when there is none or it refuses.
    bool CloseActiveChild();
    // Closes the child and takes its window and tab away at once; the child is deleted.
    void RemoveChild(QWidget *child);

    // The event a child window receives each time its tab becomes the active one (the child's
    // activation: the main window's own activation does not reach the tabs' windows).
    static QEvent::Type ChildActivatedEvent();

signals:
    void NewItem(QWidget *child);
    // A right click on the tab strip; index -1 when it is beside the tabs.
    void RClick(int index, const QPoint &globalPos);
    void SelectedChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Every window fills the area, as a tab does.
    void keepWindowsMaximized();
    QPointer<QTabBar> m_tabBar;
};

} // namespace xtp
