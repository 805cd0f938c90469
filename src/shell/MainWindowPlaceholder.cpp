/*
 * Answers the port's tab calls straight from a QTabWidget that it creates without pages, so the
 * count is 0 until a caller adds some.
 */
#include "shell/MainWindowPlaceholder.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"

#include <QTabWidget>
#include <QVBoxLayout>

MainWindowPlaceholder::MainWindowPlaceholder(QWidget *parent)
    : QWidget(parent), m_workspace(new QTabWidget(this))
{
    setObjectName(QStringLiteral("MDIMain"));
    // Closing deletes the window, so create it with new; MainWindow() then returns null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SysInfo ? SysInfo->sSysName : QString());
    m_workspace->setObjectName(QStringLiteral("TabWorkspace"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_workspace);
    resize(1024, 700);
}

int MainWindowPlaceholder::workspaceTabCount() const
{
    return m_workspace->count();
}

QString MainWindowPlaceholder::workspaceTabTag(int index) const
{
    const QWidget *page = m_workspace->widget(index);
    // An index out of range gives a null page, so it reads as an empty tag, just like a page
    // without the property.
    return page ? page->property("tag").toString() : QString();
}

void MainWindowPlaceholder::selectWorkspaceTab(int index)
{
    m_workspace->setCurrentIndex(index);
}
