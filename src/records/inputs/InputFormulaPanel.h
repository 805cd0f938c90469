#pragma once

// The formula panel of the input settings window: the formula box, the operator palette, the
// ledger's fields to insert and the check state of the formula's ends.

#include "platform/xtp/ImageList.h"

#include <QFrame>
#include <QList>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QvButton;
class TTable_Cls;

class InputFormulaPanel : public QFrame
{
    Q_OBJECT
public:
    explicit InputFormulaPanel(QWidget *parent = nullptr);

    // Shows the panel for the ledger: the field list is filled once (no binary fields), and an
    // empty box takes the stored formula in its shown form; text the designer typed stays.
    void Open(const std::shared_ptr<TTable_Cls> &ledger, const QString &storedFormula);
    // The box's formula in its stored form (columns for captions).
    QString StoredFormula() const;
    QString FormulaText() const;

    // Puts the text at the caret; with the caret at the very start or an empty box, at the end.
    void InsertAtCaret(const QString &text);

    QPlainTextEdit *Txt_account = nullptr;
    QComboBox *ImgComb_Fields = nullptr;
    QLabel *Img_State = nullptr;
    QFrame *PicButtom = nullptr;
    QList<QvButton *> QvBut_Option; // element 0 the hidden model

private:
    void CheckFormula();
    void FillFields();
    void ImgComb_Fields_Click(int index);

    std::shared_ptr<TTable_Cls> m_ledger;
    xtp::ImageList ImgList;
};
