#pragma once

// The record entry window's embedded record editor: the current record of a record window's function
// object, with the records of a chosen related table below it. The host calls its members directly;
// scripts and the prompt list reach them by name.

#include "records/editor/SheetRecordEditor.h"

class Frm_EditGrid : public SheetRecordEditor
{
    Q_OBJECT

public:
    explicit Frm_EditGrid(QWidget *parent = nullptr);
    ~Frm_EditGrid() override;

    // Lays out the function object's current record in the edit state and offers its related tables.
    // Every step runs even after a failed one; always true.
    Q_INVOKABLE bool SetFields(const QVariant &pTableConfig, qint32 pActionStor, QWidget *pFartherForm);
    bool SetFields(const std::shared_ptr<FunForm_cls> &pTableConfig, qint32 pActionStor, QWidget *pFartherForm);
    // Opens the event-command editor of the edited field.
    Q_INVOKABLE void ShowEventEdit();
    // The text of the field's value cell (scripts).
    Q_INVOKABLE QString GetFieldValue(const QString &fieldName);

    bool loadDataTable() override;
    void placeOperationBar() override;
    void fillBoundCells(const ado::RecordsetPtr &records) override;
    // Selects the related table the user chose last for this ledger (nothing when it is gone).
    void selectDefaultSubTable();

protected:
    void formActivate() override;
    void formResize() override;
    void formUnload() override;
    ado::RecordsetPtr openingRecord() const override;
    void subTableClicked() override;
    bool barCaptions() const override { return false; }
    qint32 addRightLevel() const override { return 4; }
    bool newRowValuesAlways() const override { return false; }
    void deleteRecord() override;
    ado::RecordsetPtr movedRecords() const override;
    bool moveRecord(qint32 code) override;

private:
    void offerRelatedTables();
    InputEventHost inputEventHost() override;
    QObject *promptListHost() override { return FartherForm.data(); }
    qint32 promptListTop() const override { return editCellTop; }
};
