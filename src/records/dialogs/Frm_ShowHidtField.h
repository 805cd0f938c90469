#pragma once

// The column chooser of data windows "选择栏目": which fields a record window, one of its sub views,
// a saved query of the form designer or the detail records view shows, and in which order. Apply
// hands the select list and the table list back to the opener (FartherForm) by name, through its
// SaveSUBView (sub views) or SaveSelectSQL; the window stays open. Each opener has an instance of
// its own.

#include "records/dialogs/ColumnChooser.h"

#include <QPointer>

#include <memory>

class DB_TableData;
class FunForm_cls;
class RemindSub_Cls;

class Frm_ShowHidtField : public ColumnChooserBase
{
    Q_OBJECT
    Q_PROPERTY(QObject *FartherForm READ FartherForm WRITE setFartherForm)
    // The record window names itself under this spelling.
    Q_PROPERTY(QObject *FatherForm READ FartherForm WRITE setFartherForm)
    Q_PROPERTY(bool IsSubShow READ IsSubShow WRITE setIsSubShow)
public:
    explicit Frm_ShowHidtField(QWidget *parent = nullptr);
    ~Frm_ShowHidtField() override;

    QObject *FartherForm() const { return m_fartherForm; }
    void setFartherForm(QObject *window) { m_fartherForm = window; }
    bool IsSubShow() const { return m_isSubShow; }
    void setIsSubShow(bool value) { m_isSubShow = value; }

    // The record window's ledger with its parent ledgers, its current columns chosen.
    Q_INVOKABLE bool SetViewField(std::shared_ptr<FunForm_cls> pFunForm);
    // One related ledger of a sub view, the fields of its select text chosen; marks the window as
    // the sub view's.
    Q_INVOKABLE bool SetViewField1(const QString &PMaintable, const QString &SSql);
    // A saved query's ledger with its parent ledgers, the fields of its SQL chosen.
    Q_INVOKABLE bool SetViewFieldByRemind(std::shared_ptr<RemindSub_Cls> Premind);
    // The fields of a detail data set: the shown ones chosen, the hidden ones offered under their
    // ledger.
    Q_INVOKABLE bool SetViewFieldByTableData(std::shared_ptr<DB_TableData> pData);

protected:
    void Apply() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The ledger and, through the relations where it is the child, its parents; raises on a ledger
    // missing from the catalogue.
    void BuildAvailable(const QString &mainTable, bool withParents);
    bool Failed(const QString &loader, const QString &values);

    QPointer<QObject> m_fartherForm;
    bool m_isSubShow = false;
};
