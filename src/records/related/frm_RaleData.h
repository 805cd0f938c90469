#pragma once

// "关系数据": the records of one ledger in a modal window of their own, chosen by one field value (those
// that belong to a record window's current record through a ledger relation) or by a condition text.
// The user reloads, edits in place, adds, saves and deletes records, and closes the window.

#include "platform/xtp/ImageList.h"

#include <QDialog>
#include <QList>
#include <QVariant>

#include <memory>

class DB_TbaleKey;
class DefuleValue_Cls;
class FunForm_cls;
class QvButton;
class SysButtons;

namespace spread {
class SheetView;
}

class frm_RaleData : public QDialog
{
    Q_OBJECT
public:
    explicit frm_RaleData(QWidget *parent = nullptr);
    ~frm_RaleData() override;

    // The records under the condition; a parent function object (std::shared_ptr<FunForm_cls>) gives
    // the values of new records. Always false.
    Q_INVOKABLE bool SetConfigWhere(const QString &table, const QString &where, bool readOnly, const QVariant &parent);
    // The records whose field holds the key value (relation: std::shared_ptr<DB_TbaleKey>). Always false.
    Q_INVOKABLE bool SetConfig(const QString &table, const QString &field, const QString &keyValue,
                               const QVariant &relation, bool readOnly);
    // The values of new records: read for the parent's function and the two tables, then evaluated.
    Q_INVOKABLE void InitSubDefule(const QVariant &parent);
    Q_INVOKABLE void GetDefuleValue();
    // Loads the records when nothing is shown yet.
    Q_INVOKABLE void GetData();

    void QvBut_Option_Click(int index);

    FunForm_cls *config() const { return m_config.get(); }
    DefuleValue_Cls *newRecordSettings() const { return m_settings.get(); }

    spread::SheetView *fpSpd_Grid = nullptr;
    QWidget *PicButtom = nullptr;
    QList<QvButton *> QvBut_Option; // element 0 the hidden template
    xtp::ImageList Imglist;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUp(const QString &table, bool readOnly);
    bool load();
    void buildBar();
    void applyRights();
    void columnConfigured(int col, const QString &fieldName);
    void rowsLoaded();
    void saveRecords();
    void addRecord();
    void deleteRecord();

    std::shared_ptr<FunForm_cls> m_config;
    std::shared_ptr<FunForm_cls> m_parent;
    std::shared_ptr<DB_TbaleKey> m_relation;
    std::shared_ptr<DefuleValue_Cls> m_settings;
    std::unique_ptr<SysButtons> m_tree;
    QString m_field;
    QString m_keyValue;
    bool m_readOnly = false;
};
