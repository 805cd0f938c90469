#pragma once

// The example beside the filter-input lists of the query windows: for a date field a year and a
// month list, for any other field its caption and the values it holds. It only shows what the
// input will look like; nothing chosen in it is kept.

#include <memory>

class QComboBox;
class QLabel;
class QString;
class QWidget;
class TField;

class InputSample
{
public:
    // Builds the heading "示例：" at (left, headingTop) and both panels, hidden, at (left, panelTop)
    // in the parent; in twips.
    InputSample(QWidget *parent, int left, int headingTop, int panelTop);

    // The catalogue field of the ledger and column; null when either is missing.
    static std::shared_ptr<TField> CatalogueField(const QString &table, const QString &column);
    // Shows the example of the field with its panel's top 50 twips above the list's top (twips).
    // The year and month lists are filled once, showing the current year and month.
    void Show(bool isDate, int listTop, TField &field);
    // Both panels hidden and every list of the example empty, as a window just loaded has them.
    void Reset();
    // Hands the example's panels and lists to the window's members of the same names (the heading
    // stays with the example: not every window keeps it).
    template <typename Window>
    void exposeTo(Window &window) const
    {
        window.Pic_Date = Pic_Date;
        window.Cmb_Year = Cmb_Year;
        window.Cmb_Match = Cmb_Match;
        window.Pic_Field = Pic_Field;
        window.Lab_Caption = Lab_Caption;
        window.CMBList = CMBList;
    }

    QLabel *Lab_Sample = nullptr;
    QWidget *Pic_Date = nullptr;
    QComboBox *Cmb_Year = nullptr;
    QComboBox *Cmb_Match = nullptr;
    QWidget *Pic_Field = nullptr;
    QLabel *Lab_Caption = nullptr;
    QComboBox *CMBList = nullptr;
};
