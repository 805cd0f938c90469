#pragma once

// The record window's paging state, and the record count that runs on its own connection off the
// window thread, so that the first page is painted without waiting for it.

#include "query/RecordPager.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

// Counts the rows of one count statement on a connection of its own, on a worker thread; the
// answer (-1 when the count failed) reaches `arrived` on the thread that started it.
class BackgroundCount : public QObject
{
    Q_OBJECT
public:
    BackgroundCount(const QString &connectionString, const QString &statement, QObject *parent = nullptr);
    ~BackgroundCount() override;

    // Blocks until the worker has finished and delivers its answer now, unless already delivered.
    void wait();

signals:
    void arrived(qint32 total);

private:
    void deliver();

    QThread *m_thread = nullptr;
    std::shared_ptr<qint32> m_result;
    bool m_delivered = false;
};

struct GridPaging
{
    qint32 currentPage = 0; // 0: the window does not page
    qint32 totalCount = 0;  // the count of the last grid read; -1 when it failed
    int lastDisplay = 0;    // 0 none yet, 1 grid, 2 cards
    bool countPending = false; // the total of the page shown is still being counted
    // The index condition remembered per index-tree node key (NodeWheres).
    std::unique_ptr<QHash<QString, QString>> NodeWheres;
    // The count still running for the read shown.
    std::unique_ptr<BackgroundCount> pendingCount;
    // Reads the pages and turns them from the edges of the page shown.
    RecordPager pager;
    bool pagePicked = false; // a page label was clicked: the label of the page shown is marked
};

namespace GridPages {

// The number of pages of `total` records at `pageSize` a page, rounded up; 0 when the records fit
// one page (or the count failed).
qint32 pageCount(qint64 total, qint32 pageSize);

} // namespace GridPages
