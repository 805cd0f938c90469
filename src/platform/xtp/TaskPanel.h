#pragma once

// A task panel: collapsible groups of link items in a scroll area, several groups open at once.
// Groups and items carry an id and a picture number; the pictures come from the panel's own store,
// so replacing a number's picture shows the new one on every element that uses it. A left click on
// an enabled item raises ItemClick; a right click raises RClick with the group or item under the
// pointer.

#include <QHash>
#include <QIcon>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace xtp {

class TaskPanel;
class TaskPanelGroup;

// What a right click hands over: a group or an item.
class TaskPanelElement : public QWidget
{
    Q_OBJECT
public:
    int Id() const { return m_id; }
    int IconIndex() const { return m_iconIndex; }
    void SetIconIndex(int number);
    virtual bool IsGroup() const = 0;

protected:
    friend class TaskPanel;
    TaskPanelElement(TaskPanel *panel, int id, QWidget *parent);
    void mouseReleaseEvent(QMouseEvent *event) override;
    // A left release over the element at the position (the element's own coordinates).
    virtual void leftReleased(const QPoint &pos) { Q_UNUSED(pos); }
    // The picture of the number changed in the store.
    virtual void pictureChanged() { update(); }

    TaskPanel *m_panel;
    int m_id;
    int m_iconIndex = 0;
};

enum class TaskItemKind { Link, Text, Control };

class TaskPanelItem : public TaskPanelElement
{
    Q_OBJECT
public:
    TaskPanelItem(TaskPanel *panel, TaskPanelGroup *group, int id, const QString &caption, TaskItemKind kind,
                  int iconIndex);

    bool IsGroup() const override { return false; }
    QString Caption() const { return m_caption; }
    TaskItemKind Kind() const { return m_kind; }
    QString Tag() const { return m_tag; }
    void SetTag(const QString &tag) { m_tag = tag; }
    TaskPanelGroup *Group() const { return m_group; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void leftReleased(const QPoint &pos) override;

private:
    TaskPanelGroup *m_group;
    QString m_caption;
    TaskItemKind m_kind;
    QString m_tag;
};

class TaskPanelGroup : public TaskPanelElement
{
    Q_OBJECT
public:
    TaskPanelGroup(TaskPanel *panel, int id, const QString &caption);

    bool IsGroup() const override { return true; }
    QString Caption() const { return m_caption; }
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool open);

    // The group's items, positions from 1.
    TaskPanelItem *AddItem(int id, const QString &caption, TaskItemKind kind, int iconIndex);
    int ItemCount() const { return int(m_items.size()); }
    TaskPanelItem *Item(int position) const;
    void RemoveAllItems();

    QWidget *header() const;

protected:
    void leftReleased(const QPoint &pos) override;
    void pictureChanged() override;

private:
    friend class TaskPanel;
    void showHeader();

    QString m_caption;
    bool m_expanded = true;
    QLabel *m_header;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QList<TaskPanelItem *> m_items;
};

class TaskPanel : public QScrollArea
{
    Q_OBJECT
public:
    explicit TaskPanel(QWidget *parent = nullptr);

    // The space around the groups and between two groups, in pixels.
    void SetMargins(int left, int top, int right, int bottom, int middle);

    // Groups, positions from 1; a new group is open.
    TaskPanelGroup *AddGroup(int id, const QString &caption);
    int GroupCount() const { return int(m_groups.size()); }
    TaskPanelGroup *Group(int position) const;
    TaskPanelGroup *FindGroup(int id) const;
    void RemoveAllGroups();

    // The picture store: a picture under a number, replacing what the number held.
    void SetImage(int number, const QIcon &picture);
    QIcon Image(int number) const { return m_images.value(number); }

    // Places the panel within its window.
    void Move(int x, int y, int width, int height) { setGeometry(x, y, width, height); }

signals:
    void ItemClick(xtp::TaskPanelItem *item);
    void RClick(xtp::TaskPanelElement *element);

private:
    friend class TaskPanelElement;
    friend class TaskPanelItem;
    friend class TaskPanelGroup;

    QWidget *m_content;
    QVBoxLayout *m_layout;
    QList<TaskPanelGroup *> m_groups;
    QHash<int, QIcon> m_images;
};

} // namespace xtp
