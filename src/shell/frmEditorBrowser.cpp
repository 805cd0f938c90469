/*
 * Shows the page named by `Path` in a text browser that fills the window; setPath both stores the
 * text and loads it.
 */
#include "shell/frmEditorBrowser.h"

#include "common/PublicFunction_Bas.h"
#include "widgets/WindowHelpers.h"

#include <QTextBrowser>

frmEditorBrowser::frmEditorBrowser(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmEditorBrowser"));
    setWindowTitle(QStringLiteral("开始页"));
    setWindowState(Qt::WindowMaximized);
    setBackColor(this, Qt::white);

    webBrowser = new QTextBrowser(this);
    webBrowser->setObjectName(QStringLiteral("webBrowser"));
    // Its own border lies outside the window.
    keepFilling(this, webBrowser, -30, 60);
}

void frmEditorBrowser::setPath(const QString &path)
{
    m_path = path;
    // Only the address to load is trimmed: Path() returns the text as given, and a text of blanks
    // clears the page.
    const QString address = path.trimmed();
    if (address.isEmpty())
        webBrowser->clear();
    else
        webBrowser->setSource(PublicFunction_Bas::UrlOfPathOrAddress(address));
}
