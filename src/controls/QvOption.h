#pragma once

#include "controls/QvGlyphControl.h"

// The skinned option button. A click raises Click first, then clears every QvOption of the same
// form - also those inside other frames or panels - and sets this one. The form is the window the
// option sits on, or the form in a workspace's sub-window; windows the form owns are forms of
// their own. Setting Value from code raises nothing and leaves the other option buttons alone.
class QVFORM_EXPORT QvOption : public QvGlyphControl
{
    Q_OBJECT
    Q_PROPERTY(bool Value READ Value WRITE setValue)

public:
    explicit QvOption(QWidget *parent = nullptr);

    bool Value() const { return m_value; }
    void setValue(bool value);

protected:
    QImage strip(int skin) const override;
    int valueBase() const override;
    void applyClick() override;
    void readValue(const QvPropertyBag &bag) override;
    void writeValue(QvPropertyBag &bag) const override;

private:
    bool m_value = false;
};
