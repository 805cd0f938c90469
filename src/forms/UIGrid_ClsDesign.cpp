// Design-time work on a form: cell properties following inserted and deleted sheet rows and
// columns, and the design check with its log file.

#include "forms/UIGrid_Cls.h"

#include "base/LoggedFiles.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "forms/UIGridArea.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TTable_Cls.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"
#include "query/DB_TableData.h"

#include <QDir>

namespace {

const QString kDesignCrLf = QStringLiteral("\r\n");

qint32 &designLineOf(TFieldUIProper &pro, bool rows)
{
    return rows ? pro.Row_ : pro.Col_;
}

// Moves the property by the offset, gives it the name of its new place and, when it was never
// stored, its new key (its state kept); then marks it changed (a new one stays new).
void designMove(TFieldUIProS &pros, const std::shared_ptr<TFieldUIProper> &pro, qint32 offset, bool rows)
{
    const QString oldKey = pro->GetIndexKey();
    designLineOf(*pro, rows) += offset;
    pro->Name_ = pro->GetNameByPos();
    if (pro->Key_.isEmpty()) {
        if (pros.HasIndexInMcol(oldKey))
            pros.Remove(oldKey);
        pros.AddPros(pro, true);
    }
    pro->StateChange(TFieldUIProper::StateChanged);
}

// The properties on the line, from the last list position to the first. A copy, because moving
// a never-stored property re-adds it at the end of the list.
QList<std::shared_ptr<TFieldUIProper>> designOnLine(const TFieldUIProS &pros, qint32 line, bool rows)
{
    QList<std::shared_ptr<TFieldUIProper>> found;
    for (qint32 i = pros.Count(); i >= 1; --i) {
        const std::shared_ptr<TFieldUIProper> pro = pros.Item(i);
        if (designLineOf(*pro, rows) == line)
            found << pro;
    }
    return found;
}

// Inserting: from the last line down to the position, so a moved property lands on a line passed
// already and moves once.
void designInsert(TFieldUIProS &pros, qint32 position, qint32 count, bool rows)
{
    const qint32 last = rows ? pros.GetMaxRow() : pros.GetMaxCoL();
    for (qint32 line = last; line >= position; --line) {
        for (const auto &pro : designOnLine(pros, line, rows))
            designMove(pros, pro, count, rows);
    }
}

// Deleting: from the position outwards. The properties on the deleted line go (a stored one is
// deleted by the next save), the ones beyond move back.
void designDelete(TFieldUIProS &pros, qint32 position, qint32 count, bool rows)
{
    const qint32 last = rows ? pros.GetMaxRow() : pros.GetMaxCoL();
    for (qint32 line = position; line <= last; ++line) {
        for (const auto &pro : designOnLine(pros, line, rows)) {
            if (line != position) {
                designMove(pros, pro, -count, rows);
            } else if (pro->Key_.isEmpty()) {
                pros.Remove(pro->GetIndexKey());
            } else {
                pro->StateChange(TFieldUIProper::StateDeleted);
            }
        }
    }
}

} // namespace

void UIGrid_Cls::DesDelCol(qint32 col, qint32 count)
{
    designDelete(*CellDBPros(), col, count, false);
}

void UIGrid_Cls::DesAddNewCol(qint32 col, qint32 count)
{
    designInsert(*CellDBPros(), col, count, false);
}

void UIGrid_Cls::DesDelRow(qint32 row, qint32 count)
{
    designDelete(*CellDBPros(), row, count, true);
}

void UIGrid_Cls::DesAddNewRow(qint32 row, qint32 count)
{
    designInsert(*CellDBPros(), row, count, true);
}

QString UIGrid_Cls::DesignCheckReport(const QString &cellText, const QString &raleText, const QString &areaText)
{
    QString report;
    if (!cellText.isEmpty())
        report = QStringLiteral("   比较严重的错误请修正：-------------------") + kDesignCrLf + cellText;
    if (!raleText.isEmpty())
        report += kDesignCrLf + QStringLiteral("    可能的错误，请核实：-------------------") + kDesignCrLf + raleText;
    if (!areaText.isEmpty())
        report += kDesignCrLf + QStringLiteral("    多余的设置，请核查：-------------------") + kDesignCrLf + areaText;
    return report;
}

bool UIGrid_Cls::CheckGridDesEachOne(bool show)
{
    const QString report = DesignCheckReport(CheckCellPro(), CheckRales(), CheckArea());
    if (report.isEmpty())
        return true;
    if (show
        && PublicFunction_Bas::ShowMsg(QStringLiteral("出现不配的信息，建议您查看日志？"), 36, QStringLiteral("错误提示"))
               == 6) {
        const QString path = QDir(SysInfo_cls::AppPath()).filePath(QStringLiteral("GridErr.txt"));
        if (PublicFunction_Bas::WriteTextFile(path, report))
            PublicFunction_Bas::OpenPathOrUrl(path);
    }
    return false;
}

QString UIGrid_Cls::CheckCellPro()
{
    const std::shared_ptr<DBRESets_Cls> sets = DBSets();
    QString lines;
    for (const std::shared_ptr<TFieldUIProper> &pro : *CellDBPros()) {
        const QString table = pro->GetTableKey();
        const QString field = pro->GetFieldKey();
        if (!sets || !sets->HasTableData(table)) {
            lines += QStringLiteral("不存在【") + pro->GetNameByPos() + QStringLiteral("】中所描述的表--[") + table
                     + QStringLiteral("] ") + kDesignCrLf;
            continue;
        }
        const std::shared_ptr<TTable_Cls> columns =
            sets->DBTables_().Exists(table) ? sets->DBTables_().Item(table)->tTable() : nullptr;
        if (!columns || !columns->HasFields(field))
            lines += QStringLiteral("不存在【") + pro->GetNameByPos() + QStringLiteral("】中所描述的字段--[") + field
                     + QStringLiteral("] ") + kDesignCrLf;
    }
    return lines;
}

QString UIGrid_Cls::CheckRales()
{
    const std::shared_ptr<DBRESets_Cls> sets = DBSets();
    const qint32 dataSets = sets ? sets->DBSelectS_().Count() : 0;
    if (dataSets > 1 && DbRale().Count() + 1 < dataSets)
        return QStringLiteral("建议您设置数据集合间的关系，否则将可能产生大量不必要的工作。");
    return QString();
}

QString UIGrid_Cls::CheckArea()
{
    const std::shared_ptr<TFieldUIProS> pros = CellDBPros();
    QString lines;
    for (const std::shared_ptr<UIGridArea> &area : Areas()) {
        if (area->GetMyCellsPro(*pros)->Count() == 0)
            lines += QStringLiteral("【") + area->GetStrPOs()
                     + QStringLiteral("】区域不存在任何，数据绑定单元格，该区章节可能是无效的，建议您删除该章节。")
                     + kDesignCrLf;
    }
    return lines;
}
