// The record window's file export (Excel, HTML, text, XML) and its grid font.

#include "records/grid/Frm_Grid.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "common/UIFont_Cls.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "widgets/CommonDialogs.h"
#include "widgets/GridExport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QScopeGuard>

namespace {

// The save dialog's filters, in the order of their numbers 1 to 4.
enum ExportFilter { FilterExcel = 1, FilterHtml, FilterText, FilterXml };

const QString kExportFailed = QStringLiteral("导出文件出错.");
const QString kExportFailedTitle = QStringLiteral("Save File Error");

// The text export's log: the export's file name without its folder, its last three characters
// made "log", in the current folder.
QString textExportLog(const QString &file)
{
    QString name = QFileInfo(file).fileName();
    name.chop(3);
    return QDir::current().filePath(name + QStringLiteral("log"));
}

} // namespace

void Frm_Grid::ExportGridToFile()
{
    CommonDialogs::SaveFileRequest request;
    request.owner = this;
    request.filters = QStringList{QStringLiteral("Excel (*.xlsx)"), QStringLiteral("HTML (*.htm *.html)"),
                                  QStringLiteral("Text (*.txt)"), QStringLiteral("XML (*.xml)")};
    request.filterIndex = FilterExcel;
    request.confirmOverwrite = true;
    try {
        const CommonDialogs::FileChoice choice = CommonDialogs::chooseSaveFile(request);
        if (choice.cancelled())
            return;
        QString file = choice.fileName;
        bool exported = false;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            const std::shared_ptr<FunForm_cls> config = FormConfig();
            switch (choice.filterIndex) {
            case FilterExcel:
                // A window that has read nothing has no records to write.
                exported = config->DataSet
                           && PublicFunction_Bas::ExportToExcel(config->DataSet, file, config->SelTable.get());
                if (!exported)
                    PublicFunction_Bas::ShowMsg(kExportFailed, 48, kExportFailedTitle);
                break;
            case FilterHtml:
                exported = !PublicFunction_Bas::ExportSpreadToFile(*fpSpd_Grid, PublicFunction_Bas::GridExportHtml, file)
                                .isEmpty();
                break;
            case FilterText:
                exported = !PublicFunction_Bas::ExportSpreadToFile(*fpSpd_Grid, PublicFunction_Bas::GridExportText, file,
                                                                   textExportLog(choice.fileName))
                                .isEmpty();
                break;
            case FilterXml:
                exported = !PublicFunction_Bas::ExportSpreadToFile(*fpSpd_Grid, PublicFunction_Bas::GridExportXml, file)
                                .isEmpty();
                break;
            default:
                return;
            }
        }
        // The grid's own exports tell their failure themselves.
        if (!exported)
            return;
        if (PublicFunction_Bas::ShowMsg(QStringLiteral("文件已经导出到[") + file + QStringLiteral("].\r\n是否查看？"),
                                        PublicFunction_Bas::MsgYesNo + 32, QStringLiteral("数据导出"))
            == MessageHandler::IdYes)
            PublicFunction_Bas::OpenPathOrUrl(file);
    } catch (const TrappedError &) {
        // every other failure ends the export without a message
    } catch (const std::exception &) {
    }
}

void Frm_Grid::ChooseGridFont()
{
    try {
        const spread::SheetModel &sheet = *fpSpd_Grid->sheet();
        // The font dialog has no colour: the font keeps the grid's text colour.
        QColor colour = sheet.foreColor(1, 1);
        if (!colour.isValid())
            colour = fpSpd_Grid->palette().color(QPalette::Text);
        const std::optional<QFont> chosen = CommonDialogs::chooseFont(this, sheet.font(1, 1));
        if (!chosen)
            return;
        const qreal points = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : QFontInfo(*chosen).pointSizeF();
        if (!UIFont)
            UIFont = std::make_unique<UIFont_Cls>();
        UIFont->setFName(chosen->family());
        UIFont->setfSize(qRound(points));
        UIFont->setfBold(chosen->bold());
        UIFont->setFItalic(chosen->italic());
        UIFont->setFUnderline(chosen->underline());
        UIFont->setFStrikethrough(chosen->strikeOut());
        UIFont->setForeColor(qint32(vb::vbFromColor(colour)));
        UIFontState = 6;
        ApplyGridFont(*UIFont);
    } catch (const TrappedError &) {
        // the font stays as it was
    } catch (const std::exception &) {
    }
}
