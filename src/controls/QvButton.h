#pragma once

#include "controls/QvForm_global.h"

#include <QAbstractButton>

// The push button of the skinned-widget library. Windows set its Caption and handle Click, which
// is raised after a left-button click or the Space key while the button is enabled.
class QVFORM_EXPORT QvButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit QvButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
};
