#pragma once

#include "controls/QvForm_global.h"

#include <QDialog>

class QLabel;

// The program has an about box of its own under the same name; the library's lives in its namespace.
namespace QvFormControl {

// The library's about window: a white, fixed-size window without caption buttons. Its hidden
// "关闭" label only changes colour as the pointer moves over the window and the label.
class QVFORM_EXPORT frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *Label1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setLabelColour(const QColor &colour);
};

} // namespace QvFormControl
