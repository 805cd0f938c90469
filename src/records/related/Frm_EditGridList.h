#pragma once

// The list of the child (or parent) records of another window's current record: one ledger relation,
// shown as a page of its opener's tab control. The user reloads, edits in place, adds and deletes
// records, attaches files to binary fields and saves; the super user sets the values of new records.

#include "platform/xtp/ImageList.h"

#include <QList>
#include <QVariant>
#include <QWidget>

#include <memory>

class DB_TableData;
class DB_TbaleKey;
class DefuleValue_Cls;
class FunForm_cls;
class QvButton;
class SysButtons;

namespace spread {
class SheetView;
}

class Frm_EditGridList : public QWidget
{
    Q_OBJECT
public:
    explicit Frm_EditGridList(QWidget *parent = nullptr);
    ~Frm_EditGridList() override;

    // Sets the list up for the records whose filter field holds the key value (relation:
    // std::shared_ptr<DB_TbaleKey>; config: std::shared_ptr<FunForm_cls> or nothing). Always false.
    Q_INVOKABLE bool SetConfig(const QString &table, const QString &filterField, const QString &keyValue,
                               const QVariant &relation, bool readOnly, const QVariant &config);
    // A new key value, loaded at the next GetData; false without a filter.
    Q_INVOKABLE bool ReSetConfigKeyValue(const QString &keyValue);
    // Loads when nothing is shown yet or a new key value waits.
    Q_INVOKABLE void GetData();
    // Loads the records with every column, or with the select text.
    Q_INVOKABLE bool RefalseDB();
    Q_INVOKABLE bool RefalseDB1(const QString &select);
    // The values of new records: read for the opener's function and this table, then evaluated.
    Q_INVOKABLE void InitSubDefule();
    Q_INVOKABLE void GetDefuleValue();

    // Handlers, public so that the opener and tests can drive them.
    void QvBut_Option_Click(int index);
    void QvBut_lFile_Click();
    void QvBut_PFile_Click();
    void QvBut_CFile_Click();

    DB_TableData *dataTable() const { return m_data.get(); }
    DefuleValue_Cls *newRecordSettings() const { return m_settings.get(); }
    bool filesPending() const { return m_filesPending; }

    spread::SheetView *fpSpd_Grid = nullptr;
    QWidget *PicButtom = nullptr;
    QList<QvButton *> QvBut_Option; // element 0 the hidden template
    QWidget *Pic_OPt = nullptr;
    QvButton *QvBut_lFile = nullptr;
    QvButton *QvBut_PFile = nullptr;
    QvButton *QvBut_CFile = nullptr;
    xtp::ImageList Imglist;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool load(const QString &select);
    void buildBar();
    void layOutBar();
    void applyRights();
    void columnConfigured(int col, const QString &fieldName);
    void rowsLoaded();
    void gridMouseUp(Qt::MouseButton button);
    void refreshRecords();
    void saveRecords();
    void addRecord();
    void deleteRecord();
    void setAddValues();
    // Shows the record set again, marks kept, its active row on the current record.
    void redraw();
    // The grid's active row made the current record, when the set stands on a row.
    void currentFromActiveRow();

    std::unique_ptr<DB_TableData> m_data;
    std::shared_ptr<DB_TbaleKey> m_relation;
    std::shared_ptr<FunForm_cls> m_config;
    std::shared_ptr<DefuleValue_Cls> m_settings;
    std::unique_ptr<SysButtons> m_tree;
    bool m_readOnly = false;
    bool m_reloadPending = false;
    bool m_filesPending = false;
};
