#pragma once

// The header and footer editor "打印标题": nine lines of a left, a centre and a right part, each with
// its font ("..." opens the font dialog) or the page number (a right-click on the part). It reads
// the grid's header or footer when opened or switched and writes the chosen one back on "保存页眉/页尾"
// or "确定". One shared instance, modal.

#include "widgets/PrintHeaderCode.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QPushButton;
class QRadioButton;

namespace spread {
class SheetView;
} // namespace spread

class Frm_GridPrintSetup : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_GridPrintSetup(QWidget *parent = nullptr);
    ~Frm_GridPrintSetup() override;

    static Frm_GridPrintSetup *instance(QWidget *owner = nullptr);

    // Keeps the grid (a spread::SheetView, not owned) and reads its header. Returns 0.
    Q_INVOKABLE qint32 SetfpSpread(QObject *grid);
    // Writes the sheet into the grid's header ("页眉") or footer ("页尾").
    void SaveConfiguration();
    void InitSpread();
    // The pieces of the part in the cell.
    QString GetCellData(int col, int row) const;
    // Clears the sheet and fills it from the text; a parse error is shown and stops the reading.
    void GetHeaderDetail(const QString &text);

    // The right-click on the active cell: page number on or off.
    void TogglePageNumber();
    // The "..." cell's font dialog for the text cell to its left.
    void ChooseFont(int col, int row);

    spread::SheetView *fpSpread1 = nullptr;
    QList<QRadioButton *> Option3;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;

    // The font state of the reader, kept from one reading to the next.
    PrintHeaderFont readerFont;

public slots:
    void done(int result) override;

private:
    void showHeaderChoice();
    void Option3_Click(int index);
    void Command4_Click();
    void setPageNumberCell(int col, int row, bool on);
    bool isPageNumberCell(int col, int row) const;
    QString gridText() const;
    void setGridText(const QString &text);

    QPointer<spread::SheetView> m_grid;
};
