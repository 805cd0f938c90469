#pragma once

#include "common/KeyedCollection.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace xtp {
class CommandBar;
class CommandBars;
} // namespace xtp

class CommandBars_Cls;

// One command bar of a window kept in a list, with a list of bars of its own. The bar belongs to
// its command bars; once they delete it, CommandBarC reads null.
class CommandBar_Cls
{
public:
    CommandBar_Cls();
    ~CommandBar_Cls();
    CommandBar_Cls(const CommandBar_Cls &) = delete;
    CommandBar_Cls &operator=(const CommandBar_Cls &) = delete;

    xtp::CommandBar *CommandBarC() const { return m_bar; }
    void SetCommandBarC(xtp::CommandBar *bar) { m_bar = bar; }

    // The child list, made empty on first use.
    ::CommandBars_Cls &CommandBars_Cls();
    void SetCommandBars_Cls(std::shared_ptr<::CommandBars_Cls> children) { m_children = std::move(children); }

private:
    friend class CommandBarClsTestAccess;

    // Enables or disables the control of the id among the bar's own controls; a missing bar or
    // control is passed over.
    void SetControlEnabled(int id, bool flag);

    QPointer<xtp::CommandBar> m_bar;
    std::shared_ptr<::CommandBars_Cls> m_children;
};

// The command bars of one window as a list in insertion order, optionally keyed (keys compared
// without regard to case), and the organisation tree's right-click bar.
class CommandBars_Cls
{
public:
    using Ptr = std::shared_ptr<CommandBar_Cls>;

    xtp::CommandBars *CommandBarsC() const { return m_bars; }
    void SetCommandBarsC(xtp::CommandBars *bars) { m_bars = bars; }

    // A new entry whose child list is the one given, filed under sKey unless it is empty. A taken
    // key raises the collection's error and adds nothing.
    Ptr Add(std::shared_ptr<CommandBars_Cls> children, const QString &sKey = QString());
    Ptr Item(qint32 position) const { return m_items.Item(position); }
    Ptr Item(const QString &key) const { return m_items.Item(key); }
    qint32 Count() const { return m_items.Count(); }
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(key); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Drops the popup bars of CommandBarsC, then builds the bar "Popu" at the position CommandType
    // with the buttons 11 "设置顶层" and 12 "添加孩子". Any error is logged and shown; the answer is
    // then null.
    xtp::CommandBar *InitOrganiseBars(int CommandType);

private:
    QPointer<xtp::CommandBars> m_bars;
    KeyedCollection<CommandBar_Cls> m_items;
};
