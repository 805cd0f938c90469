#pragma once

// The record editors on a ledger 记账 (JZ) with a field of every type, the child of 仓库 (CK) through
// its CK column and the parent of 明细 (MX) through MX's P_ID; message boxes and balloons recorded.

#include "records/grid/ClickHelpers.h"
#include "records/grid/RelatedLedgersTest.h"

#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "records/editor/Frm_DBEdit.h"
#include "records/editor/Frm_EditGrid.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <algorithm>
#include <memory>

class RecordEditorTest : public RelatedLedgersTest
{
protected:
    void SetUp() override
    {
        RelatedLedgersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto ledger = newKeyAndNameLedger("JZ", "记账");
        TFields &fields = ledger->Fields_();
        fields.Item("MC")->setcMustInput_bol(true);
        const auto add = [&](const char *name, const char *caption, qint16 type, const QString &defaultText = {}) {
            fields.Add(name, caption, type, 0, false, defaultText, false, true, false, false, QString(), 5, QString(),
                       "JZ");
        };
        add("ZS", "整数", 0, "7");
        add("SL", "数量", -1);
        add("BZ", "备注", -3, "[当天]");
        add("TP", "图片", -4);
        add("RQ", "日期", -5);
        add("YX", "有效", -7);
        add("CK", "仓库号", 0);
        add("DJ", "单价", -1);
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        ASSERT_TRUE(newKeyAndNameLedger("CK", "仓库")->SaveFieldsToDB());
        auto details = newKeyAndNameLedger("MX", "明细");
        details->Fields_().Add("P_ID", "记账号", 0, 0, false, QString(), false, true, false, false, QString(), 5,
                               QString(), "MX");
        ASSERT_TRUE(details->SaveFieldsToDB());
        reloadCatalogues();
    }

    // JZ the child of CK and the parent of MX.
    void relateEntries()
    {
        relate("CK", "ID_XH", "JZ", "CK");
        relate("JZ", "ID_XH", "MX", "P_ID");
    }

    // The function object of a record window on JZ, standing on its first record.
    std::shared_ptr<FunForm_cls> ledgerConfig()
    {
        Frm_Grid *window = openLedger("JZ");
        std::shared_ptr<FunForm_cls> config = window->FormConfig();
        if (config->DataSet && !config->DataSet->Eof())
            config->DataSet->MoveFirst();
        return config;
    }

    // An embedded editor opened on the ledger's current record in the state.
    Frm_EditGrid *openEditor(qint32 state, std::shared_ptr<FunForm_cls> config = {})
    {
        if (!config)
            config = ledgerConfig();
        m_editors.push_back(std::make_unique<Frm_EditGrid>());
        Frm_EditGrid *editor = m_editors.back().get();
        EXPECT_TRUE(editor->SetFields(config, state, nullptr));
        return editor;
    }

    // Closes the editor as its host's unload does.
    void closeEditor(Frm_EditGrid *editor)
    {
        for (auto it = m_editors.begin(); it != m_editors.end(); ++it) {
            if (it->get() == editor) {
                m_editors.erase(it);
                return;
            }
        }
    }

    static spread::SheetModel &sheetOf(SheetRecordEditor *editor) { return *editor->fpSpd_Edit->sheet(); }

    // The cell tagged with the field on the record sheet (0,0 when there is none).
    static QPair<int, int> cellOf(SheetRecordEditor *editor, const QString &field)
    {
        const spread::SheetModel &sheet = sheetOf(editor);
        for (int row = 1; row <= sheet.maxRows(); ++row)
            for (int col = 1; col <= sheet.maxCols(); ++col)
                if (sheet.tag(col, row) == field)
                    return {col, row};
        return {0, 0};
    }

    // Shows the editor's window (an embedded editor on its own, at the size it takes) unless it is shown.
    static void showEditor(SheetRecordEditor *editor)
    {
        if (!editor->window()->isVisible())
            editor->window()->show();
        if (!editor->isVisible())
            editor->show();
    }

    // Chooses the related ledger of that caption in the editor's list of lower sheets.
    static void chooseSubTable(SheetRecordEditor *editor, const QString &caption)
    {
        showEditor(editor);
        ASSERT_GE(editor->ComSubTable->findText(caption), 0) << caption.toStdString();
        chooseComboText(editor->ComSubTable, caption);
    }

    // Types the text into the field's cell as a person does: the editor's window shown, the cell opened
    // with a double click, what it holds selected and typed over (an empty text deleted), and the cell
    // left: with Enter, or, where the cell takes several lines, with a click on its neighbour.
    static void typeField(SheetRecordEditor *editor, const QString &field, const QString &text)
    {
        const auto [col, row] = cellOf(editor, field);
        ASSERT_GT(col, 0) << field.toStdString();
        showEditor(editor);
        spread::SheetView *sheet = editor->fpSpd_Edit;
        ASSERT_TRUE(doubleClickCell(sheet, col, row)) << field.toStdString();
        QWidget *cell = QApplication::focusWidget();
        ASSERT_TRUE(cell && sheet->isAncestorOf(cell)) << "the cell of " << field.toStdString() << " did not open";
        pressKey(cell, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            pressKey(cell, Qt::Key_Delete);
        else
            typeKeys(cell, text);
        if (qobject_cast<QPlainTextEdit *>(cell))
            clickCell(sheet, col > 1 ? col - 1 : col + 1, row);
        else
            pressKey(cell, Qt::Key_Return);
    }

    void TearDown() override
    {
        m_editors.clear();
        RelatedLedgersTest::TearDown();
    }

private:
    std::vector<std::unique_ptr<Frm_EditGrid>> m_editors;
};
