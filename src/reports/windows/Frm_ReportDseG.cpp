/*
 * Fills a tree with tables and fields and edits one report template in a designer beside it.
 * InitReportDes fills the tree first and then binds either the caller's report or one the window
 * owns, loaded by key. Drops and check marks both resolve a tree node to a ledger field and pass
 * through AddRecordsetField, which keeps the template's records free of duplicates. Changes to the
 * template run between the designer's post and reload. The text remembered when a template is
 * bound or saved is the baseline for deciding whether work is unsaved.
 */
#include "reports/windows/Frm_ReportDseG.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "widgets/KeyedTree.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QTreeWidget>

namespace {

// The kit's field type for a ledger field type.
qint32 reportDesignFieldType(qint16 ledgerType)
{
    // The mapping is not reversible: 0 and -6 both give 3, and a type without a case of its own
    // gives 1.
    switch (ledgerType) {
    case 0:
    case -6:
        return 3;
    case -7:
        return 7;
    case -5:
        return 8;
    case -1:
        return 5;
    case -4:
        return 9;
    default:
        return 1;
    }
}

} // namespace

Frm_ReportDseG::Frm_ReportDseG(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ReportDseG"));
    setWindowTitle(QStringLiteral("设计报表"));
    // No minimise button, and no entry of its own in the task bar (a dialog of the main window).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(tw(12000), tw(8000));

    TreeV = new QTreeWidget(this);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    TreeV->setDragEnabled(true);
    TreeV->setDragDropMode(QAbstractItemView::DragOnly);
    m_tree = std::make_unique<KeyedTree>(TreeV);

    GRDesigner1 = new report::Designer(this);
    GRDesigner1->setObjectName(QStringLiteral("GRDesigner1"));
    GRDesigner1->setViewMode(false);
    GRDesigner1->setOption(report::Designer::kDataSourceEditor, false);

    CommandBars1 = new xtp::CommandBars(static_cast<QWidget *>(this));
    xtp::CommandBar *bar = CommandBars1->AddToolBar(QStringLiteral("ActionField"));
    bar->Add(xtp::ControlButton, CmdSave, QStringLiteral("SAVE"));
    bar->Add(xtp::ControlButton, CmdPageSetup, QStringLiteral("页面设置"));
    bar->Add(xtp::ControlButton, CmdView, QStringLiteral("View"));
    m_toolBar = bar->widget();
    // The tool bar stays along the top; the tree and the designer are placed below it.
    if (auto *column = qobject_cast<QBoxLayout *>(layout()))
        column->addStretch();
    connect(CommandBars1, &xtp::CommandBars::Execute, this, [this](int id) { ActionRun(id); });

    connect(TreeV, &QTreeWidget::itemChanged, this, &Frm_ReportDseG::nodeChanged);
    connect(GRDesigner1, &report::Designer::dragOver, this, [this](QObject *source, QPoint) {
        // The drag may name the tree or its viewport as its source, so both are accepted; drags
        // from elsewhere are ignored.
        if (source == TreeV || source == TreeV->viewport())
            GRDesigner1->takeFocus();
    });
    connect(GRDesigner1, &report::Designer::dragDrop, this, [this](QObject *source, QPoint twips) {
        if (source == TreeV || source == TreeV->viewport())
            DropField(twips);
    });
}

// Defined here, where KeyedTree and report::Report are complete types; the header only declares
// them, and the unique_ptr members need the full types to delete them.
Frm_ReportDseG::~Frm_ReportDseG() = default;

QString Frm_ReportDseG::TemplatePathFor(const QString &key)
{
    // Each forbidden or control character is replaced one for one, so "a/b:c" becomes "a_b_c" and
    // the length stays the same.
    QString safe = key;
    for (QChar &c : safe) {
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    // These two names pass the loop unchanged but mean directories to the file system, so the
    // whole name is replaced.
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("_");
    return PublicFunction_Bas::NativePath(PublicFunction_Bas::GetReportFilePath(safe));
}

void Frm_ReportDseG::setTemplate(report::Report *report)
{
    m_report = report;
    GRDesigner1->setReport(report);
    // The baseline is taken after the caller has loaded the report or inserted the standard parts,
    // so those parts alone do not count as unsaved work.
    m_savedText = report ? report->toText() : QString();
}

bool Frm_ReportDseG::hasUnsavedWork()
{
    if (!m_report)
        return false;
    // Posting comes before the text is taken, so that the comparison covers what is still being
    // edited in the designer.
    GRDesigner1->post();
    return m_report->toText() != m_savedText;
}

bool Frm_ReportDseG::saveUnsavedWork()
{
    SaveTemplate();
    // SaveTemplate returns no result; a failed save leaves the baseline as it was, and the
    // comparison then reports the work as still unsaved.
    return !hasUnsavedWork();
}

void Frm_ReportDseG::dropUnsavedWork()
{
    if (!m_report)
        return;
    m_report->loadFromText(m_savedText);
    GRDesigner1->reload();
}

void Frm_ReportDseG::done(int result)
{
    // A hidden window closes without settling its changes. While it is visible, a false answer
    // from settle keeps the dialog open, because QDialog::done is not reached.
    if (isVisible() && !UnsavedChanges::settle(*this))
        return;
    QDialog::done(result);
}

void Frm_ReportDseG::InitReportDes(const QString &key, const QVariant &tables, const QVariant &report)
{
    try {
        InitTables(tables.value<std::shared_ptr<TTables_cls>>());
        // A variant that holds no report pointer yields null here, which leads on to opening by
        // key.
        auto *given = report.value<report::Report *>();
        if (given) {
            m_key = key;
            if (!given->hasDetailGrid())
                given->insertStandardParts();
            m_own.reset();
            setTemplate(given);
            return;
        }
        // With neither a report nor a key only the tree has changed; the template bound before
        // stays.
        if (key.isEmpty())
            return;
        m_key = key;
        auto own = std::make_unique<report::Report>();
        const QString path = TemplatePathFor(key);
        if (QFileInfo::exists(path))
            own->loadFromFile(path);
        else
            own->insertStandardParts();
        // The designer lets go of the former report before the move assignment below destroys it.
        setTemplate(nullptr);
        m_own = std::move(own);
        setTemplate(m_own.get());
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Report Dsg]"), 1);
    }
}

void Frm_ReportDseG::InitTables(const std::shared_ptr<TTables_cls> &tables)
{
    // Setting flags and check states emits itemChanged. Without this guard, nodeChanged would take
    // each new unchecked node as a cleared mark and remove that field from the template still
    // bound.
    m_filling = true;
    m_tree->Clear();
    m_tables = tables;
    if (tables) {
        for (const std::shared_ptr<TTable_Cls> &table : *tables) {
            QTreeWidgetItem *top = m_tree->AddTop(table->TableName_str, table->TableCaption(), QStringLiteral("2"));
            if (!top)
                continue;
            top->setFlags(top->flags() | Qt::ItemIsUserCheckable);
            top->setCheckState(0, Qt::Unchecked);
            for (const std::shared_ptr<TField> &field : table->Fields_()) {
                // The key has the form "Orders.Amount", which fieldOfNode hands to GetFieldByName;
                // the visible text has the form "View name[Amount]".
                QTreeWidgetItem *node =
                    m_tree->Add(top, KeyedTree::Place::LastChild, table->TableName_str + QLatin1Char('.') + field->Name_Str(),
                                field->cViewName_str() + QLatin1Char('[') + field->Name_Str() + QLatin1Char(']'),
                                QStringLiteral("3"));
                if (!node)
                    continue;
                node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
                node->setCheckState(0, Qt::Unchecked);
            }
            top->setExpanded(true);
        }
    }
    m_filling = false;
}

std::shared_ptr<TField> Frm_ReportDseG::fieldOfNode(QTreeWidgetItem *node) const
{
    // Table nodes stand for no field.
    if (!node || !node->parent() || !m_tables)
        return nullptr;
    return m_tables->GetFieldByName(node->data(0, KeyedTree::KeyRole).toString());
}

void Frm_ReportDseG::AddRecordsetField(const TField &field, bool remove)
{
    if (!m_report)
        return;
    report::ReportRecordset &records = m_report->detail();
    // Record fields count from 1. The match ignores case, and the loop ends at the first hit, so
    // removing an entry does not disturb the iteration.
    for (qint32 i = 1; i <= records.FieldCount(); ++i) {
        if (report::ReportRecordset::columnNameOf(records.Field(i)).compare(field.Name_Str(), Qt::CaseInsensitive) != 0)
            continue;
        if (remove) {
            GRDesigner1->post();
            records.RemoveField(i);
            GRDesigner1->reload();
        }
        return;
    }
    // Clearing a mark never adds a field.
    if (remove)
        return;
    GRDesigner1->post();
    report::ReportField &added = records.AddField(field.cViewName_str(), reportDesignFieldType(field.Type_int()));
    added.setDBFieldName(field.Name_Str());
    GRDesigner1->reload();
}

void Frm_ReportDseG::DropField(const QPoint &twips)
{
    try {
        if (!m_report)
            return;
        GRDesigner1->post();
        const std::shared_ptr<TField> field = fieldOfNode(TreeV->currentItem());
        if (!field)
            return;
        // The record field is ensured before its box is placed. Dropping the same field twice adds
        // a second box but no second record field.
        AddRecordsetField(*field, false);
        // The offsets are taken off first, then twips become centimetres at 567 each: a drop at
        // (1684, 1387) gives (1134 / 567, 567 / 567), that is 2.0 and 1.0.
        m_report->addFieldBox(field->Name_Str(), field->cViewName_str(), (twips.x() - 550) / 567.0,
                              (twips.y() - 820) / 567.0, true);
        GRDesigner1->reload();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Report Dsg]"), 1);
    }
}

void Frm_ReportDseG::nodeChanged(QTreeWidgetItem *node, int column)
{
    if (m_filling || column != 0)
        return;
    try {
        const std::shared_ptr<TField> field = fieldOfNode(node);
        if (!field)
            return;
        const std::unique_ptr<TField> copy = field->Clone();
        // Anything but a full check counts as removal. Repeated signals with the same state are
        // harmless, since adding a present field or removing an absent one does nothing.
        AddRecordsetField(*copy, node->checkState(0) != Qt::Checked);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Report Dsg]"), 1);
    }
}

void Frm_ReportDseG::ActionRun(int id)
{
    try {
        switch (id) {
        case CmdSave:
            SaveTemplate();
            break;
        case CmdPageSetup:
            GRDesigner1->runCommand(report::Designer::kPageSetupCommand);
            break;
        case CmdView:
            GRDesigner1->setViewMode(!GRDesigner1->viewMode());
            break;
        default:
            break;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Report Dsg]"), 1);
    }
}

void Frm_ReportDseG::SaveTemplate()
{
    if (!m_report)
        return;
    GRDesigner1->post();
    // A caller's template goes back with the caller, which stores it.
    if (!m_own || m_report != m_own.get()) {
        m_savedText = m_report->toText();
        return;
    }
    const QString path = TemplatePathFor(m_key);
    // Saving is tried first, and the folder is created only after a failure, followed by one more
    // try.
    if (m_own->saveToFile(path)) {
        m_savedText = m_own->toText();
        return;
    }
    try {
        PublicFunction_Bas::CreateFolder(QFileInfo(path).absolutePath());
    } catch (const TrappedError &) {
        // A folder already there is fine; the second save tells.
    }
    // The baseline moves only on success, so after a second failure the changes still count as
    // unsaved.
    if (m_own->saveToFile(path))
        m_savedText = m_own->toText();
    else
        PublicFunction_Bas::LogError(TrappedError::runtime(75, QStringLiteral("文件保存失败。")),
                                     QStringLiteral("[ Report Save]"), 1);
}

void Frm_ReportDseG::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = twipsOf(width());
    const int h = twipsOf(height());
    if (m_toolBar)
        m_toolBar->setGeometry(0, 0, width(), tw(450));
    // Sizes are worked out in twips: at 12000 by 8000 the tree is 2450 wide, the designer 9420,
    // and both are 6800 high. qMax stops a small window from giving negative sizes.
    TreeV->setGeometry(tw(10), tw(500), tw(2450), tw(qMax(0, h - 1200)));
    GRDesigner1->setGeometry(tw(2500), tw(500), tw(qMax(0, w - 2580)),
                             tw(qMax(0, h - 1200)));
}
