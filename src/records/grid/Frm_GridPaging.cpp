// Reading the record window's records page by page, the page strip, the progress bar and the
// value that the pop-up input list hands back.

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "common/UIFont_Cls.h"
#include "controls/QvPressBar.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Connection.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"

#include <QApplication>
#include <QScopeGuard>
#include <QLabel>
#include <QThread>
#include <QTreeWidget>

#include <utility>

// --- the count on its own connection -------------------------------------------------------------------

BackgroundCount::BackgroundCount(const QString &connectionString, const QString &statement, QObject *parent)
    : QObject(parent)
    , m_result(std::make_shared<qint32>(-1))
{
    const std::shared_ptr<qint32> result = m_result;
    m_thread = QThread::create([connectionString, statement, result] {
        try {
            const ado::ConnectionPtr connection = ado::Connection::create();
            connection->Open(connectionString);
            const ado::RecordsetPtr rows = connection->Execute(statement);
            if (rows && rows->State() == ado::adStateOpen && !rows->Eof())
                *result = qint32(rows->Field(0).Value().toLongLong());
            connection->Close();
        } catch (...) {
            *result = -1; // the window counts again on its own connection
        }
    });
    connect(m_thread, &QThread::finished, this, &BackgroundCount::deliver);
    m_thread->start();
}

BackgroundCount::~BackgroundCount()
{
    if (m_thread->isRunning()) {
        // Nobody waits for the answer any more: the thread ends on its own and then goes.
        m_thread->disconnect(this);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    } else {
        delete m_thread;
    }
}

void BackgroundCount::wait()
{
    m_thread->wait();
    deliver();
}

void BackgroundCount::deliver()
{
    if (m_delivered)
        return;
    m_delivered = true;
    emit arrived(*m_result);
}

qint32 GridPages::pageCount(qint64 total, qint32 pageSize)
{
    if (pageSize <= 0 || total <= pageSize)
        return 0;
    return qint32(total / pageSize + (total % pageSize != 0 ? 1 : 0));
}

// --- reading ------------------------------------------------------------------------------------------------

bool Frm_Grid::ShowData()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (QTreeWidgetItem *node = TreeV->currentItem(); node && node->isSelected()) {
        if (!m_paging.NodeWheres)
            m_paging.NodeWheres = std::make_unique<QHash<QString, QString>>();
        const QString key = node->data(0, Qt::UserRole).toString();
        if (m_paging.NodeWheres->value(key).isEmpty() && !config->IndexWhere.isEmpty())
            m_paging.NodeWheres->insert(key, config->IndexWhere);
    }
    if (config->ViewMode == FunForm_cls::ViewModeSelect)
        SpreadAddSelCol();
    // The counts and the page read on one session, as the first page's: without the hold each of
    // them would open the program's connection and close it again.
    const ConnectionHold oneSession(gDBBase);
    // The database gone (the server stopped, the file moved away) has been told: the window keeps
    // what it shows.
    if (gDBBase && !gDBBase->OpenConnection())
        return false;
    StarPree();
    m_events.SortField.clear();
    m_events.SortDirection.clear();
    PicSort->hide();
    // A count still running belongs to the read being replaced.
    m_paging.pendingCount.reset();
    const bool pageTurn = std::exchange(m_pageTurn, false);

    bool result = false;
    fpSpd_Grid->setRedraw(false);
    try {
        QvCopt->setText(config->Caption());
        if (config->ViewMode == 0) {
            qint32 mode = config->GroupS.isEmpty() ? FunForm_cls::ViewModeBrowse : FunForm_cls::ViewModeGrouped;
            SetViewMode(mode);
        }
        if (config->ViewMode == FunForm_cls::ViewModeGrouped)
            showGroupedData();
        else
            showGridPage(pageTurn);
        setWindowTitle(windowCaption());
        result = config->DataSet != nullptr;
    } catch (const TrappedError &) {
        result = false;
    }
    fpSpd_Grid->setRedraw(true);
    OutPree();
    return result;
}

void Frm_Grid::showGroupedData()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    m_paging.lastDisplay = 2;
    config->GetGroupData(false);
    ShowCartList(config->DataSet);
    m_paging.totalCount = config->DataSet ? config->DataSet->RecordCount() : -1;
    fpSpd_Grid->sheet()->setMaxRows(fpSpd_Grid->sheet()->lastDataRow() + 2);
    QvCopt->setText(config->Caption() + QLatin1Char('[')
                    + QString::number(config->DataSet ? config->DataSet->RecordCount() : 0) + QLatin1Char(']'));
}

void Frm_Grid::showGridPage(bool pageTurn)
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (m_display.SettingsBeforeCards) {
        // The cards were plain cells with a look of their own: the records come on a clean sheet with
        // the settings it had before them.
        spread::SheetModel *sheet = fpSpd_Grid->sheet();
        fpSpd_Grid->setDataSource(nullptr);
        sheet->reset(0, 0);
        sheet->setSettings(*std::exchange(m_display.SettingsBeforeCards, std::nullopt));
        SetupGridDefaults();
    }
    RecordPager &pager = m_paging.pager;
    pager.setPageSize(m_pageSize);
    const QString countStatement = config->CountStatement();
    const QString connectionString = gAdoConn ? gAdoConn->ConnectionString() : QString();
    bool countInBackground = false;
    qint32 total = -1;
    if (!pageTurn && m_paging.currentPage > 1) {
        total = config->GetDataCount();
    } else {
        // Whether the records fit one page is settled by visiting at most one page more of them;
        // the full count of a larger set runs on its own connection while the page shows. A page
        // turn counts again too: other workstations may have added or removed rows.
        total = config->GetDataCountUpTo(m_pageSize);
        if (total > m_pageSize) {
            countInBackground = !countStatement.isEmpty() && !connectionString.isEmpty() && gAdoConn
                                && !gAdoConn->inTransaction();
            if (!countInBackground)
                total = config->GetDataCount();
        }
    }

    // A turn shows the total counted before until the new count arrives.
    const bool keepTotal = pageTurn && countInBackground && m_paging.totalCount >= 0;
    if (!countInBackground)
        m_paging.totalCount = total;
    else if (!keepTotal)
        m_paging.totalCount = -1;
    if (countInBackground || GridPages::pageCount(total, m_pageSize) > 0) {
        if (m_paging.currentPage == 0)
            m_paging.currentPage = 1;
    } else {
        m_paging.currentPage = 0;
        PicPage->hide();
    }
    m_paging.countPending = countInBackground && !keepTotal;

    const bool paged = m_paging.currentPage != 0;
    config->KnownDataCount = countInBackground ? -1 : total;
    const auto forgetCount = qScopeGuard([&config] { config->KnownDataCount = -1; });
    ado::RecordsetPtr data;
    if (!paged) {
        pager.reset();
        data = config->GetData(true, 0, 0, m_windowKey);
    } else if (pageTurn) {
        data = pager.turnTo(*config, m_paging.currentPage, m_windowKey);
    } else {
        data = pager.readPage(*config, m_paging.currentPage, m_windowKey);
    }
    QvPBar->setValue(10);
    if (UIFont->FName().isEmpty()) {
        if (const std::shared_ptr<TTable_Cls> ledger = mainLedger()) {
            *UIFont = ledger->TableFont();
            ApplyGridFont(*UIFont);
        }
    } else if (m_paging.lastDisplay == 2) {
        ApplyGridFont(*UIFont);
    }
    m_paging.lastDisplay = 1;
    QvPBar->setValue(12);
    if (!m_display.colorRuleRead)
        ReadColorSet();
    m_display.PictureColumns = {{0, QString()}};
    m_display.LastFillRow = 0;
    if (!data) {
        // Never the previous page under the new number: no rows, and no page in the caption.
        m_paging.countPending = false;
        fpSpd_Grid->setDataSource(nullptr);
        fpSpd_Grid->sheet()->setMaxRows(0);
        m_paging.currentPage = 0;
        pager.reset();
        QvCopt->setText(config->Caption());
        return;
    }
    if (paged) {
        // The page read is numbered from where it stands among the rows now.
        m_paging.currentPage = std::max(1, pager.currentPage());
        if (!m_paging.countPending)
            showPageLabels(m_paging.totalCount);
    }
    fpSpd_Grid->setDataSource(data);
    if (countInBackground) {
        m_paging.pendingCount = std::make_unique<BackgroundCount>(connectionString, countStatement);
        connect(m_paging.pendingCount.get(), &BackgroundCount::arrived, this, &Frm_Grid::applyCount);
    }
}

void Frm_Grid::showPageLabels(qint32 total)
{
    const qint32 pages = m_paging.pager.currentPage() > 0 ? m_paging.pager.pageCount(total)
                                                          : GridPages::pageCount(total, m_pageSize);
    if (pages > 0) {
        BuildPageLabels(pages);
        m_paging.currentPage = std::max(1, std::min(m_paging.currentPage, pages));
        markPageLabels();
    } else {
        m_paging.currentPage = 0;
        m_paging.pager.reset();
        PicPage->hide();
    }
}

void Frm_Grid::applyCount(qint32 total)
{
    if (total < 0)
        total = FormConfig()->GetDataCount(); // the program's own connection
    m_paging.countPending = false;
    m_paging.totalCount = total;
    showPageLabels(total);
    showGridCaption();
    // The answer is used; the finished count goes with the next event loop pass.
    if (m_paging.pendingCount)
        m_paging.pendingCount.release()->deleteLater();
    emit countArrived();
}

void Frm_Grid::waitForCount()
{
    if (m_paging.pendingCount)
        m_paging.pendingCount->wait();
}

void Frm_Grid::showGridCaption()
{
    const QString caption = FormConfig()->Caption();
    if (m_paging.countPending) {
        QvCopt->setText(caption);
    } else if (m_paging.currentPage != 0) {
        QvCopt->setText(caption + QLatin1Char('[') + QString::number(m_paging.totalCount) + QStringLiteral("] 第")
                        + QString::number(m_paging.currentPage) + QStringLiteral("页 "));
    } else {
        const qint32 shown = m_paging.totalCount > 0 ? m_paging.totalCount : fpSpd_Grid->sheet()->maxRows();
        QvCopt->setText(caption + QLatin1Char('[') + QString::number(shown) + QLatin1Char(']'));
    }
}

void Frm_Grid::countRecordsChange(qint64 delta)
{
    // A count still running, or one that failed, is no number to move.
    if (delta == 0 || m_paging.countPending || m_paging.totalCount < 0)
        return;
    m_paging.totalCount = qint32(std::max<qint64>(0, m_paging.totalCount + delta));
    showGridCaption();
}

void Frm_Grid::ApplyGridFont(const UIFont_Cls &font)
{
    if (font.FName().isEmpty())
        return;
    fpSpd_Grid->setRedraw(false);
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const spread::SheetRange all(-1, -1);
    QFont face = sheet->font(1, 1);
    face.setFamily(font.FName());
    if (font.fSize() > 0)
        face.setPointSize(font.fSize());
    face.setBold(font.fBold());
    face.setItalic(font.FItalic());
    face.setUnderline(font.FUnderline());
    face.setStrikeOut(font.FStrikethrough());
    sheet->setFont(all, face);
    sheet->setForeColor(all, vb::colorFromVb(font.ForeColor()));
    fpSpd_Grid->setRedraw(true);
}

// --- the page strip -------------------------------------------------------------------------------------------

void Frm_Grid::BuildPageLabels(qint32 pages)
{
    const int highest = int(Lab_PageNumber.size()) - 1;
    for (int c = std::max(pages, highest); c >= 1; --c) {
        if (c > pages && c <= highest) {
            delete Lab_PageNumber.takeAt(c);
        }
    }
    for (int c = int(Lab_PageNumber.size()); c <= pages; ++c)
        Lab_PageNumber.append(makePageLabel(c));
    PicPage->show();
    PicPage->raise();
    Pic_right_Resize(); // lays the labels out in the strip's width
}

int Frm_Grid::ArrangePageLabels(int width)
{
    // Each label beside the one before; one that would reach past the strip's right edge starts
    // the next row at the first label's place. The strip grows upwards by its rows (Pic_right_Resize).
    const int gap = tw(88);
    const int rowStep = tw(255);
    const int top = Lab_PageNumber.at(0)->y();
    int row = 0;
    for (int i = 1; i < Lab_PageNumber.size(); ++i) {
        QLabel *before = Lab_PageNumber.at(i - 1);
        QLabel *label = Lab_PageNumber.at(i);
        label->adjustSize();
        label->resize(std::max(label->width() + 4, tw(120)), before->height());
        int x = before->x() + before->width() + gap;
        if (i > 1 && x + label->width() > width) {
            x = Lab_PageNumber.at(1)->x();
            ++row;
        }
        label->move(x, top + row * rowStep);
        label->show();
    }
    return row + 1;
}

void Frm_Grid::Lab_PageNumber_Click(int index)
{
    if (index <= 0 || !SettleUnsavedChanges())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showPage(index);
    QApplication::restoreOverrideCursor();
}

bool Frm_Grid::showPage(qint32 page)
{
    m_paging.currentPage = page;
    m_pageTurn = true;
    if (!ShowData())
        return false;
    m_paging.pagePicked = true;
    markPageLabels();
    return true;
}

void Frm_Grid::markPageLabels()
{
    if (!m_paging.pagePicked)
        return;
    // The page shown, which new or removed rows may have given another number than the one picked.
    for (int i = 1; i < Lab_PageNumber.size(); ++i) {
        QLabel *label = Lab_PageNumber.at(i);
        QFont font = label->font();
        font.setBold(i == m_paging.currentPage);
        label->setFont(font);
    }
}

// --- progress bar ---------------------------------------------------------------------------------------------

void Frm_Grid::StarPree()
{
    QvPBar->setValue(5);
    QvPBar->setMax(100);
    QvPBar->move(Pic_right->x() + tw(400), fpSpd_Grid->y() + fpSpd_Grid->height() / 2);
    QvPBar->resize(std::max(0, fpSpd_Grid->width() - tw(800)), QvPBar->height());
    QvPBar->show();
    QvPBar->raise();
}

void Frm_Grid::OutPree()
{
    QvPBar->hide();
    QvPBar->setValue(0);
}

// --- the value of the pop-up input list ---------------------------------------------------------------------

QVariant Frm_Grid::BackFocus(const QVariant &value)
{
    try {
        if (value.toString() != ActiveCellOldValue.toString()) {
            PutValueInActiveCell(value);
            ActiveCellOldValue = value;
        }
    } catch (const TrappedError &) {
        // The active cell keeps its value.
    }
    return QVariant();
}

bool Frm_Grid::PutValueInActiveCell(const QVariant &value)
{
    const int col = fpSpd_Grid->activeCol();
    const int row = fpSpd_Grid->activeRow();
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const QString field = sheet->colDataField(col);
    const ado::RecordsetPtr data = FormConfig()->DataSet;
    if (sheet->cellType(col, row) == spread::CellType::Date) {
        if (!field.isEmpty() && data && vb::IsDate(value)) {
            const QString text = vb::Format(vb::CDate(value), QStringLiteral("YYYY-MM-DD"));
            data->Field(field).setValue(text);
            sheet->setText(col, row, text);
            QCoreApplication::processEvents();
        }
    } else if (!field.isEmpty() && data) {
        data->Field(field).setValue(value.toString());
        sheet->setText(col, row, value.toString());
    } else {
        sheet->setText(col, row, value.toString());
    }
    QCoreApplication::processEvents();
    return true;
}
