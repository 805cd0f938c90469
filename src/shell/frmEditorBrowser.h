#pragma once

#include <QWidget>

class QTextBrowser;

// The start-page browser: a child window of the main window's workspace, maximised, showing the
// address in `Path`.
class frmEditorBrowser : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Path READ Path WRITE setPath)
    // The main window shows a window that says so as a tab of its workspace.
    Q_PROPERTY(bool MDIChild READ MDIChild CONSTANT)

public:
    explicit frmEditorBrowser(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    // Stores the address and shows it: an address with a scheme as it is, anything else as a local
    // file; the empty address shows nothing.
    void setPath(const QString &path);
    bool MDIChild() const { return true; }

    QTextBrowser *webBrowser;

private:
    QString m_path;
};
