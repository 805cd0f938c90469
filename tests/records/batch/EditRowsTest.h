#pragma once

// The batch change window as the user meets it: the main window shown, the ledger USE1 (物品: 名称,
// 数量, 日期 and a picture field) opened from the dispatcher, and "批量修改" docking the one batch
// window in the main window's pane. Balloons and notices are recorded, and so is the user log.

#include "records/grid/ClickHelpers.h"
#include "records/grid/RecordWindowTest.h"

#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "platform/xtp/DockingPaneManager.h"
#include "records/batch/Frm_EditRows.h"
#include "script/RunVar_cls.h"
#include "shell/MDIMain.h"
#include "shell/MainWindowPort.h"
#include "shell/RightsUser.h"
#include "shell/WindowRegistration.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>

class EditRowsTest : public RecordWindowTest
{
protected:
    // Block columns of the three offered fields of USE1: 名称, 数量, 日期.
    enum { NameCol = 2, CountCol = 6, DateCol = 10 };

    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Main_bas::UpgradeSystemTables();
        reloadCatalogues();
        m_admin.uName = "admin";
        gCurrUser = &m_admin;
        QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).remove(QStringLiteral("Settings"));
        Main_bas::RegisterAllWindows();
        m_before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
        messages = std::make_unique<TestMessageHandler>();
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            log << QString::number(type) + ":" + text;
        });
        m_previousRunVar = gRunVar;
        gRunVar = RunVar_cls::NewSystemValues();
    }

    void TearDown() override
    {
        delete m_main.data();
        Main_bas::SetMainWindowFactory(m_before);
        WindowRegistry::Clear();
        gRunVar = m_previousRunVar;
        SetCurrLogWriter(m_previousLog);
        messages.reset();
        gCurrUser = &user;
        RecordWindowTest::TearDown();
    }

    // The main window as start-up shows it; null after a failure.
    MDIMain *showMain()
    {
        EXPECT_TRUE(Main_bas::ShowMainWindow());
        m_main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
        if (m_main) {
            m_main->showNormal();
            m_main->setGeometry(0, 0, 1280, 800);
        }
        return m_main;
    }

    // USE1 opened from the dispatcher in the shown main window, its count arrived.
    Frm_Grid *openGrid(bool readOnly = false)
    {
        if (!m_main && !showMain())
            return nullptr;
        m_main->ActionFunRun(87, "USE1", readOnly, "台帐,USE1");
        QApplication::processEvents();
        auto *grid = m_main->findChild<Frm_Grid *>();
        if (grid)
            grid->waitForCount();
        return grid;
    }

    // "批量修改" of the record window: the batch window of the pane.
    Frm_EditRows *openBatch(Frm_Grid *grid)
    {
        grid->DBALLEdit();
        QApplication::processEvents();
        xtp::DockingPane *pane = m_main->DocPaneMG()->FindPane(MDIMain::BatchChangePane);
        return pane ? qobject_cast<Frm_EditRows *>(pane->AttachedWindow()) : nullptr;
    }

    // A click with the button on the sheet's cell.
    static void release(Frm_EditRows *edit, int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_TRUE(clickCell(edit->fpSpdView, col, row, button)) << col << "," << row;
    }

    static void pressEnter(QWidget *box) { pressKey(box, Qt::Key_Return); }

    // Types a value for the field of the block and confirms it with Enter.
    static void enterValue(Frm_EditRows *edit, int blockCol, int row, const QString &value)
    {
        release(edit, blockCol + 2, row);
        typeInto(edit->Txt_Input, value);
        pressEnter(edit->Txt_Input);
    }

    // Composes a formula for the field of the block from the list's items and the palette's
    // buttons (the pieces that name one), typed at the end of the box otherwise; confirms it with
    // the button.
    static void enterFormula(Frm_EditRows *edit, int blockCol, int row, const QStringList &pieces)
    {
        composeFormula(edit, blockCol, row, pieces);
        clickWidget(edit->QvButAtuOK);
    }
    // The same, the frame left open without confirming.
    static void composeFormula(Frm_EditRows *edit, int blockCol, int row, const QStringList &pieces)
    {
        release(edit, blockCol + 3, row);
        typeInto(edit->Txt_account, QString());
        for (const QString &piece : pieces) {
            const int item = edit->ImgComb_Fields->findText(piece);
            QvButton *button = nullptr;
            for (QvButton *b : edit->QvBut_Aut.mid(1))
                if (b->Caption() == piece)
                    button = b;
            if (item >= 0) {
                chooseComboIndex(edit->ImgComb_Fields, item);
            } else if (button) {
                clickWidget(button);
            } else {
                clickWidget(edit->Txt_account);
                pressKey(edit->Txt_account, Qt::Key_End, Qt::ControlModifier);
                typeKeys(edit->Txt_account, piece);
            }
        }
    }

    // "MC|SL|RQ" of each record of the window's data set, sorted (a server keeps no order).
    static QStringList loadedRecords(Frm_Grid *grid)
    {
        QStringList rows;
        const ado::RecordsetPtr data = grid->FormConfig()->DataSet;
        const bool onRecord = !data->Eof() && !data->Bof();
        const QVariant mark = onRecord ? data->Bookmark() : QVariant();
        for (data->MoveFirst(); !data->Eof(); data->MoveNext())
            rows << recordText(data->Field("MC").Value(), data->Field("SL").Value(), data->Field("RQ").Value());
        if (onRecord)
            data->setBookmark(mark);
        rows.sort();
        return rows;
    }

    // The same of the stored rows, in key order.
    QStringList storedRecords()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT MC, SL, RQ FROM USE1 ORDER BY ID_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << recordText(rs->Field("MC").Value(), rs->Field("SL").Value(), rs->Field("RQ").Value());
        return rows;
    }

    static QString recordText(const QVariant &name, const QVariant &count, const QVariant &date)
    {
        const QString day = date.isNull() ? QString() : date.toDateTime().toString("yyyy-MM-dd");
        return name.toString() + "|" + count.toString() + "|" + day;
    }

    // The user log lines that a batch run wrote.
    QStringList batchLog() const
    {
        QStringList lines;
        for (const QString &line : log)
            if (line.contains("执行批量修改"))
                lines << line;
        return lines;
    }

    std::unique_ptr<TestMessageHandler> messages;
    QStringList log;
    QPointer<MDIMain> m_main;

private:
    RightsUser m_admin{{}, true};
    Main_bas::MainWindowFactory m_before;
    CurrLogWriter m_previousLog;
    std::shared_ptr<RunVar_cls> m_previousRunVar;
};
