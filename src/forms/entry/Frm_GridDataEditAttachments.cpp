// The form entry window's picture cells: the attachment panel that chooses, opens and clears the
// file of a file field, and the picture chosen by a double click. A choice is recorded as a cell
// change; the file itself is stored when the record is saved.

#include "forms/entry/Frm_GridDataEdit.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/BlobStore.h"
#include "db/StoredFileOpener.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFieldUIProper.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "widgets/CommonDialogs.h"
#include "widgets/SharedPictures.h"
#include "widgets/WindowHelpers.h"

#include <QFileInfo>
#include <QFrame>
#include <QPixmap>
#include <QScopeGuard>

namespace {

// A stored value this long holds the key of a stored file.
constexpr qsizetype kAttachStoredRefSize = 100;
// Files of 10 MiB or more are refused.
constexpr qint64 kAttachLargestFile = 0x9FFFFF;
constexpr qint32 kAttachChosenColor = 0xD0FFFF;

template <typename F>
void attachIgnoring(F &&step)
{
    try {
        step();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

bool attachIsPlaceholder(const QPixmap &picture)
{
    return !picture.isNull() && picture.cacheKey() == PlaceholderPicture().cacheKey();
}

// A tag of the panel's buttons as a sheet number; false when it is none.
bool attachTagNumber(const QvButton *button, qint32 &number)
{
    bool ok = false;
    const double value = button->property("Tag").toString().trimmed().toDouble(&ok);
    if (!ok || value < 1 || value > 1e9)
        return false;
    number = qint32(value);
    return true;
}

// The stored value's length in bytes; Null and empty as none.
qsizetype attachValueSize(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    return value.toString().toLocal8Bit().size();
}

// The picture of the file in the cell (a merged range whole); raises when the file is no picture.
void attachLoadPicture(spread::SheetModel &sheet, qint32 col, qint32 row, const QString &path)
{
    QPixmap picture;
    if (!picture.load(path))
        throw TrappedError::runtime(481, QStringLiteral("Invalid picture"));
    sheet.setPicture(sheet.spanAt(col, row), picture);
}

QString attachChooseFile(QWidget *owner, const QString &filter, int filterIndex)
{
    CommonDialogs::OpenFileRequest request;
    request.owner = owner;
    request.filters = QStringList{filter};
    request.filterIndex = filterIndex;
    return CommonDialogs::chooseOpenFile(request).fileName;
}

} // namespace

void Frm_GridDataEdit::PictureCell_Click(int col, int row)
{
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    qint32 c = col;
    qint32 r = row;
    attachIgnoring([&] {
        const spread::SheetRange span = sheet.spanAt(col, row);
        if (span.col2 != span.col || span.row2 != span.row) {
            sheet.setLocked(span, false);
            c = span.col;
            r = span.row;
        }
    });
    QString tag;
    attachIgnoring([&] {
        fpSpdGrid->setActiveCell(c, r);
        tag = sheet.tag(c, r);
    });
    if (tag.isEmpty())
        return;
    attachIgnoring([&] {
        const QRect cell = fpSpdGrid->cellRect(c, r);
        Pic_Option->move(fpSpdGrid->x() + cell.x(), fpSpdGrid->y() + cell.y() + tw(20));
        Pic_Option->setProperty("Tag", tag);
        Pic_Option->show();
        Pic_Option->raise();
    });
    attachIgnoring([&] {
        QvBut_Look->setProperty("Tag", QString::number(r));
        QvBut_Input->setProperty("Tag", QString::number(c));
    });
    attachIgnoring([&] {
        const bool stored = attachValueSize(m_form->GetFieldValueByPosMark(tag)) >= kAttachStoredRefSize;
        QvBut_Look->setEnabled(stored);
        QvBut_Input->setEnabled(true);
        QvBut_Clear->setEnabled(stored);
    });
    attachIgnoring([&] { Pic_Option->setFocus(); });
}

void Frm_GridDataEdit::fpSpdGrid_DblClick(int col, int row)
{
    // Cancel and errors show nothing; the pointer is set back in every case.
    const auto pointer = qScopeGuard([] { ResetMousePointer(); });
    attachIgnoring([&] {
        PicButSet->hide();
        spread::SheetModel &sheet = *fpSpdGrid->sheet();
        fpSpdGrid->setActiveCell(col, row);
        if (sheet.cellType(col, row) != spread::CellType::Picture || attachIsPlaceholder(sheet.picture(col, row)))
            return;
        const spread::SheetRange span = sheet.spanAt(col, row);
        fpSpdGrid->setActiveCell(span.col, span.row);
        const QString tag = sheet.tag(span.col, span.row);
        if (tag.isEmpty())
            return;
        const std::shared_ptr<TFieldUIProper> prop = GetCellProAt(tag, span.row, span.col);
        if (!prop)
            return;
        const QString file = attachChooseFile(this, QStringLiteral("图片 文件 (*.jpg *.Bmp *.Gif *.ICO)"), 0);
        if (file.isEmpty())
            return;
        fpSpdGrid->setActiveCell(prop->Col_, prop->Row_);
        attachLoadPicture(sheet, prop->Col_, prop->Row_, file);
        RecordCellChange(prop->Row_, prop->Col_, file, QString(), tag);
    });
}

void Frm_GridDataEdit::QvBut_Input_Click()
{
    try {
        const QString file = attachChooseFile(this, QStringLiteral("所有文件 (*)"), 1);
        if (file.isEmpty())
            return; // cancelled
        if (QFileInfo(file).size() > kAttachLargestFile) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("文件不能大于10M!"), 64, SysInfo ? SysInfo->sSysName : QString());
            return;
        }
        qint32 row = 0;
        qint32 col = 0;
        if (!attachTagNumber(QvBut_Look, row) || !attachTagNumber(QvBut_Input, col))
            return;
        RecordCellChange(row, col, file, QString(), Pic_Option->property("Tag").toString());
        spread::SheetModel &sheet = *fpSpdGrid->sheet();
        fpSpdGrid->setActiveCell(col, row);
        sheet.setBackColor(col, row, vb::colorFromVb(kAttachChosenColor));
        if (attachIsPlaceholder(sheet.picture(col, row)))
            return; // a file cell keeps its mark whatever file it holds
        attachLoadPicture(sheet, col, row, file);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("QvBut_Input_Click"), 1);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("QvBut_Input_Click"), 1);
    }
}

void Frm_GridDataEdit::QvBut_Look_Click()
{
    try {
        const QVariant value = m_form->GetFieldValueByPosMark(Pic_Option->property("Tag").toString());
        const QString key = PublicFunction_Bas::LargeValueRefToKey(value.toByteArray());
        const QByteArray data = PublicFunction_Bas::GetFileObject(key, true);
        // The opener tells about a missing or unwritten file and never starts a program.
        PublicFunction_Bas::OpenStoredFile(data, key);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Look File ]"), 1);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("[in Look File ]"), 1);
    }
}

void Frm_GridDataEdit::QvBut_Clear_Click()
{
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否删除该文件的内容。"), 68) != MessageHandler::IdYes)
        return;
    qint32 row = 0;
    qint32 col = 0;
    if (!attachTagNumber(QvBut_Look, row) || !attachTagNumber(QvBut_Input, col))
        return;
    attachIgnoring([&] {
        RecordCellChange(row, col, QString(), QString(), Pic_Option->property("Tag").toString());
        spread::SheetModel &sheet = *fpSpdGrid->sheet();
        fpSpdGrid->setActiveCell(col, row);
        if (!attachIsPlaceholder(sheet.picture(col, row)))
            sheet.setPicture(sheet.spanAt(col, row), QPixmap());
    });
}
