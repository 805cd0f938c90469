#pragma once

// A value list of the record window's filter panel: an editable list that tells the window just
// before it drops down, so that the window can fill it on first use, and of the keys released in
// its edit line (which keeps them from reaching the list itself).

#include <QComboBox>

class FilterValueList : public QComboBox
{
    Q_OBJECT
public:
    explicit FilterValueList(QWidget *parent = nullptr);

    void showPopup() override;

signals:
    void aboutToDropDown();
    void keyUp(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};
