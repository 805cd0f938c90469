#pragma once

#include "controls/QvGlyphControl.h"

// The skinned check box. A click raises Click while Value still holds the old state, then turns
// Checked to Unchecked, Unchecked to Checked and Mixed to Unchecked (any other number stays).
// Setting Value from code raises nothing; no key changes it.
class QVFORM_EXPORT QvCheck : public QvGlyphControl
{
    Q_OBJECT
    Q_PROPERTY(QvFormControl::State Value READ Value WRITE setValue)

public:
    explicit QvCheck(QWidget *parent = nullptr);

    QvFormControl::State Value() const { return m_value; }
    // Any number is kept; one outside the enumeration selects no cell and leaves the glyph.
    void setValue(QvFormControl::State value);

protected:
    QImage strip(int skin) const override;
    int valueBase() const override;
    void applyClick() override;
    void readValue(const QvPropertyBag &bag) override;
    void writeValue(QvPropertyBag &bag) const override;

private:
    QvFormControl::State m_value = QvFormControl::State::Unchecked;
};
