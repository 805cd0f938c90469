#pragma once

#include <QComboBox>

// A drop-down list that says when it is about to open, so a window can fill it only then.
class DropDownCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownCombo(QWidget *parent = nullptr) : QComboBox(parent) {}
    void showPopup() override;

signals:
    void DropDown();
};
