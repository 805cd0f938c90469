#pragma once

// The document search "查找文件": finds registered files by one typed text (in their number, name,
// description, their folder's name, or the day they were added) and steps through the hits, each
// shown in the store window with its LocateFile.

#include "platform/ado/Recordset.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QvButton;
class frm_FileManage;

class frm_FileSearch : public QDialog
{
    Q_OBJECT

public:
    explicit frm_FileSearch(frm_FileManage *store, QWidget *parent = nullptr);
    ~frm_FileSearch() override;

    // The condition for the typed text, without the leading " or "; empty for a blank text.
    static QString SearchCondition(const QString &typed);

    QLabel *lbl_Field1;
    QLineEdit *txt_Exp;
    QvButton *cmd_Search;
    QvButton *cmd_Next;
    QvButton *cmd_Exit;

private:
    void Search();
    void ShowNextHit();

    QPointer<frm_FileManage> m_store;
    ado::RecordsetPtr m_hits;
};
