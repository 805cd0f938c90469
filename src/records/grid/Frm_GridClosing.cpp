// The record window's closing: what the user changed of its layout is stored, per user or for
// all users, and the window lets go of what it holds. Only unsaved record changes kept at their
// question (closeEvent) stop a closing; the steps here never do.

#include "records/grid/Frm_Grid.h"
#include "records/grid/GridControls.h"

#include "base/ConnectionLoss.h"
#include "base/MessageHandler.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/UIFont_Cls.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "rights/CUser_cls.h"
#include "widgets/GridPrintSettings.h"

#include <QComboBox>
#include <QDateEdit>

namespace {

// The field of the window's table that grid column `col` is bound to; null for a column without
// a data field or one that is not a field of the table.
std::shared_ptr<TField> boundField(const spread::SheetView &grid, const TTable_Cls *table, int col)
{
    const QString dataField = grid.sheet()->colDataField(col);
    if (!table || dataField.isEmpty() || !table->Fields_().Exists(dataField))
        return nullptr;
    return table->Fields_().Item(dataField);
}

// The date-filter rows of the filter panel, element 0 first: "Pic_Date1", "Pic_Date1_<n>".
QList<QWidget *> dateFilterRows(const QWidget *window)
{
    QList<QWidget *> rows;
    QWidget *first = window->findChild<QWidget *>(QStringLiteral("Pic_Date1"));
    if (!first)
        return rows;
    rows << first;
    for (int n = 1;; ++n) {
        QWidget *row = window->findChild<QWidget *>(QStringLiteral("Pic_Date1_%1").arg(n));
        if (!row)
            break;
        rows << row;
    }
    return rows;
}

// A row's picker: "DTPK_Star" / "DTPk_End" in element 0, with "_<n>" after it in row n.
QDateEdit *datePicker(const QWidget *row, const QString &name, int n)
{
    return row->findChild<QDateEdit *>(n == 0 ? name : QStringLiteral("%1_%2").arg(name).arg(n));
}

} // namespace

void Frm_Grid::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // What the window keeps of itself is written on the side: a database gone is not told for it.
    const ConnectionLoss::Doing aside(ConnectionLoss::Work::Aside);
    const std::shared_ptr<FunForm_cls> config = FormConfig();

    // The next window that needs the virtual fields reads them again.
    GridControls::tolerant([] {
        gVMFieldDriveCol.reset();
        gVMFieldCol.reset();
    });
    GridControls::tolerant([this] {
        m_events.SortField.clear();
        m_events.SortDirection.clear();
        SortChanged = false;
    });

    if (fpSpd_Grid->dataSource()) {
        const TTable_Cls *table = config->SelTable.get();
        const int columns = fpSpd_Grid->sheet()->maxCols();
        GridControls::tolerant([&] {
            for (int col = 1; col <= columns; ++col) {
                if (const std::shared_ptr<TField> field = boundField(*fpSpd_Grid, table, col))
                    field->setWidth(qint32(vb::RoundBankers(fpSpd_Grid->sheet()->colWidth(col))));
            }
        });
        GridControls::tolerant([&] {
            if (!gCurrUser || !gCurrUser->IsSupMan() || !m_events.ColumnsMoved)
                return;
            const int answer = PublicFunction_Bas::ShowMsg(
                QStringLiteral("栏目的顺序被改变,以后是否使用现在的栏目顺序?"),
                PublicFunction_Bas::MsgYesNo + PublicFunction_Bas::MsgInformation);
            if (answer != MessageHandler::IdYes)
                return;
            QStringList names;
            for (int col = 1; col <= columns; ++col) {
                if (const std::shared_ptr<TField> field = boundField(*fpSpd_Grid, table, col))
                    names << field->GetFullName2();
            }
            if (!names.isEmpty())
                SaveSelectSQL(names.join(QLatin1Char(',')), config->ElseTables, false);
        });
        // Every user's closing stores the index-tree field of the last choice, for all users.
        GridControls::tolerant([&] {
            if (ImgCob->currentIndex() >= 0)
                config->SelSortIndex = ImgCob->currentData(Qt::UserRole).toString();
            config->WriteIndexSortSQL();
        });
        GridControls::tolerant([&] {
            if (UIFontState == 6 && config->SelTable)
                config->SelTable->setTableFont(*UIFont);
        });
    }

    GridControls::tolerant([&] {
        const QList<QWidget *> rows = dateFilterRows(this);
        if (rows.isEmpty() || rows.first()->isHidden() || !gCurrUser)
            return;
        for (int n = 0; n < rows.size(); ++n) {
            for (const auto &[picker, tag] : {std::pair{QStringLiteral("DTPK_Star"), QStringLiteral("InputDateS")},
                                              std::pair{QStringLiteral("DTPk_End"), QStringLiteral("InputDateE")}}) {
                if (const QDateEdit *edit = datePicker(rows.at(n), picker, n)) {
                    gCurrUser->SetPameStr(config->KeyStr + edit->property("Tag").toString(), tag,
                                          vb::Format(QDateTime(edit->date(), QTime()), QStringLiteral("Short Date")));
                }
            }
        }
    });
    GridControls::tolerant([&] {
        if (gCurrUser)
            gCurrUser->SetPameStr(config->KeyStr, QStringLiteral("UIFRM"), GetUIFrmStr());
    });
    GridControls::tolerant([&] { PublicFunction_Bas::SavePrintSettings(*fpSpd_Grid, config->Caption()); });

    // Windows still shown stay open until their own closing; only the references go.
    TabPopup = nullptr;
    m_recordEditor = nullptr;
    m_formConfig.reset();
    PopuBar = nullptr;
    GroupOpenPicture = QPixmap();
    GroupClosedPicture = QPixmap();
    IndexPopup = nullptr;
}
