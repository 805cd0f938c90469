#pragma once

// The grouping dialog "显示分组": up to four grouping fields of a saved query, handed back as
// "T.A,T.B" through the calling window's GroupSettingBack. Modal, a new instance each time.

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QvButton;
class TTable_Cls;

class Frm_GroupSetting : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_GroupSetting(QWidget *parent = nullptr);

    // Fills the four rows from the table's fields and selects the given list's keys, one to a row;
    // pFaform is the window the list goes back to.
    Q_INVOKABLE void SetGroupView(std::shared_ptr<TTable_Cls> pTable, const QString &pSetStr, QObject *pFaform);

    // The keys chosen, rows 0 to 3, joined by ",".
    QString GroupFieldList() const;
    void QvBut_Find_Click();

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1_0 = nullptr, *Label1_1 = nullptr, *Label1_2 = nullptr, *Label1_3 = nullptr;
    QComboBox *ImgCom_Input_0 = nullptr, *ImgCom_Input_1 = nullptr, *ImgCom_Input_2 = nullptr,
              *ImgCom_Input_3 = nullptr;
    QvButton *QvBut_Find = nullptr;
    QvButton *QvBut_cancel = nullptr;

    std::array<QComboBox *, 4> ImgCom_Input{};

private:
    QPointer<QObject> m_caller;
};
