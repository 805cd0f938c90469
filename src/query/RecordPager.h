#pragma once

// Reading a function object's rows page by page, newest key first. A page turn continues from the
// keys at the edges of the page shown rather than counting rows from the newest one, so rows that
// other workstations add or remove between two turns neither come back on the next page nor drop
// out between two pages. The pages are numbered from the page shown: the rows before it fill the
// pages before it (the first of them may be short), the rows after it the pages after it.

#include "platform/ado/Recordset.h"

#include <QString>
#include <QVariant>

class FunForm_cls;

class RecordPager
{
public:
    explicit RecordPager(qint32 pageSize = 4000) : m_pageSize(pageSize) {}

    qint32 pageSize() const { return m_pageSize; }
    void setPageSize(qint32 rows) { m_pageSize = rows; }

    // The number of the page shown (from 1); 0 when none is shown.
    qint32 currentPage() const { return m_page; }
    // The rows ordered before the page shown, and on it, when it was read.
    qint64 rowsBefore() const { return m_rowsBefore; }
    qint32 rowsShown() const { return m_rowsShown; }

    // Page `page` counted from the newest row, as a fresh read shows it (a page past the end is the
    // last page). Null when the read failed; the page shown is then forgotten.
    ado::RecordsetPtr readPage(FunForm_cls &form, qint32 page, const QString &windowKey);
    // Page `page` of the strip numbered from the page shown: the same page read again, or the
    // pages after (or before) it continued from its last (or first) key. Past either end the last
    // (or first) page is read. Without a page shown it is readPage. The rows past the page shown
    // are counted only as far as the page turned to: the whole count is the caller's to make.
    ado::RecordsetPtr turnTo(FunForm_cls &form, qint32 page, const QString &windowKey);
    // The pages for `total` rows around the page shown; without one, `total` split into pages
    // (0 when they fit one page).
    qint32 pageCount(qint64 total) const;
    // Forgets the page shown (an unpaged read).
    void reset();

private:
    // The read under a key bound that narrows it to one page.
    ado::RecordsetPtr readBounded(FunForm_cls &form, const QString &bound, const QString &windowKey);
    // Takes the edges of the page read; rowsBefore < 0: counted here.
    void settle(FunForm_cls &form, const ado::RecordsetPtr &rows, qint64 rowsBefore);

    qint32 m_pageSize;
    qint32 m_page = 0;
    qint64 m_rowsBefore = 0;
    qint32 m_rowsShown = 0;
    QVariant m_firstKey; // the edges of the page shown, newest first; null while none is known
    QVariant m_lastKey;
};
