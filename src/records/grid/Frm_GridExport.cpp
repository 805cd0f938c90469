// The record window's file export (Excel, HTML, text, XML) and its grid font.

#include "records/grid/Frm_Grid.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "common/UIFont_Cls.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "ledger/TTable_Cls.h"
#include "controls/QvPressBar.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "widgets/CommonDialogs.h"
#include "widgets/GridExport.h"

#include <QFontInfo>

// Hands the window's grid, records and table to the shared export routine, and lets the user pick
// the grid's font. Export and confirmation both depend on one page note: an empty note means
// nothing is left out, while any other text makes the export supply a callback that re-reads every
// row, or makes the confirmation ask first.
void Frm_Grid::ExportGridToFile()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    PublicFunction_Bas::RecordsExportSource source;
    source.owner = this;
    source.grid = fpSpd_Grid;
    source.records = config->DataSet;
    source.table = config->SelTable.get();
    source.logBesideFile = false;
    if (!PageOnlyNote(QStringLiteral("导出")).isEmpty()) {
        // The caption counts more rows than the page holds: the workbook gets all of them.
        source.gridPageNote = PageOnlyNote(QStringLiteral("导出"));
        // The lambda holds its own shared pointer to the configuration, so the object outlives
        // this method if the callback does. The full read happens only when the callback is
        // called.
        source.everyRecord = [this, config] {
            StarPree();
            QvPBar->setValue(20);
            const ado::RecordsetPtr every = config->ReadEveryRow(m_windowKey);
            QvPBar->setValue(60);
            return every;
        };
        source.written = [this] { OutPree(); };
    }
    PublicFunction_Bas::ExportRecordsToFile(source);
}

// Returns an empty string when the page already holds everything. With 100 rows shown of 250 and
// the verb 导出, it gives 只导出当前页的100条记录，共250条.
QString Frm_Grid::PageOnlyNote(const QString &verb)
{
    if (m_paging.currentPage == 0 || FormConfig()->ViewMode == FunForm_cls::ViewModeGrouped)
        return QString();
    // This has to come before totalCount is read, or the comparison below could use an unfinished
    // count.
    waitForCount();
    const ado::RecordsetPtr data = FormConfig()->DataSet;
    // Without a record set the page counts as 0 rows, so any positive total still produces a note.
    const qint64 shown = data ? data->RecordCount() : 0;
    const qint64 total = m_paging.totalCount;
    if (total <= shown)
        return QString();
    return QStringLiteral("只") + verb + QStringLiteral("当前页的") + QString::number(shown) + QStringLiteral("条记录，共")
           + QString::number(total) + QStringLiteral("条");
}

// True without asking when the note is empty; otherwise only an OK answer gives true.
bool Frm_Grid::ConfirmPageOnly(const QString &verb)
{
    const QString note = PageOnlyNote(verb);
    if (note.isEmpty())
        return true;
    return PublicFunction_Bas::ShowMsgOver(this, note, 1 + PublicFunction_Bas::MsgInformation) == MessageHandler::IdOk;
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
        // Cancelling leaves here, before UIFont is touched.
        if (!chosen)
            return;
        // Qt reports a point size of -1 for a font sized in pixels, so the size then comes from
        // the font actually resolved.
        const qreal points = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : QFontInfo(*chosen).pointSizeF();
        if (!UIFont)
            UIFont = std::make_unique<UIFont_Cls>();
        UIFont->setFName(chosen->family());
        // Sizes are kept as whole points: 10.5 becomes 11.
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
