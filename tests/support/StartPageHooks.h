#pragma once

// The start pages' hooks of a window test: the classic interface (gUIMode 0), and the start-page
// refresh and flow-menu join recorded as "refresh:<menu>" and "join:<id>" in the fixture's list;
// restore() puts the previous hooks and interface back.

#include "base/Globals.h"
#include "widgets/StartPages.h"

#include <QString>
#include <QStringList>

class StartPageHookRecorder
{
public:
    void install(QStringList &hooks)
    {
        m_uiMode = gUIMode;
        gUIMode = 0;
        m_refresher = SetStartPageRefresher([&hooks](const QString &menu) { hooks << "refresh:" + menu; });
        m_joiner = SetStartPageFunctionJoiner([&hooks](const QString &id) { hooks << "join:" + id; });
    }

    void restore()
    {
        SetStartPageRefresher(m_refresher);
        SetStartPageFunctionJoiner(m_joiner);
        gUIMode = m_uiMode;
    }

private:
    qint32 m_uiMode = 0;
    StartPageRefresher m_refresher;
    StartPageFunctionJoiner m_joiner;
};
