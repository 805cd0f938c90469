#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QvButton;

// The one-line input box behind InputText. Its answer slot (Tag) holds the trimmed input after OK,
// "#KCancel" after Cancel, and the empty text after the window was closed by its close box.
class Frm_INputC : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_INputC(QWidget *parent = nullptr);

    // Prompt, title and default; empties the answer slot.
    void InitView(const QString &pLabstr, const QString &pTitle, const QString &pDefValue);
    QString Tag() const { return m_tag; }

    static inline const QString kCancelMark = QStringLiteral("#KCancel");

    QLabel *Lab_Exp;
    QLineEdit *Txt_Input;
    QvButton *OKButton;
    QvButton *CancelButton;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void accept_();
    void cancel_();

    QString m_tag;
};
