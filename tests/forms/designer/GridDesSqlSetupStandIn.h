#pragma once

#include "query/RemindSub_Cls.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QDialog>

#include <memory>
#include <vector>

// The program's query editor, registered under its name: records each opening and closes at once,
// as a cancelled editor does.
class GridDesSqlSetupStandIn : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    Q_INVOKABLE void InitPara(std::shared_ptr<RemindSub_Cls> query, QObject *opener)
    {
        openings.push_back({this, std::move(query), opener, false});
    }

    struct Opening
    {
        GridDesSqlSetupStandIn *editor;
        std::shared_ptr<RemindSub_Cls> query;
        QObject *opener;
        bool shownModally;
    };
    static inline std::vector<Opening> openings;
    static inline int made = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!openings.empty())
                    openings.back().shownModally = QApplication::activeModalWidget() == this;
                reject();
            },
            Qt::QueuedConnection);
    }
};

// The designer keeps one editor for the whole program, so every test that reaches it registers
// this same stand-in.
inline void registerGridDesSqlSetupStandIn()
{
    WindowRegistry::Register(QStringLiteral("Frm_SqlSetup"), [](QWidget *parent) {
        ++GridDesSqlSetupStandIn::made;
        return new GridDesSqlSetupStandIn(parent);
    });
}
