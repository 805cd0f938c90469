// Files into the design sheet: a saved sheet layout, a cell's picture and a workbook sheet.

#include "forms/designer/Frm_GridDes.h"

#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/Gbk.h"
#include "core/TrappedError.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetView.h"
#include "records/excel/ExcelOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace {

// One line of the import log in the program folder: when, which file, and its sheet count or
// the reader's complaint. The log is a help for support; failing to write it stops nothing.
void sheetFilesImportLog(const QString &file, const QString &outcome)
{
    QFile log(QDir(SysInfo_cls::AppPath()).filePath(QStringLiteral("log.txt")));
    if (!log.open(QIODevice::Append))
        return;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char(' ')
                         + file + QLatin1Char(' ') + outcome + QStringLiteral("\r\n");
    log.write(unicodeToGbkReplacing(line));
}

// The picker shows the wait pointer while it reads a sheet and leaves it for its caller to end.
void sheetFilesNormalPointer()
{
    if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
        QApplication::restoreOverrideCursor();
}

} // namespace

void Frm_GridDes::LoadSheetFile()
{
    const QString path = CmDlg1_ShowOpen(QString(), {QStringLiteral("表格式文件(*.cll)")});
    if (path.isEmpty())
        return;
    // The command's trap tells the user; the reader's own reason is not for users' eyes.
    if (!spread::SheetFile::load(path, fpSprCell->sheet()))
        throw TrappedError::runtime(31037, QStringLiteral("无法打开文件“") + path
                                               + QStringLiteral("”：它不是表格式文件，或已经损坏。"));
    m_designChanged = 6;
}

void Frm_GridDes::LoadCellPicture()
{
    const QString path =
        CmDlg1_ShowOpen(QString(), {QStringLiteral("图片 文件 (*.jpg *.Bmp *.Gif *.ICO)")});
    if (path.isEmpty())
        return;
    const QPixmap picture(path);
    if (picture.isNull())
        return;
    fpSprCell->sheet()->setPicture(spread::SheetRange(fpSprCell->activeCol(), fpSprCell->activeRow()), picture);
    // A picture is part of the design: closing asks to save it.
    m_designChanged = 6;
}

void Frm_GridDes::ImportExcelFile()
{
    try {
        const QString path = CmDlg1_ShowOpen(
            QString(), {QStringLiteral("Excel 文件(*.xls *.xlsx)")});
        if (path.isEmpty())
            return;
        auto workbook = std::make_shared<excel::WorkbookReader>();
        const bool opened = workbook->open(path);
        const QStringList names = opened ? workbook->sheetNames() : QStringList();
        sheetFilesImportLog(path, opened ? QString::number(names.size()) : workbook->errorString());
        m_workbook = workbook;
        if (names.isEmpty()) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("文件被打开或Excel中存在宏控制."), 48, QStringLiteral("Import Error"));
            return;
        }
        ExcelOptions picker(this);
        picker.Combo1->clear();
        picker.Combo1->addItem(QString());
        picker.Combo1->addItems(names);
        picker.SetEditFpspd(fpSprCell, m_workbook.get());
        picker.exec();
        InitSheetLayout(false);
        m_designChanged = 6;
        sheetFilesNormalPointer();
    } catch (const TrappedError &) {
        // A failed import leaves the sheet as the picker left it and tells nothing.
        sheetFilesNormalPointer();
    }
}
