#pragma once

// The structure diagram "统计结构图" of a statistic: which field gives its columns, which its rows
// and which its measure, drawn as the corner of a cross table; the ledgers it reads; and the
// conditions that filter its records. It changes nothing.

#include <QDialog>

#include <memory>

class AnalyzeData_Cls;
class QGroupBox;
class QLabel;
class QTreeWidget;
class QvButton;

class Frm_SumFrame : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_SumFrame(QWidget *parent = nullptr);
    ~Frm_SumFrame() override;

    // The statistic to show; called before the window is shown.
    void SetSumConfig(std::shared_ptr<AnalyzeData_Cls> statistic);

    QWidget *Pict = nullptr;
    QLabel *Lab_Col = nullptr;
    QLabel *Lab_Row = nullptr;
    QLabel *Lab_in = nullptr;
    QGroupBox *Frame1 = nullptr;
    QTreeWidget *TrTables = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTreeWidget *TrWheres = nullptr;
    QvButton *QvBut_cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void DrawSumFrame();

    std::shared_ptr<AnalyzeData_Cls> m_statistic;
    bool m_drawn = false;
};
