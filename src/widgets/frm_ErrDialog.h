#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The document-store window's public flags (frm_FileManage.DeleteRecordWhenErr / NoMoreTip): what
// to do with a record whose file is missing, and whether to ask again. frm_ErrDialog sets them;
// the document-store window clears both when it unloads.
struct FileManageFlags
{
    static inline bool DeleteRecordWhenErr = false;
    static inline bool NoMoreTip = false;
};

// Asks whether to delete a record whose file was not found. Either button records the choice in
// FileManageFlags and unloads the dialog (it deletes itself on closing, so create it with new).
class frm_ErrDialog : public QDialog
{
    Q_OBJECT

public:
    explicit frm_ErrDialog(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *lbl_Error;
    QFrame *Line1;
    QFrame *Line2;
    QCheckBox *chk_NoMoreTip;
    QPushButton *cmd_Delete;
    QPushButton *cmd_NotDelete;

private:
    void choose(bool deleteRecord);
};
