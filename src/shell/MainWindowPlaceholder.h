#pragma once

// The main window the program shows until the real one (command bars, panes, start pages) stands:
// a window titled with the system name around an empty tab workspace.

#include "shell/MainWindowPort.h"

#include <QWidget>

class QTabWidget;

class MainWindowPlaceholder : public QWidget, public MainWindowPort
{
    Q_OBJECT
public:
    explicit MainWindowPlaceholder(QWidget *parent = nullptr);

    QWidget *window() override { return this; }
    int workspaceTabCount() const override;
    QString workspaceTabTag(int index) const override;
    void selectWorkspaceTab(int index) override;

private:
    QTabWidget *m_workspace;
};
