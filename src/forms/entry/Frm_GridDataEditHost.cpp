// What the form entry window offers the command scripts, the pop-up list and the form model by
// member name: script actions, the filled sheet stored with a record, values read and written by
// field name, the run variables, a choice coming back from the list, the certificate number taken
// from the opening condition, and the panel beside a button cell.

#include "forms/entry/Frm_GridDataEdit.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/CellRefRC.h"
#include "core/TrappedError.h"
#include "db/BlobStore.h"
#include "db/PubLicReadDB_Bas.h"
#include "db/SQLAction_Cls.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNode.h"
#include "query/DBRaleNodes.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Reports_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

namespace {

// The markers of a typed-in value and of a system value in a value source.
const QString kHostTypedSource = QStringLiteral("输入.....");
// Seven characters long, like the typed marker, so GetInputValue can cut off one length and
// compare it with both.
const QString kHostSystemSource = QStringLiteral("系统.....");
// FillCertificateNumber cuts five characters from the rule, the length of this marker, so the
// field name is what follows in a rule that begins with it.
const QString kHostCertificateRule = QStringLiteral("处理证书:");

// The error of an action: reported as a script failure.
void hostActionFailed(const TrappedError &error)
{
    PublicFunction_Bas::LogError(error, QStringLiteral("In RunChanses Scrtip !"), 1);
}

void hostNotice(const QString &text)
{
    MessageHandler::current().showNotice(text, 2, QString(), false, QString());
}

// Runs a step and swallows its errors. Whatever the step assigned before failing stays assigned;
// for the rest the callers rely on their starting values, such as an empty text, a null pointer or
// a row shift of 0.
template <typename F>
void hostIgnoring(F &&step)
{
    try {
        step();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

} // namespace

// --- script actions -----------------------------------------------------------------------------

void Frm_GridDataEdit::ActionOrder(const QString &pstr, const QString &pVal, const QString &Pval2,
                                   const QVariant &mReset)
{
    try {
        // The comparisons below are case-sensitive and include the added underscore: "DBSave" is
        // matched as "DBSave_".
        const QString action = pstr + QLatin1Char('_');
        if (action == QLatin1String("DBGridsheet_")) {
            std::unique_ptr<QWidget> other(WindowRegistry::Create(QStringLiteral("Frm_GridDataEdit"), this));
            if (!other)
                return;
            // The second window gets this window's right level as its last argument. The
            // unique_ptr owns it until it is handed to the modal call.
            CallByName(other.get(), "PubInitGrid",
                       {pVal, Pval2.trimmed(), 0, RightLevel()});
            execModalOnce(std::move(other));
        } else if (action == QLatin1String("AddNew_")) {
            ActionaFunbyID(50);
        } else if (action == QLatin1String("DBUpdata_") || action == QLatin1String("DBSave_")) {
            ActionaFunbyID(51);
        } else if (action == QLatin1String("ActSaveArea_")) {
            // An unknown area is an error here and is logged by the catch below, while
            // "ActSelSave_" passes over it without a word.
            const std::shared_ptr<UIGridArea> area = m_form->FindAreaByName(pVal);
            if (!area)
                throw TrappedError::objectNotSet();
            const std::shared_ptr<WorkUnit_Cls> work = area->WorkZor();
            if (!work || work->SubUnits()->Count() == 0) {
                hostNotice(QStringLiteral("章节中没有需要保存的数据！"));
                return;
            }
            QString text;
            if (SaveArea(*area, nullptr, false, text))
                hostNotice(QStringLiteral("保存数据成功！"));
        } else if (action == QLatin1String("ActSelSave_")) {
            const std::shared_ptr<UIGridArea> area = m_form->FindAreaByName(pVal);
            if (area && SaveSelectedRows(*area))
                hostNotice(QStringLiteral("选择项已经保存。"));
        } else if (action == QLatin1String("#KVyrSaveToFileE_")) {
            SaveFileTData(pVal, Pval2, mReset);
        } else if (action == QLatin1String("DBDel_")) {
            ActionaFunbyID(52);
        } else if (action == QLatin1String("DBFlash_")) {
            ActionaFunbyID(72);
        } else if (action == QLatin1String("GAddNew_")) {
            ActionaFunbyID(91);
        } else if (action == QLatin1String("DBReport_")) {
            // The report is looked up and not shown: this window offers no report.
            if (gReports)
                gReports->Item(pVal);
        }
        // "SubList_", "DBFile_", "DBInputV_", "DBAllEdit_" and any other action do nothing here.
    } catch (const TrappedError &e) {
        hostActionFailed(e);
    } catch (const std::exception &e) {
        hostActionFailed(TrappedError::runtime(5, QString::fromUtf8(e.what())));
    }
}

bool Frm_GridDataEdit::SaveSheetFile(const QString &path)
{
    return spread::SheetFile::save(*fpSpdGrid->sheet(), path);
}

// Writes the sheet to a temporary file, puts the file's bytes into the record's field, saves the
// record and then deletes the file. Each step needs the one before it, and a failing one ends the
// method with a message.
bool Frm_GridDataEdit::SaveFileTData(const QString &tableKeyt, const QString &FieldKeyT, const QVariant &mReset)
{
    // The variant carries a pointer to the caller's record pointer; other content yields null
    // here. The release step empties the caller's pointer and runs before each return below, after
    // a successful save as well.
    auto *callers = mReset.value<ado::RecordsetPtr *>();
    const auto release = [callers] {
        if (callers)
            callers->reset();
    };
    try {
        QString folder = SysInfo ? SysInfo->TempPath() : QString();
        if (folder.isEmpty())
            folder = SysInfo_cls::AppPath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        const QString path = folder + QStringLiteral("GridFile.Vyr");
        const QString failed = QStringLiteral("文件保存失败!");
        if (!SaveSheetFile(path)) {
            hostNotice(failed);
            release();
            return false;
        }
        // "F1,12" gives field F1 and key value 12, so with table T the key is TF112. Without a
        // comma the whole text serves as both, and "F1" gives TF1F1. Only the first comma splits.
        const qsizetype comma = FieldKeyT.indexOf(QLatin1Char(','));
        const QString field = comma < 0 ? FieldKeyT : FieldKeyT.left(comma);
        const QString keyValue = comma < 0 ? FieldKeyT : FieldKeyT.mid(comma + 1);
        const QString key = tableKeyt + field + keyValue;
        if (key.isEmpty()) {
            hostNotice(QStringLiteral("文件保存失败!找不到存储关键字!"));
            release();
            return false;
        }
        const ado::RecordsetPtr rs = callers ? *callers : ado::RecordsetPtr();
        QByteArray bytes;
        // The tests run from left to right: without a record nothing is read from disk, and
        // SetFieldBuffer is reached only once the bytes are loaded.
        if (!rs || !PublicFunction_Bas::ReadFileBytesWithExt(path, bytes)
            || !PublicFunction_Bas::SetFieldBuffer(rs, field, key, bytes, true)) {
            hostNotice(failed);
            release();
            return false;
        }
        // Only a record that was written back holds the reference to the stored file.
        if (!gSQLAction || !gSQLAction->SaveReset(rs, 4)) {
            hostNotice(failed);
            release();
            return false;
        }
        hostNotice(QStringLiteral("文件保存成功"));
        if (QFile::exists(path))
            QFile::remove(path);
    } catch (const TrappedError &) {
        release();
        PublicFunction_Bas::ShowMsg(QStringLiteral("文件存储错误!!"), 64);
        return false;
    } catch (const std::exception &) {
        release();
        PublicFunction_Bas::ShowMsg(QStringLiteral("文件存储错误!!"), 64);
        return false;
    }
    release();
    return false;
}

// --- values by field name -----------------------------------------------------------------------

namespace {

// The cell a field's value is read from and written to: on the active row inside an area, else the
// design row pushed down by the growing areas above it. Null when no cell binds the field.
std::shared_ptr<TFieldUIProper> hostFieldCell(UIGrid_Cls &form, const spread::SheetView &grid, const QString &name)
{
    // Names are compared without regard to case, and the first binding wins when several cells
    // bind the same field.
    const QString wanted = name.toUpper();
    for (const std::shared_ptr<TFieldUIProper> &prop : *form.CellDBPros()) {
        if (prop->FieldName_.toUpper() != wanted)
            continue;
        std::shared_ptr<UIGridArea> area;
        hostIgnoring([&] { area = form.GetAreaByCell(prop->Row_, prop->Col_); });
        // The form's own binding keeps its design row; only the copy gets the actual one.
        std::shared_ptr<TFieldUIProper> copy = prop->Clone();
        if (area) {
            copy->Row_ = grid.activeRow();
        } else {
            qint32 moved = 0;
            hostIgnoring([&] { moved = form.GetBeMoveRowByAreas(prop->Row_); });
            // With design row 10 and a shift of 3 the cell is found at row 13. A shift that cannot
            // be determined counts as 0.
            copy->Row_ = prop->Row_ + moved;
        }
        return copy;
    }
    return nullptr;
}

} // namespace

// Three sources are tried in order: a bound cell, then a typed or system marker at the start of
// the name, then, if pSelHide is set, the form's own field values. The text is empty when none of
// them answers.
QString Frm_GridDataEdit::GetInputValue(const QString &pFieldstr, bool pSelHide)
{
    QString value;
    bool found = false;
    hostIgnoring([&] {
        if (const std::shared_ptr<TFieldUIProper> cell = hostFieldCell(*m_form, *fpSpdGrid, pFieldstr)) {
            // Set before the reading, so a cell that fails to read gives empty text and not a
            // value from another source.
            found = true;
            value = ReadCellValue(*cell);
        }
    });
    // The name must be longer than the marker: "输入.....5" gives 5, while the bare marker is left
    // to the form's field values.
    if (!found && pFieldstr.size() > kHostTypedSource.size()) {
        hostIgnoring([&] {
            const QString marker = pFieldstr.left(kHostTypedSource.size());
            if (marker == kHostTypedSource) {
                value = pFieldstr.mid(kHostTypedSource.size());
                found = true;
            } else if (marker == kHostSystemSource) {
                value = PubLicReadDB_Bas::ReplaceDateUserMacro(pFieldstr.mid(kHostSystemSource.size()));
                found = true;
            }
        });
    }
    if (!found && pSelHide)
        hostIgnoring([&] { value = m_form->GetFieldValueByFieldName(pFieldstr); });
    return value;
}

// A bound cell takes the value; the form's field is written only when there is no such cell and
// pSelHide is set. The result is true in both cases and also when neither applies.
bool Frm_GridDataEdit::SetInputValue(const QString &pFieldstr, const QVariant &pValue, bool pSelHide)
{
    std::shared_ptr<TFieldUIProper> cell;
    hostIgnoring([&] { cell = hostFieldCell(*m_form, *fpSpdGrid, pFieldstr); });
    if (cell) {
        hostIgnoring([&] {
            WriteCellValue(*cell, pValue);
            CellValueChanged(cell);
        });
    } else if (pSelHide) {
        hostIgnoring([&] { m_form->SetFieldValueByFieldName(pFieldstr, pValue); });
    }
    return true;
}

QString Frm_GridDataEdit::GetFieldValue(const QString &pFieldstr)
{
    try {
        return GetInputValue(pFieldstr, true);
    } catch (...) {
        // Also catches exception types that hostIgnoring lets through, so the caller gets empty
        // text instead of an exception.
        return QString();
    }
}

void Frm_GridDataEdit::SetFieldsValue(const QString &pFieldName, const QString &pValue)
{
    try {
        SetInputValue(pFieldName, pValue, true);
    } catch (...) {
    }
}

QVariant Frm_GridDataEdit::GetRunVar()
{
    m_runVar = m_form ? m_form->GetRunValueIndex() : nullptr;
    // An invalid variant tells the caller that there is no form or no run variable.
    if (!m_runVar)
        return QVariant();
    return QVariant::fromValue(m_runVar->RunVars());
}

void Frm_GridDataEdit::BackFocus(const QString &pValue)
{
    try {
        std::shared_ptr<TFieldUIProper> prop = GetActiveCellPro();
        if (prop) {
            // The binding can name a different row from the one the user is on. The value belongs
            // on the active row, so a copy is moved there and the binding itself stays unchanged.
            if (prop->Row_ != fpSpdGrid->activeRow()) {
                prop = prop->Clone();
                prop->Row_ = fpSpdGrid->activeRow();
            }
            // Together with the assignment below this keeps the same choice, delivered twice, from
            // being written and reported a second time.
            if (pValue != m_oldCellValue.toString()) {
                WriteCellValue(*prop, pValue);
                CellValueChanged(prop);
                m_oldCellValue = pValue;
            }
        }
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
    // Placed after the catch blocks, so the flag is cleared even when the writing failed or no
    // cell is bound.
    m_skipNextEdit = false;
}

// --- cell references and the certificate number ---------------------------------------------------

void Frm_GridDataEdit::ParseCellRef(const QString &ref, qint32 &row, qint32 &col)
{
    ParseCellRefRC(ref, &row, &col);
}

void Frm_GridDataEdit::FillCertificateNumber(const QString &where)
{
    hostIgnoring([&] {
        const QString firstSet = m_form->DBSets()->DBSelectS_().Item(1)->RemindKey();
        const std::shared_ptr<DBRaleNode> relation = m_form->DbRale().GetSelKeyINItem(firstSet);
        const QString rule = relation ? relation->DBRule() : QString();
        if (rule.isEmpty() || !rule.contains(kHostCertificateRule))
            return;
        // The number is the quoted value after [ZSBH]; a condition without one gives no number.
        const qsizetype marker = where.indexOf(QStringLiteral("[ZSBH]"), 0, Qt::CaseInsensitive);
        if (marker < 0)
            return;
        const qsizetype open = where.indexOf(QLatin1Char('\''), marker);
        const qsizetype close = open < 0 ? -1 : where.indexOf(QLatin1Char('\''), open + 1);
        if (close < 0)
            return;
        // For [ZSBH] = 'A12' the marker is at 0 and the quotes at 9 and 13, so mid(10, 3) gives
        // A12.
        const QString number = where.mid(open + 1, close - open - 1);
        const QString field = rule.mid(5).trimmed();
        // A value already present is kept, even one held only by the form's field. The write below
        // passes false, so the number goes to a bound cell or nowhere.
        if (field.isEmpty() || !GetInputValue(field, true).isEmpty())
            return;
        SetInputValue(field, number, false);
    });
}

// --- the button-cell panel ------------------------------------------------------------------------

bool Frm_GridDataEdit::PanelButtonCell(qint32 &row, qint32 &col)
{
    // Starting from 0 makes a reference that sets no cell fail the check below; valid rows and
    // columns are positive.
    row = 0;
    col = 0;
    ParseCellRef(PicButSet->property("Tag").toString(), row, col);
    if (row <= 0 || col <= 0)
        return false;
    // The sheet takes the column before the row, the reverse of this method's parameters. A merged
    // button is addressed by the first cell of its span, so the callers read and write the caption
    // there.
    const spread::SheetRange span = fpSpdGrid->sheet()->spanAt(col, row);
    row = span.row;
    col = span.col;
    return fpSpdGrid->sheet()->cellType(col, row) == spread::CellType::Button;
}

void Frm_GridDataEdit::RenameButtonCell()
{
    qint32 row = 0;
    qint32 col = 0;
    if (!PanelButtonCell(row, col))
        return;
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    const QString answer =
        PublicFunction_Bas::InputText(QStringLiteral("请输入显示文字！Row: ") + QString::number(row) +
                                          QStringLiteral(" Col: ") + QString::number(col),
                                      QStringLiteral("输入框:"), sheet.text(col, row));
    // An empty answer leaves the caption unchanged, so it cannot be blanked here.
    if (!answer.isEmpty())
        sheet.setText(col, row, answer);
}

void Frm_GridDataEdit::PushButName_Click()
{
    hostIgnoring([&] { RenameButtonCell(); });
}

void Frm_GridDataEdit::PushButCommand_Click()
{
    hostIgnoring([&] {
        qint32 row = 0;
        qint32 col = 0;
        if (!PanelButtonCell(row, col))
            return;
        std::unique_ptr<QWidget> editor(WindowRegistry::Create(QStringLiteral("Frm_InputEventConfig"), this));
        if (!editor)
            return;
        // The arguments are matched by position: the button's cell, the form's key, the run
        // variable object and the present caption. A change in their order has to be made in
        // LoadButEventInput too.
        CallByName(editor.get(), "LoadButEventInput",
                   {row, col, m_form->FatherKey_, QVariant::fromValue(m_form->GetRunValueIndex()),
                    fpSpdGrid->sheet()->text(col, row)});
        execModalOnce(std::move(editor));
    });
}

void Frm_GridDataEdit::PicButSet_LostFocus()
{
    QWidget *now = QApplication::focusWidget();
    // Focus that moves to a control on the panel has not left it; hiding the panel then would take
    // its buttons away while they are being used.
    if (now == PicButSet || PicButSet->isAncestorOf(now))
        return;
    PicButSet->hide();
}
