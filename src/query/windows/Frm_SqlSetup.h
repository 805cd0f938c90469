#pragma once

// The query editor "资源查询" of the form and report designers: two steps (the main ledger with its
// shown fields; the condition and the sort) that fill a query object the opener hands over and call
// the opener back through ChangeSQL. It saves nothing itself. Modal; each InitPara starts afresh.

#include "base/UnsavedChanges.h"
#include "query/windows/QueryChooser.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Frm_SqlSetup : public QueryChooser, public UnsavedWork
{
    Q_OBJECT
public:
    explicit Frm_SqlSetup(QWidget *parent = nullptr);
    ~Frm_SqlSetup() override;

    // Loads the window afresh on the query, which the finish fills in place; the opener is called
    // back through ChangeSQL (none: the finish only fills the query).
    Q_INVOKABLE void InitPara(std::shared_ptr<RemindSub_Cls> query, QObject *opener);
    // Fills both trees from the query: its ledger with every field and its related ledgers, then its
    // select list shown. False after a reported error, the trees keeping what was added.
    Q_INVOKABLE bool SetViewFieldByRimend(std::shared_ptr<RemindSub_Cls> query);
    bool CheckStep(int step) override;
    // Writes the query object from the steps; false (logged and shown) on an error, the object then
    // unchanged.
    bool GetSelectValue();

    std::shared_ptr<RemindSub_Cls> Query() const { return m_query; }

    // What the steps show differs from the query handed over: 是 runs the steps' checks and "应用".
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override { return FinishThroughSteps(); }
    void dropUnsavedWork() override { markClean(); }
    QObject *Opener() const { return m_opener; }

protected:
    // The window unloads: the query object and the opener are let go, the builder with them.
    void done(int result) override;
    void FinishClicked() override;
    QString OfferedLedger(const DB_TbaleKey &relation) const override;
    void SetUpWhereBuilder(Frm_SelWhere &builder) override;
    QString ChooserName() const override { return QStringLiteral("Frm_SqlSetup"); }

private:
    QString shownInputs() const;
    void markClean() { m_cleanInputs = shownInputs(); }

    std::shared_ptr<RemindSub_Cls> m_query;
    QPointer<QObject> m_opener;
    // The query's stored sort, chosen in the sort rows once they are first filled in this opening.
    QString m_storedSort;
    QString m_cleanInputs;
};
