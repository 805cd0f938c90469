#pragma once

// Stands in for the main window: a plain window with workspace tabs given by their tags, the
// interface mode the test sets, and a record of the reminders handed to the flow desktop's button
// and of the start pages' call-backs, and the start windows the test gives it by name.
// Installed through the main window factory; the window is deleted and the factory restored when
// the installer goes.

#include "rights/CUser_cls.h"
#include "shell/MainWindowPort.h"
#include "widgets/MenuSub_Cls.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <stdexcept>

class MainWindowDouble : public QWidget, public MainWindowPort
{
public:
    MainWindowDouble() { setObjectName(QStringLiteral("MainWindowDouble")); }

    QWidget *window() override { return this; }
    int workspaceTabCount() const override { return int(tabTags.size()); }
    QString workspaceTabTag(int index) const override
    {
        if (index == failingTab)
            throw std::runtime_error("tab lookup failed");
        return tabTags.at(index);
    }
    void selectWorkspaceTab(int index) override { selectedTab = index; }
    qint32 uiMode() const override { return mode; }
    void setDeskRemind(const QString &line, qint32 count) override
    {
        deskReminds << QStringLiteral("%1|%2").arg(line).arg(count);
    }
    void actionFunRun(qint32 id, const QString &info, bool readOnly, const QString &funKey) override
    {
        functionRuns << QStringLiteral("%1|%2|%3|%4")
                            .arg(id)
                            .arg(info, readOnly ? QStringLiteral("read-only") : QStringLiteral("edit"), funKey);
    }
    void docPaneAction(const QString &paneId) override { paneActions << paneId; }
    void setComBarKey(const QString &key) override { comBarKey = key; }
    void showFunctionBar(qint16 index, const QString &key) override
    {
        calls << QStringLiteral("functionBar|%1|%2").arg(index).arg(key);
    }
    void showColumnBar() override { calls << QStringLiteral("columnBar"); }
    void showDesignPopup() override { calls << QStringLiteral("designPopup"); }
    void showPand(const QString &paneId) override { calls << QStringLiteral("pand|") + paneId; }
    QWidget *startWindow(const QString &name) const override { return startWindows.value(name); }
    void runSingleWindow(const QString &name, const char *member, const QVariantList &args, bool modal) override
    {
        QStringList parts{QStringLiteral("window"), name, QString::fromLatin1(member)};
        for (const QVariant &arg : args)
            parts << describeArgument(arg);
        parts << (modal ? QStringLiteral("modal") : QStringLiteral("modeless"));
        calls << parts.join(QLatin1Char('|'));
    }

    QStringList tabTags;
    int failingTab = -1; // reading this tab's tag fails
    int selectedTab = -1;
    qint32 mode = 0;
    QStringList deskReminds; // "line|count"
    QStringList functionRuns; // "id|info|read-only or edit|function key"
    QStringList paneActions;  // the pane texts handed to docPaneAction
    QString comBarKey;
    // The flow desktop's calls: "functionBar|index|key", "columnBar", "designPopup", "pand|id" and
    // "window|name|member|arguments...|modal or modeless".
    QStringList calls;
    QHash<QString, QPointer<QWidget>> startWindows; // what startWindow answers, by name

private:
    // A menu by its name, a user by his name, anything else as text.
    static QString describeArgument(const QVariant &arg)
    {
        if (arg.metaType() == QMetaType::fromType<std::shared_ptr<MenuSub_Cls>>()) {
            const auto menu = arg.value<std::shared_ptr<MenuSub_Cls>>();
            return menu ? menu->Name_Str : QStringLiteral("null");
        }
        if (arg.metaType() == QMetaType::fromType<CUser_cls *>()) {
            const auto *user = arg.value<CUser_cls *>();
            return user ? user->uName : QStringLiteral("null");
        }
        return arg.toString();
    }
};

// Makes the double the main window that start-up shows (not shown yet until show() is called).
class MainWindowDoubleInstaller
{
public:
    MainWindowDoubleInstaller()
        : m_before(Main_bas::SetMainWindowFactory([this]() -> MainWindowPort * {
              m_window = new MainWindowDouble;
              m_window->setAttribute(Qt::WA_DeleteOnClose);
              return m_window.data();
          }))
    {
    }
    ~MainWindowDoubleInstaller()
    {
        delete m_window.data(); // at once, so that no later test finds it as the main window
        Main_bas::SetMainWindowFactory(std::move(m_before));
    }
    MainWindowDoubleInstaller(const MainWindowDoubleInstaller &) = delete;
    MainWindowDoubleInstaller &operator=(const MainWindowDoubleInstaller &) = delete;

    // Shows the main window as start-up does; the double, or null when it could not be shown.
    MainWindowDouble *show() { return Main_bas::ShowMainWindow() ? m_window.data() : nullptr; }

private:
    QPointer<MainWindowDouble> m_window;
    Main_bas::MainWindowFactory m_before;
};
