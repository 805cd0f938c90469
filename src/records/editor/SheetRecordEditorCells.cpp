// The events of the record sheet: the prompt button and the refused edit after Down, formula fields
// computed when their cell is entered, the change mark, the keys, the file panel over a binary
// field's cell and the check notes as tips.

#include "records/editor/SheetRecordEditor.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/BlobStore.h"
#include "ledger/FieldInput.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "script/Operation_Cls.h"
#include "widgets/SharedPictures.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>

#include <exception>

namespace {

// The result of a formula that cannot be computed; the cell keeps its value.
const QString kErrTag = QStringLiteral("[ErrTag]");

// The tip of a check note: Arial 9, plain, dark blue on the tool-tip background.
constexpr qint64 kTipTextColor = 0x800000;

QString noteTip(const QString &note)
{
    return QStringLiteral("<span style=\"font-family:'Arial'; font-size:9pt; font-weight:normal; font-style:normal; "
                          "color:%1\">%2</span>")
        .arg(vb::colorFromVb(kTipTextColor).name(), note.toHtmlEscaped().replace(QLatin1Char('\n'), "<br>"));
}

// One step of a formula, chosen by the value so far; false when the step fails.
bool formulaStep(QString &value, const QString &op, const QString &operand)
{
    const Operation_Cls &operation = Operation_Cls::instance();
    try {
        if (vb::IsNumeric(value)) {
            value = operation.AnumberRun(value, op, operand);
            return !value.isEmpty(); // a number step answers empty text only when it fails
        }
        if (vb::IsDate(value)) {
            value = operation.AdateRun(value, op, operand);
            return !value.isEmpty();
        }
        value = operation.ATxtRun(value, op, operand);
        return true;
    } catch (const TrappedError &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

// The edited cell stays visibly selected while the prompt list has the focus.
void keepSelectionShown(QWidget *sheet)
{
    QPalette palette = sheet->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    sheet->setPalette(palette);
}

} // namespace

void SheetRecordEditor::connectCellEvents()
{
    spread::SheetView *sheet = fpSpd_Edit;
    connect(sheet, &spread::SheetView::beforeEditMode, this, &SheetRecordEditor::beforeCellEdit);
    connect(sheet, &spread::SheetView::editModeChanged, this,
            [this](int col, int row, bool entered, bool) { cellEditModeChanged(col, row, entered); });
    connect(sheet, &spread::SheetView::cellChanged, this, &SheetRecordEditor::cellContentChanged);
    connect(sheet, &spread::SheetView::cellClicked, this, [this](int col, int row) { sheetClicked(col, row); });
    connect(sheet, &spread::SheetView::keyDown, this,
            [this](int key, Qt::KeyboardModifiers, bool *swallow) { sheetKeyDown(key, swallow); });
    connect(sheet, &spread::SheetView::keyUp, this, &SheetRecordEditor::sheetKeyUp);
    connect(sheet, &spread::SheetView::mouseMoved, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint &pos) { sheetMouseMoved(pos); });
    connect(sheet, &spread::SheetView::textTipFetch, this, &SheetRecordEditor::cellTextTip);
    // The cell editors open on the sheet's viewport: each is watched from its start, before it takes a key.
    sheet->installEventFilter(this);
    sheet->viewport()->installEventFilter(this);
}

bool SheetRecordEditor::filterSheetKeys(QObject *watched, QEvent *event)
{
    if (watched == fpSpd_Edit->viewport()) {
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
        return false;
    }
    const bool cellEditor = watched->parent() == fpSpd_Edit->viewport() && watched->isWidgetType();
    if (watched != fpSpd_Edit && !cellEditor)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (isAltA(key->key(), key->modifiers())) {
        // Alt+A belongs to the sheet, not to the host's button of that access key: the key-up event
        // only moves the focus there. Nor is it a letter typed into the cell.
        if (type == QEvent::KeyRelease) {
            if (!cellEditor)
                return false; // the sheet's own key-up event follows
            sheetKeyUp(key->key(), key->modifiers());
        }
        key->accept();
        return true;
    }
    if (!cellEditor || key->key() != Qt::Key_Down || type == QEvent::ShortcutOverride)
        return false;
    // An editor keeps Down, or its release, from the sheet (a multi-line one moves its caret): the key
    // events get it first.
    if (type == QEvent::KeyPress) {
        bool swallow = false;
        sheetKeyDown(key->key(), &swallow);
        return swallow;
    }
    sheetKeyUp(key->key(), key->modifiers());
    return true;
}

// --- editing a cell -----------------------------------------------------------------------------------------

void SheetRecordEditor::beforeCellEdit(qint32 col, qint32 row, bool *cancel)
{
    if (ShowEditIng) {
        // The Down key asked for the prompt list: the cell it leaves is not edited this once.
        ShowEditIng = false;
        *cancel = true;
        return;
    }
    ImgInfo->hide();
    EditFiedName.clear();
    const QString tag = fpSpd_Edit->sheet()->tag(col, row);
    if (!tag.isEmpty())
        EditFiedName = tag;
    const QRect rect = fpSpd_Edit->cellRect(col, row);
    if (rect.isEmpty())
        return;
    editCellLeft = twipsOf(rect.left());
    editCellTop = twipsOf(rect.top());
    editCellWidth = twipsOf(rect.width());
    editCellHeight = twipsOf(rect.height());
    if (!EditFiedName.isEmpty())
        showPromptButton();
}

void SheetRecordEditor::cellEditModeChanged(qint32 col, qint32 row, bool entering)
{
    try {
        if (!catalogueField(EditFiedName))
            return;
        if (listOpenedByButton) {
            // The list opened by the prompt button moves the focus; that edit is not a new entry.
            listOpenedByButton = false;
            return;
        }
        if (!entering)
            return;
        const QString tag = fpSpd_Edit->sheet()->tag(col, row);
        if (tag.isEmpty())
            return;
        EditFiedName = tag;
        // The owning ledger's settings decide whether the field is computed.
        const std::shared_ptr<TField> field = catalogueField(EditFiedName);
        if (!field || !field->FieldInputt().CanAccount())
            return;
        const QString value = evaluateFieldFormula(field->FieldInputt().Accountstr());
        if (value == kErrTag || value == fpSpd_Edit->sheet()->text(col, row))
            return;
        writeCellText(row, col, value);
        markCellChangedAt(row, col);
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

bool SheetRecordEditor::resolveFormulaOperand(QString &operand)
{
    if (!operand.startsWith(QLatin1Char('[')))
        return true;
    const qsizetype close = operand.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    const bool whole = operand.endsWith(QLatin1Char(']'));
    QString name = whole ? operand : operand.left(close);
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (!m_shownTable || !m_shownTable->HasFields(name))
        return false;
    // Text after the name's "]" follows the field's value.
    operand = resolveValueSource(name) + (whole ? QString() : operand.mid(close + 1));
    return true;
}

QString SheetRecordEditor::evaluateFieldFormula(const QString &formula)
{
    // A formula that has nothing to compute or fails in a step gives no value: the cell keeps its own
    // rather than being emptied.
    QStringList items = PublicFunction_Bas::SplitByOperators(formula);
    if (items.size() < 2)
        return kErrTag;
    for (QString &item : items) {
        item = item.trimmed();
        if (!resolveFormulaOperand(item))
            return kErrTag;
    }
    // Strictly left to right, each step of the kind the value so far calls for.
    QString value = items.first();
    for (qsizetype k = 1; k + 1 < items.size(); k += 2)
        if (!formulaStep(value, items.at(k).trimmed(), items.at(k + 1).trimmed()))
            return kErrTag;
    return value;
}

QString SheetRecordEditor::boundFieldAt(qint32 row, qint32 col) const
{
    for (const BoundCell &cell : m_boundCells)
        if (cell.row == row && cell.col == col)
            return cell.fieldName;
    return QString();
}

void SheetRecordEditor::cellContentChanged(qint32 col, qint32 row)
{
    markCellChangedAt(row, col);
}

void SheetRecordEditor::sheetClicked(qint32 col, qint32 row)
{
    Pic_OPt->hide();
    // A caption takes no input: the click means its field, the value cell to its right, which
    // would otherwise leave the keys going to the cell that was active before.
    for (const BoundCell &cell : std::as_const(m_boundCells)) {
        if (cell.row == row && cell.col == col + 1) {
            fpSpd_Edit->setActiveCell(cell.col, cell.row);
            return;
        }
    }
}

void SheetRecordEditor::commitOpenEdit()
{
    if (!fpSpd_Edit->isEditing())
        return;
    // Closing the editor writes its text into the cell (marked as the user's change); the cell stays
    // in edit mode, as the sheet always keeps it.
    fpSpd_Edit->setEditMode(false);
    fpSpd_Edit->setEditMode(true);
}

// --- keys -----------------------------------------------------------------------------------------------------

void SheetRecordEditor::sheetKeyDown(int key, bool *swallow)
{
    if (key != Qt::Key_Down)
        return;
    *swallow = true;
    ShowEditIng = true;
}

bool SheetRecordEditor::isAltA(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers shift = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return key == Qt::Key_A && shift == Qt::AltModifier;
}

void SheetRecordEditor::sheetKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    try {
        if (isAltA(key, modifiers) && FartherForm) {
            // The host's update button carries Alt+A; it takes the focus and is not pressed.
            QWidget *update = FartherForm->findChild<QWidget *>(QStringLiteral("QvBut_Update"));
            if (!update)
                throw TrappedError::runtime(438, QStringLiteral("Object doesn't support this property or method"));
            // A disabled or hidden button (a record the user may only look at) keeps no focus: the key
            // leaves the focus where it is, and is no error to tell him.
            if (update->isEnabled() && update->isVisibleTo(FartherForm))
                update->setFocus();
        }
        if (key == Qt::Key_Down) {
            const spread::SheetModel &sheet = *fpSpd_Edit->sheet();
            if (!sheet.tag(fpSpd_Edit->activeCol(), fpSpd_Edit->activeRow()).isEmpty() && !ImgInfo->isHidden()) {
                keepSelectionShown(fpSpd_Edit);
                promptButtonClicked();
                return;
            }
        }
        ShowEditIng = false;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [") + objectName() + QStringLiteral(":fpSpd_Edit_KeyUp]"),
                                     1);
    }
}

// --- the file panel and tips ------------------------------------------------------------------------------------

bool SheetRecordEditor::isFileCell(qint32 col, qint32 row) const
{
    const spread::SheetModel &sheet = *fpSpd_Edit->sheet();
    return sheet.cellType(col, row) == spread::CellType::Picture &&
           sheet.picture(col, row).cacheKey() == gFileCellPicture().cacheKey();
}

void SheetRecordEditor::sheetMouseMoved(const QPoint &pos)
{
    const spread::SheetPos cell = fpSpd_Edit->cellAt(pos);
    if (!cell.isValid() || !isFileCell(cell.col, cell.row))
        return;
    const QRect rect = fpSpd_Edit->cellRect(cell.col, cell.row);
    const QString fieldName = fpSpd_Edit->sheet()->tag(cell.col, cell.row);
    Pic_Option->move(rect.left(), tw(twipsOf(rect.top()) + 30));
    Pic_Option->setProperty("Tag", fieldName);
    Pic_Option->show();
    // Over the bars that may lie across the cell (the query editor's scroll bar): the buttons just
    // offered must take the click.
    Pic_Option->raise();
    enableFileButtons(fieldName);
}

bool SheetRecordEditor::shownRecordHoldsFile(const QString &fieldName)
{
    // A stored file leaves a reference of full length in the field; a shorter value is no file.
    const ado::RecordsetPtr records = openingRecord();
    if (!onRow(records))
        return false;
    const QVariant value = records->Field(fieldName).Value();
    return value.toByteArray().size() >= PublicFunction_Bas::kLargeValueRefSize; // Null: empty
}

void SheetRecordEditor::enableFileButtons(const QString &fieldName)
{
    bool stored = false;
    if (!isNewRecordState(m_editState)) {
        try {
            stored = shownRecordHoldsFile(fieldName);
        } catch (const TrappedError &) {
        } catch (const std::exception &) {
        }
    }
    QvBut_Look->setEnabled(stored);
    QvBut_Input->setEnabled(true);
    QvBut_Clear->setEnabled(stored);
}

void SheetRecordEditor::cellTextTip(qint32 col, qint32 row, QString *tip, bool *show)
{
    const QString note = fpSpd_Edit->sheet()->note(col, row);
    *show = !note.isEmpty();
    *tip = *show ? noteTip(note) : QString();
}
