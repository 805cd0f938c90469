#pragma once

// The detail records view "明细信息": the records behind one cell of a statistic on a read-only
// grid, with commands to export them to a file, print them, mail the grid, change the grid's font
// and choose the columns shown. The statistic window keeps one view and shows it again with each
// new data set; the chosen columns stay with the view between showings.

#include "platform/xtp/ImageList.h"

#include <QDialog>
#include <QList>

#include <memory>

class DB_TableData;
class QLabel;
class QvButton;
class SysButtons;

namespace spread {
class SheetView;
}

class Frm_GridView : public QDialog
{
    Q_OBJECT
public:
    // The command ids of the view's buttons.
    enum Command { CommandColumns = 54, CommandExport = 58, CommandPrint = 59, CommandMail = 60, CommandFont = 111 };

    explicit Frm_GridView(QWidget *parent = nullptr);
    ~Frm_GridView() override;

    // The column chooser's answer: keeps the columns and reads the rows again with them.
    Q_INVOKABLE bool SaveSelectSQL(const QString &pSelect, const QString &pTables);
    // The data set to show; the opener calls it before showing the view.
    Q_INVOKABLE void SetConfig(std::shared_ptr<DB_TableData> pData);

    // The columns chosen in the column chooser ("table.[field],..."); empty: all of them.
    QString ChosenColumns() const { return m_columns; }
    // Reads the rows of the data set with the chosen columns into the grid.
    void LoadRows();
    // Runs the command of that id; errors are logged and shown.
    void RunCommand(int id);

    QWidget *PicTop = nullptr;
    QLabel *Lab_Exp = nullptr;
    QList<QvButton *> QvBut_Option; // element 0 exists from the start
    spread::SheetView *fpSpd_Grid = nullptr;
    QvButton *QvBut_cancel = nullptr;
    xtp::ImageList Imglist;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();
    void Form_Activate();
    void BuildButtons();
    void LayOutButtons();
    void ColumnConfigured(int col, const QString &fieldName);
    void ExportToFile();

    std::shared_ptr<DB_TableData> m_data;
    QString m_columns;
    bool m_activated = false;
    bool m_loaded = false;
    std::unique_ptr<SysButtons> m_buttons;
};
