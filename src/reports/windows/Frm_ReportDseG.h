#pragma once

// The report designer "设计报表": the tables and fields a report may use in a tree on the left, the
// template in the report designer on the right. A field dragged onto the template becomes a field
// of its records and a field box; a check mark adds or removes the records' field alone. One
// shared window: a caller either hands in its template (and stores it itself) or a key naming the
// template's file in the database's Reports folder.

#include "base/UnsavedChanges.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QVariant>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TField;
class TTables_cls;
class KeyedTree;
namespace report {
class Designer;
class Report;
} // namespace report
namespace xtp {
class CommandBars;
} // namespace xtp

class Frm_ReportDseG : public QDialog, public UnsavedWork
{
    Q_OBJECT
public:
    static constexpr int CmdSave = 3103;
    static constexpr int CmdPageSetup = 3104;
    static constexpr int CmdView = 3160;

    explicit Frm_ReportDseG(QWidget *parent = nullptr);
    ~Frm_ReportDseG() override;

    // tables: a std::shared_ptr<TTables_cls>; report: a report::Report * of the caller (or none).
    Q_INVOKABLE void InitReportDes(const QString &key, const QVariant &tables, const QVariant &report);
    void InitTables(const std::shared_ptr<TTables_cls> &tables);
    // Makes sure the template's records hold a field for the ledger field, or removes it.
    void AddRecordsetField(const TField &field, bool remove);
    // The drop of the selected tree node at a point of the designer, in twips.
    void DropField(const QPoint &twips);
    void ActionRun(int id);
    // Stores a template the window opened itself in its key's file.
    void SaveTemplate();

    // The template's file for a key: characters a file name cannot hold become "_".
    static QString TemplatePathFor(const QString &key);

    report::Report *Template() const { return m_report; }
    QTreeWidget *TreeV = nullptr;
    report::Designer *GRDesigner1 = nullptr;
    xtp::CommandBars *CommandBars1 = nullptr;

    // Placements not saved: SAVE stores a template opened by key; a caller's template goes back to
    // the caller as it is now. Dropping puts the template back as it was opened or last saved.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override;
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setTemplate(report::Report *report);
    void nodeChanged(QTreeWidgetItem *node, int column);
    std::shared_ptr<TField> fieldOfNode(QTreeWidgetItem *node) const;

    std::unique_ptr<KeyedTree> m_tree;
    std::shared_ptr<TTables_cls> m_tables;
    std::unique_ptr<report::Report> m_own; // a template opened by key
    QPointer<report::Report> m_report;
    QString m_key;
    QPointer<QWidget> m_toolBar; // the ActionField bar, along the top
    bool m_filling = false;
    QString m_savedText; // the template as opened or last saved
};
