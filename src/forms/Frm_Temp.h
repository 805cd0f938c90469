#pragma once

#include "forms/UIGrids_Cls.h"

#include <QDialog>
#include <QIcon>
#include <QList>

#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "表单选择": the user picks one of several designed forms. The caller sets FTCol (the candidates
// keyed by ID_str) and FTType (1: designed forms), runs the window modally and reads FTUIGrid:
// the chosen form, or null when the window closed without a confirmed choice.
class Frm_Temp : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_Temp(QWidget *parent = nullptr);

    std::shared_ptr<UIGrids_Cls::Forms> FTCol;
    qint16 FTType = 0;
    std::shared_ptr<UIGrid_Cls> FTUIGrid;

    QTreeWidget *TVShowVar;
    QPushButton *PushButOK;
    QPushButton *PushButExit;
    QList<QIcon> ImgOragenise; // the tree's pictures

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void fillTree();
    void nodeClicked(QTreeWidgetItem *node);
    void confirm();
    void cancel();

    bool m_chosen = false;
};
