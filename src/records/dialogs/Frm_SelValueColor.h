#pragma once

// The value colours dialog "颜色显示": one field of a record window, a colour for some of its values
// and whether the rule is in force. The rule is stored as one settings row (TSysSetting) in the
// form "IFField=<column>;<value>=<colour>;...", the colour as red + 256 x green + 65536 x blue; the
// open record windows of the view, and those opened afterwards, draw each row in the colour of its
// value.

#include "platform/ado/Connection.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QvButton;
class QvCheck;
class TTable_Cls;

namespace spread {
class SheetView;
}

class Frm_SelValueColor : public QDialog
{
    Q_OBJECT
public:
    // The colour of a value that has none chosen; such rows give no item.
    static constexpr qint64 UnchosenColour = 32768;

    explicit Frm_SelValueColor(QWidget *parent = nullptr);
    ~Frm_SelValueColor() override;

    // Offers the fields of the table that belong to a ledger and shows the rule stored under the key.
    Q_INVOKABLE void SetTable(std::shared_ptr<TTable_Cls> Ptable, const QString &PKEy);

    // The distinct values of the field chosen in the list, each with its colour cell.
    void ShowFieldValues();
    // The colour items of the rows that have a colour; empty without values.
    QString BuildRuleText() const;
    // Asks for the colour of the value in that row.
    void ChooseColour(int row);
    void QvBut_Ok_Click();

    QLabel *Label1 = nullptr;
    QComboBox *ImgBox_Fields = nullptr;
    spread::SheetView *fpSpd_D = nullptr;
    QvCheck *QvCh_OK = nullptr;
    QvButton *QvBut_Ok = nullptr;
    QvButton *QvBut_Colse = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadRule();

    std::shared_ptr<TTable_Cls> m_table;
    QString m_key;
    ado::RecordsetPtr m_values; // the grid's values; null until a field is shown
};
