/*
 * Shows one record of a function object on a sheet for editing, with the rows of a chosen related
 * table on a second sheet below it. SetFields lays out and binds the main cells, offers the
 * relations and fits the window to the result; choosing a relation runs subTableClicked, which
 * turns the main record's link value into a condition and has loadDataTable read the rows. The
 * main record and the moves go through m_funConfig, the related rows and their deletion through
 * m_dataTable. SetFields therefore has to come first, and formUnload lets both objects go.
 */
#include "records/editor/Frm_EditGrid.h"

#include "base/MessageHandler.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TField.h"
#include "records/RelationCopy.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "records/grid/GridControls.h"
#include "script/Command_Cls.h"
#include "widgets/SharedPictures.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QFrame>

#include <exception>

using GridControls::tolerant;

namespace {

SheetRecordEditor::Design embeddedDesign()
{
    // Positions and sizes are in twips. The related sheet and the operation bar are placed from
    // the corner of the frame, not of the window, because relatedArea makes the frame their
    // parent.
    SheetRecordEditor::Design d;
    d.window = {0, 0, 11040, 7710};
    d.sheet = {0, 0, 8775, 4155};
    d.frame = {0, 4320, 9855, 3255};
    d.subSheet = {60, 420, 8175, 2715};
    d.operationBar = {4080, 2280, 4815, 330};
    d.optionButton = {0, 0, 300, 300};
    d.scrollBar = {4920, 3840, 4815, 330};
    d.scrollButton = {0, 0, 300, 300};
    d.fileOptions = {5700, 2700, 2655, 320};
    d.subFileOptions = {3900, 1380, 735, 735};
    d.promptButton = {2640, 1680, 255, 255};
    d.relatedArea = true;
    return d;
}

// The ledger of that name in the user-table catalogue; an error when it is not there.
std::shared_ptr<TTable_Cls> catalogueTable(const QString &name)
{
    // A missing database object, a missing catalogue and a null entry all end in the same error,
    // so callers can use the result unchecked.
    const std::shared_ptr<TTable_Cls> table = gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(name) : nullptr;
    if (!table)
        throw TrappedError::objectNotSet();
    return table;
}

} // namespace

Frm_EditGrid::Frm_EditGrid(QWidget *parent) : SheetRecordEditor(embeddedDesign(), parent)
{
    setObjectName(QStringLiteral("Frm_EditGrid"));
    setWindowTitle(QStringLiteral("Form1"));
    // Borderless; as a window of its own it has no task-bar entry.
    setWindowFlags(parent ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint);
    // Needed for the grey below to be painted: a child widget without it lets its parent's
    // background show through.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(palette);
    // The button exists only because the design asks for a related area.
    connect(QvButShowHide, &QvButton::Click, this, &Frm_EditGrid::QvButShowHide_Click);
}

Frm_EditGrid::~Frm_EditGrid()
{
    // Done here and not left to the base destructor, from which the virtual formUnload would no
    // longer reach this class's version. After an accepted close this does nothing.
    unloadOnce();
}

// --- opening ----------------------------------------------------------------------------------------------

bool Frm_EditGrid::SetFields(const QVariant &pTableConfig, qint32 pActionStor, QWidget *pFartherForm)
{
    // A variant that holds something else gives a null pointer, which the other overload takes as
    // a failed layout step.
    return SetFields(pTableConfig.value<std::shared_ptr<FunForm_cls>>(), pActionStor, pFartherForm);
}

// Each step has its own tolerant block, so a failure ends that step alone. The order matters: the
// layout writes the tags that the binding looks for, and the window can be sized only after the
// sheet is measured and the frame moved below it.
bool Frm_EditGrid::SetFields(const std::shared_ptr<FunForm_cls> &pTableConfig, qint32 pActionStor,
                             QWidget *pFartherForm)
{
    m_subAreaShown = false;
    FartherForm = pFartherForm;
    // Start of the layout only; collectBoundCells sets both values to 2 afterwards.
    m_layoutStartRow = 2;
    m_layoutStartCol = 1;
    EditFiedName.clear();
    m_editState = pActionStor;
    m_funConfig = pTableConfig;
    tolerant([&] {
        if (!pTableConfig || !pTableConfig->SelTable)
            throw TrappedError::objectNotSet();
        m_shownTable = pTableConfig->SelTable;
        layoutFields(pTableConfig->MainTable());
    });
    // State 5 binds the cells but leaves them empty; other states also write the current record's
    // values into them.
    tolerant([&] { collectBoundCells(m_editState != 5); });
    // In states 5 and 19 m_subAreaShown stays false, so the window ends with the main sheet.
    if (m_editState != 5 && m_editState != 19)
        tolerant([&] { offerRelatedTables(); });
    tolerant([&] {
        measureSheet();
        Fr2->move(Fr2->x(), fpSpd_Edit->height());
    });
    tolerant([&] {
        const int height = m_subAreaShown ? Fr2->y() + Fr2->height() : fpSpd_Edit->y() + fpSpd_Edit->height();
        resize(width(), height);
    });
    tolerant([&] { BuildScrollBar(); });
    tolerant([&] { findInputEventCommands(); });
    return true;
}

ado::RecordsetPtr Frm_EditGrid::openingRecord() const
{
    return m_funConfig ? m_funConfig->DataSet : nullptr;
}

void Frm_EditGrid::offerRelatedTables()
{
    const std::shared_ptr<DB_TbaleKeys> relations = m_funConfig ? m_funConfig->Rales() : nullptr;
    if (!relations || relations->Count() == 0) {
        Fr2->hide();
        return;
    }
    // While this is set, subTableClicked returns at once, so filling the list cannot start a read.
    m_fillingSubTables = true;
    // A ledger missing from the catalogue ends the filling; entries added before it stay.
    tolerant([&] {
        for (const std::shared_ptr<DB_TbaleKey> &relation : *relations) {
            // With tType 2 the edited ledger holds the foreign key, so the other table is the
            // primary one. The entry shows that table's caption and carries the relation's name,
            // by which subTableClicked finds it again.
            const QString other = relation->tType == 2 ? relation->PkTable : relation->FkTable;
            ComSubTable->addItem(QIcon(gPicView()), catalogueTable(other)->TableCaption(), relation->Name);
        }
    });
    // Nothing is chosen until the user's last choice is found.
    ComSubTable->setCurrentIndex(-1);
    m_fillingSubTables = false;
    Fr2->show();
    // Choosing the entry in code does not emit activated, so no rows are read yet; formActivate
    // does that.
    selectDefaultSubTable();
    m_subAreaShown = true;
}

// --- related tables ---------------------------------------------------------------------------------------

void Frm_EditGrid::selectDefaultSubTable()
{
    // The match is by the caption shown, which is also what formUnload stores. If two relations
    // lead to tables of the same caption, the first one is chosen.
    tolerant([&] {
        const QString chosen = catalogueTable(m_funConfig->MainTable())->RaleTableDefule();
        ComSubTable->setCurrentIndex(-1);
        for (int i = 0; i < ComSubTable->count(); ++i) {
            if (ComSubTable->itemText(i) == chosen) {
                ComSubTable->setCurrentIndex(i);
                return;
            }
        }
    });
}

// Errors from the catalogue leave this method; the combo box handler logs them and formActivate
// tolerates them.
void Frm_EditGrid::subTableClicked()
{
    if (m_fillingSubTables || ComSubTable->currentIndex() < 0 || !m_funConfig)
        return;
    const std::shared_ptr<DB_TbaleKey> relation = m_funConfig->Rales()->Item(ComSubTable->currentData().toString());
    // Made at the first choice and used again for later ones, which is why the old conditions are
    // cleared below.
    if (!m_dataTable)
        m_dataTable = std::make_unique<DB_TableData>();
    RelationCopy::Copy(*relation, m_dataTable->UseRela);
    m_dataTable->RuleFields()->Fields_().Clear();

    // Finds the two ends of the link. If PkTable is Orders and FkTable is Lines, editing an order
    // reads Lines where Fkfield equals the order's PKfield; with tType 2 a line is being edited
    // and the roles change over.
    const bool mainIsParent = relation->tType != 2;
    const QString other = mainIsParent ? relation->FkTable : relation->PkTable;
    const QString otherField = mainIsParent ? relation->Fkfield : relation->PKfield;
    const QString ownField = mainIsParent ? relation->PKfield : relation->Fkfield;
    const std::shared_ptr<TTable_Cls> otherTable = catalogueTable(other);
    // A clone, because it is given a value below and the catalogue's own field is shared with the
    // rest of the program.
    std::shared_ptr<TField> condition(otherTable->Fields_().Item(otherField)->Clone());

    // The link value reaches the statement only as a literal of the condition field's type.
    const QString link = resolveValueSource(ownField);
    condition->Value().setFieldValue_str(link);
    m_dataTable->RuleFields()->Fields_().AddField(condition);
    m_dataTable->setCoption(otherTable->TableCaption());
    m_dataTable->setMainTable(other);

    // Without a link value, as in a record whose key is still blank, there is nothing to look up:
    // no read is made and the tip names the field to fill.
    if (!link.isEmpty())
        loadDataTable();
    else
        MessageHandler::current().showTip(QStringLiteral("请确认有效的[") + condition->cViewName_str() +
                                              QStringLiteral("]值"),
                                          2, QString());
}

bool Frm_EditGrid::loadDataTable()
{
    // A read that gives no rows object and one that raises an error both come back as false; the
    // record bar is refreshed only after new rows are bound.
    try {
        if (!bindSubRows(false))
            return false;
        refreshRecordBar();
        return true;
    } catch (const TrappedError &) {
        return false;
    }
}

void Frm_EditGrid::fillBoundCells(const ado::RecordsetPtr &records)
{
    if (!onRow(records))
        return;
    SheetRecordEditor::fillBoundCells(records);
    // The related records follow the new main record.
    if (fpSprSubEdit->dataSource())
        subTableClicked();
}

// --- window events ----------------------------------------------------------------------------------------

void Frm_EditGrid::formActivate()
{
    // The first read happens here, not in SetFields. The load count also rises for a failed read,
    // so that read is not repeated at each activation; an empty link value never reaches the
    // count, so the next activation tries again.
    tolerant([&] {
        if (m_subAreaShown && m_subLoadCount == 0 && !fpSprSubEdit->dataSource())
            subTableClicked();
    });
    tolerant([&] { fpSpd_Edit->setFocus(); });
}

// Sizes pass downwards: the window's width to the main sheet, from there to the frame, then to the
// related sheet and its bar. The resize of the window itself does not come back here, because
// resizeEvent ignores nested calls.
void Frm_EditGrid::formResize()
{
    tolerant([&] { fpSpd_Edit->resize(width(), fpSpd_Edit->height()); });
    tolerant([&] { Fr2->setGeometry(Fr2->x(), fpSpd_Edit->height(), fpSpd_Edit->width(), Fr2->height()); });
    // The related sheet, while it is shown, takes its height and the frame's; hidden by its button, the
    // frame keeps the height the button gave it (the button's row), so that the window shrinks.
    tolerant([&] {
        if (!m_subAreaShown || fpSprSubEdit->isHidden())
            return;
        // The related sheet gets a fixed 2000 twips, whatever the design gave it. With its top at
        // 420 the frame becomes about 420 + 2000 + 100 = 2520 twips high.
        fpSprSubEdit->resize(fpSprSubEdit->width(), tw(2000));
        Fr2->resize(Fr2->width(), fpSprSubEdit->y() + tw(2000) + tw(100));
        fpSprSubEdit->resize(Fr2->width() - tw(200), fpSprSubEdit->height());
        placeOperationBar();
    });
    // The window ends with the frame as it is now: no higher than what it shows.
    tolerant([&] {
        if (!Fr2->isHidden())
            resize(width(), Fr2->y() + Fr2->height());
    });
    // Comes last, so that the host hears the final height, in twips.
    tolerant([&] {
        if (FartherForm)
            CallByName(FartherForm, "SetHeight", {twipsOf(height())});
    });
}

void Frm_EditGrid::placeOperationBar()
{
    // The bar is a sibling lying over the sheet, so it must be raised to be seen. It ends at the
    // sheet's right edge and starts 300 twips above its bottom; at its design height of 330 it
    // reaches 30 twips below the sheet.
    PicButtom->raise();
    PicButtom->move(fpSprSubEdit->x() + fpSprSubEdit->width() - PicButtom->width(),
                    fpSprSubEdit->y() + fpSprSubEdit->height() - tw(300));
}

void Frm_EditGrid::formUnload()
{
    const bool loaded = fpSprSubEdit->dataSource() != nullptr;
    SheetRecordEditor::formUnload();
    if (loaded) {
        // Remembered only if related rows were bound, so a preselected entry that was never loaded
        // is not written back.
        tolerant([&] {
            const QString chosen = ComSubTable->currentIndex() >= 0 ? ComSubTable->currentText() : QString();
            if (!chosen.isEmpty() && m_funConfig)
                catalogueTable(m_funConfig->MainTable())->setRaleTableDefule(chosen);
        });
    }
    // Released last: the base call stores column widths through m_dataTable, and the remembered
    // choice needs the main table's name from m_funConfig.
    m_funConfig.reset();
    m_dataTable.reset();
}

// --- input-event commands ------------------------------------------------------------------------------------

SheetRecordEditor::InputEventHost Frm_EditGrid::inputEventHost()
{
    if (!m_funConfig)
        throw TrappedError::objectNotSet();
    // The first two members differ only by the added letter: a KeyStr of F12 gives F12I and F12.
    return {m_funConfig->KeyStr + QLatin1Char('I'), m_funConfig->KeyStr, m_funConfig->DataSet, m_funConfig->Caption(),
            m_funConfig->SelTable};
}

// --- the button editor, field values, deleting and moving -------------------------------------------------

void Frm_EditGrid::ShowEventEdit()
{
    if (!m_inputEventCommands)
        throw TrappedError::objectNotSet();
    if (!m_runVars)
        rebuildRunVars();
    QWidget *editor = WindowRegistry::Create(QStringLiteral("Frm_OrderEdit"), this);
    if (!editor)
        return;
    // Owns the editor from here on, so an error in the two calls below still deletes it;
    // execModalOnce then takes it over.
    std::unique_ptr<QWidget> owned(editor);
    // As a child of this window the editor would be drawn inside it; the flag makes it a separate
    // window that keeps its parent.
    editor->setWindowFlag(Qt::Window, true);
    CallByName(editor, "InitValue", {QVariant::fromValue(m_runVars), QVariant()});
    CallByName(editor, "InitPos", {m_inputEventCommands->FrmKEY, false});
    execModalOnce(std::move(owned));
}

// --- values for scripts ---------------------------------------------------------------------------------------

QString Frm_EditGrid::GetFieldValue(const QString &fieldName)
{
    // Errors become an empty string, so a script cannot tell a failed read from an empty field.
    // Text from the sheet is trimmed, the stored value is not.
    try {
        // What the user sees on the sheet, saved or not; else the stored value of the current record.
        for (const BoundCell &cell : boundCells())
            if (cell.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                return readCellText(cell.row, cell.col);
        const ado::RecordsetPtr records = m_funConfig ? m_funConfig->DataSet : nullptr;
        return onRow(records) ? fieldText(records, fieldName) : QString();
    } catch (const TrappedError &) {
        return QString();
    } catch (const std::exception &) {
        return QString();
    }
}

// --- the record bar and the moves ---------------------------------------------------------------------------

void Frm_EditGrid::deleteRecord()
{
    // No confirmation: the deletion reaches the database with the next save.
    if (!m_dataTable || !m_dataTable->DelCurr()) {
        // A missing data set and a failed deletion give the same tip, and the sheet is not
        // redrawn.
        MessageHandler::current().showTip(QStringLiteral("删除失败！"), 2, QString());
        return;
    }
    redrawSubSheet();
}

ado::RecordsetPtr Frm_EditGrid::movedRecords() const
{
    // The moves walk the main record's set, not the related rows.
    return m_funConfig ? m_funConfig->DataSet : nullptr;
}

bool Frm_EditGrid::moveRecord(qint32 code)
{
    // Needs the function object from SetFields. 101 to 103 are first, previous and next; every
    // other code goes to the last row, so callers must pass move codes only.
    switch (code) {
    case 101:
        return m_funConfig->FirstRow();
    case 102:
        return m_funConfig->PrvRow();
    case 103:
        return m_funConfig->NextRow();
    default:
        return m_funConfig->LastRow();
    }
}
