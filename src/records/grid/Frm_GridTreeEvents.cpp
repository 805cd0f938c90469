// Mouse events of the index tree: the press remembers its button (taken on the tree's viewport, so
// it is known before the node click), a right release opens the index popup, and a node click runs
// the action of the node's kind.

#include "records/grid/Frm_Grid.h"
#include "records/grid/GridEventHook.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"

#include <QComboBox>
#include <QCursor>
#include <QMouseEvent>
#include <QTreeWidget>

#include <functional>
#include <utility>

namespace {

qint16 vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

qint16 vbShift(Qt::KeyboardModifiers modifiers)
{
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
                  | (modifiers & Qt::AltModifier ? 4 : 0));
}

} // namespace

void Frm_Grid::setupIndexTree()
{
    // The window sees the presses and releases on the tree's viewport before the tree does.
    GridEventHook::install(TreeV->viewport(), [this](QEvent *e) {
        treeViewportEvent(e);
        return false;
    });
    // The actions report their own failures; anything else is logged, never carried into the event loop.
    connect(TreeV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        try {
            TreeV_Click();
            TreeV_NodeClick(node);
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_Grid:TreeV_NodeClick]"), 1);
        }
    });
    // The picker offers the indexes as they are when the person turns to it, not as the window found
    // them when it opened.
    GridEventHook::install(ImgCob, [this](QEvent *e) {
        const bool turning = (e->type() == QEvent::MouseButtonPress
                              && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
                             || e->type() == QEvent::KeyPress || e->type() == QEvent::Wheel;
        if (turning && ImgCob->isEnabled()) {
            try {
                refreshVMFieldEntries();
            } catch (const TrappedError &error) {
                PublicFunction_Bas::LogError(error, QStringLiteral("in [Frm_Grid:ImgCob]"), 1);
            }
        }
        return false;
    });
    connect(ImgCob, &QComboBox::activated, this, [this] {
        try {
            ImgCob_Click();
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_Grid:ImgCob_Click]"), 1);
        }
    });
}

bool Frm_Grid::treeViewportEvent(QEvent *e)
{
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(e);
    const QPoint at = mouse->position().toPoint();
    if (e->type() == QEvent::MouseButtonPress) {
        TreeV_MouseDown(vbButton(mouse->button()), vbShift(mouse->modifiers()), at.x(), at.y());
    } else {
        // The tree reports clicks of the left button only; a node clicked with another button is a
        // node click too, one that acts on nothing but is remembered.
        if (mouse->button() != Qt::LeftButton) {
            if (QTreeWidgetItem *node = TreeV->itemAt(at)) {
                try {
                    TreeV_NodeClick(node);
                } catch (const TrappedError &error) {
                    PublicFunction_Bas::LogError(error, QStringLiteral("in [Frm_Grid:TreeV_NodeClick]"), 1);
                }
            }
        }
        TreeV_MouseUp(vbButton(mouse->button()), vbShift(mouse->modifiers()), at.x(), at.y());
    }
    return false; // the tree selects and clicks as usual
}

void Frm_Grid::TreeV_MouseDown(qint16 button, qint16, int, int)
{
    TreeMouseButton = button;
}

void Frm_Grid::TreeV_MouseUp(qint16 button, qint16, int, int)
{
    // The popup holds the index designer's commands alone: only the super user is offered them.
    if (button != 2 || !MayDesignIndex())
        return;
    if (!IndexPopup)
        InitPopuRala();
    if (xtp::CommandControl *remove = IndexPopup->FindControl(402))
        remove->setEnabled(VMFieldNodeSelected);
    IndexPopup->ShowPopup(QCursor::pos());
}

void Frm_Grid::TreeV_Click()
{
}

void Frm_Grid::TreeV_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = node->data(0, Qt::UserRole).toString();
    if (key == LastNodeKey)
        return;
    const QString lastKey = std::exchange(LastNodeKey, key);
    if (TreeMouseButton != 1)
        return;
    node = TreeV->currentItem();
    if (!node)
        return;
    const QVariant tag = node->data(0, Qt::UserRole + 1);
    const int kind = tag.isValid() ? tag.toInt() : 0;
    // A node that shows its records reads them again: what is typed is settled first, and the user
    // who stays with it stays on the node he came from.
    if ((key == QStringLiteral("AllData") || kind == 9 || kind == 10) && !SettleUnsavedChanges()) {
        LastNodeKey = lastKey;
        TreeV->setCurrentItem(treeNode(lastKey));
        return;
    }
    SaveNodeText(node);
    if (key == QStringLiteral("AllData")) {
        node->setExpanded(true);
        SortChanged = true; // the reload keeps the column widths
        ShowAllIndexData();
        AddCountToNode(node);
        return;
    }
    VMFieldNodeSelected = false;
    if (ImgCob->currentIndex() < 0) {
        MessageHandler::current().showTip(QStringLiteral("请选择分类依据栏目"), 2, QString());
        return;
    }
    const QString picker = ImgCob->currentData(Qt::UserRole).toString();
    const bool pickerIsItem = ImgCob->currentData(Qt::UserRole + 1).toString() == QStringLiteral("1");
    if (kind == 1) {
        VMFieldNodeSelected = true;
        ExpandVMFieldNode(key);
    } else if (kind == 9) {
        if (ShowDateByVMFieldValue(node, picker))
            AddCountToNode(node);
        ExpandVMValueNode(key, picker);
    } else if (kind == 10 && !pickerIsItem) {
        ShowDataByFieldValue(picker, GetNodeText(key));
        AddCountToNode(node);
        ExpandFieldValueNode(picker, key);
    } else {
        MessageHandler::current().showNotice(QStringLiteral("未知状态！"), 2, QStringLiteral("提示说明"), false, QString());
    }
}
