#pragma once

// A small window that shows rich text in an editable box under a formatting tool bar. Callers fill
// it from a text or a file and show it; the tool bar's commands do nothing yet.

#include "platform/xtp/ImageList.h"

#include <QWidget>

class QTextEdit;
struct RtfDocument;

namespace xtp {
class CommandBars;
}

class Frm_RtfView : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_RtfView(QWidget *parent = nullptr);
    ~Frm_RtfView() override;

    // Puts the rich text (or plain text) into the box and keeps pState; a malformed text raises
    // TrappedError to the caller and leaves the box as it was.
    Q_INVOKABLE void InitFormString(const QString &pStr, qint32 pState);
    // The same from a file's bytes; a file that cannot be read raises TrappedError.
    Q_INVOKABLE void InitFormFile(const QString &pPathStr, qint32 pState);

    // Kept for the caller; the window does not read it.
    qint32 State = 0;

    QTextEdit *RTB;
    xtp::CommandBars *CommandBars;
    xtp::ImageList imlToolbarIcons;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildCommandBar();
    void showDocument(const RtfDocument &document);

    bool m_barBuilt = false;
};
