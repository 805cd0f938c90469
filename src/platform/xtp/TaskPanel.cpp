/*
 * Builds and runs a column of collapsible groups, each a header label over a body of items that
 * paint themselves. A mouse release lands on an element, whose base class sends right clicks to
 * the panel's signal and left clicks to `leftReleased`, where an item raises the panel's signal
 * and a group folds or unfolds. Pictures are looked up in the panel by number while an item
 * paints, so a new picture needs no more than a repaint. The group and item lists hold plain
 * pointers beside the layouts, so elements must leave both together.
 */
#include "platform/xtp/TaskPanel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace xtp {

namespace {

constexpr int kTaskPictureSize = 16;
// `sizeHint` and `paintEvent` both build on this indent and must change together.
constexpr int kTaskItemIndent = 12;

// Takes the element off the panel at once; it is deleted once the event that may be running on it
// (a click whose handler rebuilt the panel) has returned.
void taskPanelDrop(QWidget *element)
{
    // Detaching makes the element a parentless widget, which would be a window of its own if it
    // showed, and takes it out of its layout. The widgets inside it go with it.
    element->hide();
    element->setParent(nullptr);
    element->deleteLater();
}

} // namespace

// --- element -------------------------------------------------------------------------------------

TaskPanelElement::TaskPanelElement(TaskPanel *panel, int id, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_id(id)
{
}

void TaskPanelElement::SetIconIndex(int number)
{
    // The call is virtual: an item repaints itself, a group refreshes its header and its items.
    m_iconIndex = number;
    pictureChanged();
}

void TaskPanelElement::mouseReleaseEvent(QMouseEvent *event)
{
    // A press here that is released outside the element is no click; the base class leaves such an
    // event to the parent.
    if (!isEnabled() || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // An accepted release stops here. Otherwise a click on an item would travel on to the group
    // around it.
    event->accept();
    if (event->button() == Qt::RightButton)
        emit m_panel->RClick(this);
    else if (event->button() == Qt::LeftButton)
        leftReleased(event->position().toPoint());
}

// --- item ----------------------------------------------------------------------------------------

TaskPanelItem::TaskPanelItem(TaskPanel *panel, TaskPanelGroup *group, int id, const QString &caption,
                             TaskItemKind kind, int iconIndex)
    : TaskPanelElement(panel, id, nullptr)
    , m_group(group)
    , m_caption(caption)
    , m_kind(kind)
{
    m_iconIndex = iconIndex;
    // The kind changes the cursor and the underline, not the click: `leftReleased` raises
    // ItemClick for all kinds.
    setCursor(kind == TaskItemKind::Link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(caption);
}

QSize TaskPanelItem::sizeHint() const
{
    // The caption starts 12 + 16 + 6 = 34 pixels in, as in `paintEvent`. A caption 80 pixels wide
    // asks for 34 + 80 + 4 = 118, and a font 14 high for max(16, 14) + 6 = 22.
    const QFontMetrics metrics(font());
    return {kTaskItemIndent + kTaskPictureSize + 6 + metrics.horizontalAdvance(m_caption) + 4,
            qMax(kTaskPictureSize, metrics.height()) + 6};
}

void TaskPanelItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int top = (height() - kTaskPictureSize) / 2;
    // A number without a picture gives a null icon; its space stays empty, so captions line up
    // either way.
    const QIcon picture = m_panel->Image(m_iconIndex);
    if (!picture.isNull()) {
        picture.paint(&painter, QRect(kTaskItemIndent, top, kTaskPictureSize, kTaskPictureSize), Qt::AlignCenter,
                      isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    QFont text = font();
    text.setUnderline(m_kind == TaskItemKind::Link && underMouse() && isEnabled());
    painter.setFont(text);
    painter.setPen(isEnabled() ? QColor(0x21, 0x5D, 0xC6) : palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(QRect(kTaskItemIndent + kTaskPictureSize + 6, 0, width(), height()),
                     Qt::AlignVCenter | Qt::AlignLeft, m_caption);
}

void TaskPanelItem::leftReleased(const QPoint &)
{
    emit m_panel->ItemClick(this);
}

// --- group ---------------------------------------------------------------------------------------

TaskPanelGroup::TaskPanelGroup(TaskPanel *panel, int id, const QString &caption)
    : TaskPanelElement(panel, id, nullptr)
    , m_caption(caption)
    , m_header(new QLabel(this))
    , m_body(new QWidget(this))
    , m_bodyLayout(new QVBoxLayout(m_body))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    m_header->setObjectName(QStringLiteral("TaskPanelGroupHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setMinimumHeight(24);
    m_header->setContentsMargins(6, 2, 6, 2);
    m_header->setStyleSheet(QStringLiteral("QLabel#TaskPanelGroupHeader { color: #FFFFFF; font-weight: bold;"
                                           " background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                           " stop:0 #3A6FC8, stop:1 #8FB2EA); }"));
    // The body paints its own ground from the palette's Window colour; without the fill the colour
    // set below would not show.
    m_body->setAutoFillBackground(true);
    QPalette ground = m_body->palette();
    ground.setColor(QPalette::Window, QColor(0xD6, 0xDF, 0xF7));
    m_body->setPalette(ground);
    m_bodyLayout->setContentsMargins(0, 4, 0, 4);
    m_bodyLayout->setSpacing(0);
    showHeader();
}

QWidget *TaskPanelGroup::header() const
{
    return m_header;
}

void TaskPanelGroup::showHeader()
{
    // The arrow is part of the label's text, so each change of `m_expanded` has to come through
    // here.
    const QString arrow = m_expanded ? QStringLiteral("▾ ") : QStringLiteral("▸ ");
    m_header->setText(arrow + m_caption);
    m_header->setToolTip(m_caption);
}

void TaskPanelGroup::pictureChanged()
{
    // The items are repainted whatever their own picture numbers are.
    showHeader();
    for (TaskPanelItem *item : std::as_const(m_items))
        item->update();
}

void TaskPanelGroup::SetExpanded(bool open)
{
    // An empty group keeps the wish to be open while its body stays hidden; `AddItem` shows the
    // body later from this flag.
    m_expanded = open;
    m_body->setVisible(open && !m_items.isEmpty());
    showHeader();
}

void TaskPanelGroup::leftReleased(const QPoint &pos)
{
    // Both are in the group's coordinates, the header being its direct child. A click on the
    // body's free space changes nothing.
    if (m_header->geometry().contains(pos))
        SetExpanded(!m_expanded);
}

TaskPanelItem *TaskPanelGroup::AddItem(int id, const QString &caption, TaskItemKind kind, int iconIndex)
{
    auto *item = new TaskPanelItem(m_panel, this, id, caption, kind, iconIndex);
    // The item was built without a parent; the layout gives it to the body, which then owns it.
    m_bodyLayout->addWidget(item);
    item->setVisible(true); // at once, also on a panel already shown
    m_items << item;
    m_body->setVisible(m_expanded);
    return item;
}

TaskPanelItem *TaskPanelGroup::Item(int position) const
{
    // Position 1 is index 0; zero, negative numbers and positions past the end give null.
    return position >= 1 && position <= m_items.size() ? m_items.at(position - 1) : nullptr;
}

void TaskPanelGroup::RemoveAllItems()
{
    for (TaskPanelItem *item : std::as_const(m_items))
        taskPanelDrop(item);
    // The dropped items still exist until their deferred deletion, so the list must let go of them
    // now. `m_expanded` stays as it was.
    m_items.clear();
    m_body->setVisible(false);
}

// --- panel ---------------------------------------------------------------------------------------

TaskPanel::TaskPanel(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setAutoFillBackground(true);
    QPalette ground = m_content->palette();
    ground.setColor(QPalette::Window, QColor(0x7A, 0xA1, 0xE6));
    m_content->setPalette(ground);
    // The stretch stays last and takes the spare height, which keeps the groups at the top.
    m_layout->addStretch(1);
    setWidget(m_content);
}

void TaskPanel::SetMargins(int left, int top, int right, int bottom, int middle)
{
    m_layout->setContentsMargins(left, top, right, bottom);
    m_layout->setSpacing(middle);
}

TaskPanelGroup *TaskPanel::AddGroup(int id, const QString &caption)
{
    auto *group = new TaskPanelGroup(this, id, caption);
    // Inserts before the stretch: with two groups the layout counts 3 entries, so the new group
    // goes in at index 2.
    m_layout->insertWidget(m_layout->count() - 1, group);
    group->setVisible(true);
    m_groups << group;
    return group;
}

TaskPanelGroup *TaskPanel::Group(int position) const
{
    return position >= 1 && position <= m_groups.size() ? m_groups.at(position - 1) : nullptr;
}

TaskPanelGroup *TaskPanel::FindGroup(int id) const
{
    // Ids are not checked when a group is added; of several with the same id the first one is
    // found.
    for (TaskPanelGroup *group : m_groups) {
        if (group->Id() == id)
            return group;
    }
    return nullptr;
}

void TaskPanel::RemoveAllGroups()
{
    for (TaskPanelGroup *group : std::as_const(m_groups))
        taskPanelDrop(group);
    m_groups.clear();
}

void TaskPanel::SetImage(int number, const QIcon &picture)
{
    // The key tells copies of one icon from icons built separately. The same image loaded twice
    // therefore counts as a new picture.
    const auto held = m_images.constFind(number);
    if (held != m_images.constEnd() && held->cacheKey() == picture.cacheKey())
        return; // the same picture again: nothing to draw anew
    m_images.insert(number, picture);
    for (TaskPanelGroup *group : std::as_const(m_groups)) {
        if (group->IconIndex() == number)
            group->pictureChanged();
        for (int i = 1; i <= group->ItemCount(); ++i) {
            if (group->Item(i)->IconIndex() == number)
                group->Item(i)->update();
        }
    }
}

} // namespace xtp
