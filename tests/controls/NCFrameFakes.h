/*
 * Stands in for a window frame's painter and its menu bar, with fixed geometry and public fields
 * in place of real drawing. The painter answers margin queries from one QMargins and turns paint,
 * popup, menu-exit and key calls into counts or list entries that can be read afterwards. The menu
 * bar holds real QMenu objects and numbers its items from 1, so rectangles, popups and hit results
 * agree on the same index.
 */
#pragma once

#include "controls/INCAreaModifier.h"
#include "controls/cMenuBar.h"

#include <QList>
#include <QMenu>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

// A painter with fixed margins that writes down what it is asked.
class FakeNCPainter : public INCAreaModifier
{
public:
    explicit FakeNCPainter(QWidget *window, QMargins margins = QMargins(6, 60, 6, 6))
        : m_window(window), m_margins(margins)
    {
    }
    QWidget *hWnd() const override { return m_window; }
    void GetTopMarginHeight(qint32 &cy) override { cy = m_margins.top(); }
    void GetLeftMarginWidth(qint32 &cx) override { cx = m_margins.left(); }
    void GetRightMarginWidth(qint32 &cx) override { cx = m_margins.right(); }
    void GetBottomMarginHeight(qint32 &cy) override { cy = m_margins.bottom(); }
    void NCPaint(QPainter &, qint32, qint32, qint32, qint32) override { ++paints; }
    void HitTest(qint32 x, qint32 y, qint32 &eHitTest) override
    {
        // Outside buttonArea the caller's eHitTest keeps its value; the default QRect is empty and
        // matches no point.
        if (buttonArea.contains(QPoint(x, y)))
            eHitTest = HTSYSMENU;
    }
    void InitMenuPopup(QMenu *wParam, qint32) override { popups.append(wParam); }
    void ExitMenuLoop() override { ++menuLoopExits; }
    bool AltKeyAccelerator(qint32 vKey) override
    {
        altKeys.append(vKey);
        return true;
    }

    int paints = 0;
    QRect buttonArea;
    QList<qint32> altKeys;
    QList<QMenu *> popups;
    int menuLoopExits = 0;

private:
    QWidget *m_window;
    QMargins m_margins;
};

// A menu bar of three titles side by side at the top of the screen, 80 x 20 pixels each.
class FakeMenuBar : public cMenuBar
{
public:
    FakeMenuBar()
    {
        for (int i = 0; i < 3; ++i) {
            auto menu = std::make_unique<QMenu>();
            menu->addAction(QStringLiteral("项目%1").arg(i + 1));
            menus.push_back(std::move(menu));
        }
        // menus[0] owns this submenu, so recent stays valid only as long as that menu lives.
        recent = menus[0]->addMenu(QStringLiteral("最近"));
        recent->addAction(QStringLiteral("文件一"));
    }
    qint32 ItemCount() const override { return 3; }
    // Item 1 spans x 100 to 179 and item 2 starts at 200; a point in the 20-pixel gap between them
    // hits nothing and gives index 0.
    QRect GetItemScreenRect(qint32 index) const override { return QRect(100 * index, 0, 80, 20); }
    QMenu *PopupHandle(qint32 index) const override
    {
        return index >= 1 && index <= 3 ? menus[std::size_t(index - 1)].get() : nullptr;
    }
    qint32 HitIndexAtPoint(QPoint screenPoint) const override
    {
        for (int i = 1; i <= 3; ++i) {
            if (GetItemScreenRect(i).contains(screenPoint))
                return i;
        }
        return 0;
    }
    // Switching off stores -1, whatever index is named.
    void SetPressedIndex(qint32 index, bool on) override { pressed = on ? index : -1; }
    void SetHotIndex(qint32 index) override { hot = index; }

    std::vector<std::unique_ptr<QMenu>> menus;
    QMenu *recent = nullptr;
    qint32 pressed = -1;
    qint32 hot = -1;
};
