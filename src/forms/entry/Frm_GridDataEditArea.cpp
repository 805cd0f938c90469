// The form entry window's area bar: refreshing, saving, adding and deleting the record blocks of
// the framed area, and the values its new records take.

#include "forms/entry/Frm_GridDataEdit.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DBRaleNodes.h"
#include "rights/CUser_cls.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>

namespace {

constexpr qint32 kAreaLogRun = 6; // user log type "执行"

// Sets the window's writing flag for the scope, so that its own writes record no change.
class AreaWritingScope
{
public:
    explicit AreaWritingScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~AreaWritingScope() { m_flag = false; }
    AreaWritingScope(const AreaWritingScope &) = delete;
    AreaWritingScope &operator=(const AreaWritingScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

void Frm_GridDataEdit::QvBut_Opt_Click(int index)
{
    QvButton *button = QvBut_Opt.value(index);
    if (!button)
        return;
    try {
        Pic_Option->hide();
        button->setEnabled(false);
        QCoreApplication::processEvents();
        const std::shared_ptr<UIGridArea> area = m_form->FindAreaBySelKEy(Pic_SubBut->property("Tag").toString());
        if (!area)
            throw TrappedError::objectNotSet();
        if (gCurrUser)
            gCurrUser->WriteCurrLog(QStringLiteral("执行章节【") + button->toolTip() + QStringLiteral("】命令，在【")
                                        + Lab_Tit->text() + QStringLiteral("】中的章节【") + area->GetViewName()
                                        + QStringLiteral("】"),
                                    kAreaLogRun);
        const QString tag = button->property("Tag").toString();
        if (tag == QLatin1String("121"))
            ShowAreaDefaults(*area);
        else if (tag == QLatin1String("50"))
            AreaAddBlock(*area);
        else if (tag == QLatin1String("52"))
            AreaDeleteBlock(*area);
        else if (tag == QLatin1String("72") || tag == QLatin1String("53"))
            AreaRefresh(*area);
        else if (tag == QLatin1String("51") || tag == QLatin1String("132"))
            AreaSave(*area);
        ShowAreaBar(*area, fpSpdGrid->activeCol(), fpSpdGrid->activeRow());
        button->setEnabled(true);
        button->setFocus();
    } catch (const TrappedError &e) {
        button->setEnabled(true);
        PublicFunction_Bas::LogError(e, QStringLiteral("in QvBut_Opt_Click"), 2);
    }
}

void Frm_GridDataEdit::AreaAddBlock(UIGridArea &area)
{
    AreaWritingScope writing(m_writingCells);
    qint32 firstRow = 1; // on top of the area
    // Recorded here rather than by the sheet work, so that the defaults land under the very mark.
    if (!m_form->AddNewRowInArear(area, *fpSpdGrid, 2, firstRow, false))
        return;
    const QString mark = area.GetRowMarkInLast();
    area.AddWorkZorRow(mark, WorkUnit_Cls::StateNew);
    qint32 blockRow = firstRow;
    if (const std::shared_ptr<TFieldUIProS> cells = m_form->CellDBPros())
        area.GetMyCellsProInRow(*cells, blockRow)->SetCellDefToGrid(*fpSpdGrid, area, mark);
    // The new block's own first row, and its cells tagged, so that its later edits join its record.
    area.SetAreaDefuleToGrid(*m_form, *fpSpdGrid, this, firstRow, mark, false, true);
    fpSpdGrid->setActiveCell(area.StarCol_, firstRow);
}

void Frm_GridDataEdit::AreaDeleteBlock(UIGridArea &area)
{
    const int col = fpSpdGrid->activeCol();
    const int row = fpSpdGrid->activeRow();
    const QString tag = fpSpdGrid->sheet()->tag(col, row);
    if (tag.isEmpty()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("删除不成功，没有找到删除记录的位置标记，请检查数据查找设置。"),
                                    PublicFunction_Bas::MsgInformation);
        return;
    }
    const qint32 rows = std::max<qint32>(1, area.GetModeRows());
    const qint32 blockStart = area.StarRow_ + ((row - area.StarRow_) / rows) * rows;
    m_form->DelRowInArear(area, *fpSpdGrid, blockStart, 1, PublicFunction_Bas::GetResetBookMarkPart(tag), true);
    // A fixed area gets its last block back as a copy of the one above; emptied, so that it names
    // no record and an edit there starts a new one.
    if (area.StaticModeRow >= 1)
        area.ClearArearValueIOnGrid(*m_form, *fpSpdGrid, area.StarRow_ + rows * (area.StaticModeRow - 1));
}

void Frm_GridDataEdit::AreaRefresh(UIGridArea &area)
{
    AreaWritingScope writing(m_writingCells);
    bool ask = true;
    if (!CancelAreaChanges(area, ask))
        return;
    const QString where = area.BoundSelKey == m_form->DbRale().GetMainSelKey() ? m_openWhere : QString();
    m_form->DBReFalshInArea(area, *fpSpdGrid, where);
}

void Frm_GridDataEdit::AreaSave(UIGridArea &area)
{
    if (area.WorkZor()->SubUnits()->Count() == 0) {
        MessageHandler::current().showNotice(QStringLiteral("章节中没有需要保存的数据！"), 2, QString(), false,
                                             QString());
        return;
    }
    QString missing;
    if (SaveArea(area, m_form.get(), true, missing))
        MessageHandler::current().showNotice(QStringLiteral("保存数据成功！"), 2, QString(), false, QString());
    else if (!missing.isEmpty())
        MessageHandler::current().showNotice(missing, 2, QStringLiteral("必填字段为空："), false, QString());
}
