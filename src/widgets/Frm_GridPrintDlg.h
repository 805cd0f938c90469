#pragma once

// The print settings dialog "打印设置", opened from the print preview: what the grid prints (all,
// the selected block, the current page or a page range), seven print options, the margins in
// centimetres, the orientation and the preview's zoom. It shows the grid's settings when linked and
// writes them to the grid only on "应用"; the dialog stays open. One shared instance, modal.

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QvButton;

namespace spread {
class SheetView;
} // namespace spread

class Frm_GridPrintDlg : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_GridPrintDlg(QWidget *parent = nullptr);
    ~Frm_GridPrintDlg() override;

    // The shared instance, made on first use; shown over `owner` when one is given.
    static Frm_GridPrintDlg *instance(QWidget *owner = nullptr);

    // Keeps the grid (a spread::SheetView) and the preview (a spread::SheetPageView), neither owned,
    // and shows the grid's settings.
    Q_INVOKABLE void SetSetupObject(QObject *grid, QObject *preview);
    // Writes the dialog's settings to the grid and the preview; "应用".
    Q_INVOKABLE void PrintSpreadDataApply();
    // Applies entry `index` of the zoom list to the kept preview.
    Q_INVOKABLE void GetZoom(int index);

    // The range option click: only "  从" enables the page boxes.
    void Option1_Click(int index);
    // A page box that is not numeric becomes "1".
    void Text1_KeyUp(int index);
    // "打印机": the printer chooser over the grid's printer.
    void Cmd_Print_Click();
    // "页 面 标 题": the header and footer editor on the grid, modally.
    void Command1_Click();

    QList<QRadioButton *> Option1;
    QList<QLineEdit *> Text1;
    QList<QCheckBox *> Check1;
    QList<QLineEdit *> pagemargin;
    QList<QRadioButton *> porientation;
    QComboBox *Combo1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Cmd_Print = nullptr;
    QvButton *QvBut_Apply = nullptr;
    QvButton *QvBut_cancel = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<spread::SheetView> m_grid;
    QPointer<QObject> m_preview;
};
