#pragma once

// The click command of a button cell of a designed form: a stored command (type 15) under the
// form's key, edited in the script editor.

#include "base/UnsavedChanges.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QVariant>

#include <memory>

class Command_Cls;
class QTreeWidget;
class QvButton;
class RunVar_cls;
class UC_EditOrder;

class Frm_InputEventConfig : public QDialog, public UnsavedWork
{
    Q_OBJECT
public:
    explicit Frm_InputEventConfig(QWidget *parent = nullptr);
    ~Frm_InputEventConfig() override;

    // Finds or makes the command of the button in row rRow, column cCol of the form fKey, keeps the
    // run variable (a std::shared_ptr<RunVar_cls>) and the button text, and starts the editor on
    // the command's script. Always false.
    Q_INVOKABLE bool LoadButEventInput(int rRow, int cCol, const QString &fKey, const QVariant &pVar,
                                       const QString &ButText);

    void QvBut_Find_Click();
    void QvBut_cancel_Click();

    // True once the script was touched since the load or the last apply.
    bool Changed() const;

    // A changed script: Escape, the title bar's close and "取消" ask first; 是 runs "确定".
    bool hasUnsavedWork() override { return isVisible() && Changed(); }
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override;
    void done(int result) override;
    std::shared_ptr<Command_Cls> Command() const { return m_command; }

    UC_EditOrder *UC_EtOd = nullptr;
    QTreeWidget *TrV = nullptr;
    QList<QIcon> ImgL;
    QvButton *QvBut_Find = nullptr;
    QvButton *QvBut_cancel = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::shared_ptr<Command_Cls> m_command;
    std::shared_ptr<RunVar_cls> m_runVar;
    QString m_buttonText;
    bool m_changed = false;
    // The script as the editor showed it after the load or the last apply.
    QString m_appliedScript;
};
