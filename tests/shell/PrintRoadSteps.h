#pragma once

// The steps of a person's road to paper on a machine with no printer: the print preview a window's
// 打印 opens, its own 打印 answered with the PDF file asked for in the save dialog, or its 设置 ▸ 打印机
// answered with the file typed into the print dialog before 打印; and the PDF file read back. Every
// step is input on the visible control.

#include "StatisticRoadSteps.h"
#include "support/FileDialogAnswers.h"

#include "support/PdfReadBack.h"

#include "platform/spread/SheetPageView.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/Frm_GridPrintDlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace printroad {

// Answers every save dialog that asks for a PDF file while it lives, by typing the path into the
// dialog's name box and Enter, and counts them.
class PdfFileAnswer
{
public:
    explicit PdfFileAnswer(QString path) : m_path(std::move(path))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
        m_timer.start();
    }

    int asked() const { return m_asked; }

private:
    void check()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == m_answered)
            return;
        m_answered = dialog;
        ++m_asked;
        filedialogs::typeFileName(dialog, m_path);
    }

    QString m_path;
    int m_asked = 0;
    QPointer<QFileDialog> m_answered;
    QTimer m_timer;
};

// What the preview showed and what the print asked for.
struct Seen
{
    int pages = 0;       // the pages the preview shows
    int fileDialogs = 0; // save dialogs that asked for the PDF file
    bool closed = false; // the preview went with 关闭
};

} // namespace printroad

class PrintRoadSteps : public StatisticRoadSteps
{
protected:
    using Seen = printroad::Seen;

    static QvButton *previewButton(Frm_GridPrint *preview, const QString &caption)
    {
        for (QvButton *button : std::as_const(preview->QvBut_Option)) {
            if (button->isVisible() && button->Caption() == caption)
                return button;
        }
        ADD_FAILURE() << "no preview button " << caption.toStdString();
        return nullptr;
    }

    // 设置: with a `page` (> 0) only that page chosen (从 page 到 page, 应用); then 打印机 with the PDF file
    // typed into the print dialog and 确定, and the settings' 关闭.
    static void choosePdfPrinter(Frm_GridPrint *preview, const QString &path, int page = 0)
    {
        answerModalWhenShown<Frm_GridPrintDlg>([path, page](Frm_GridPrintDlg *settings) {
            if (page > 0) {
                clickWidget(settings->Option1.at(3));
                typeInto(settings->Text1.at(0), QString::number(page));
                typeInto(settings->Text1.at(1), QString::number(page));
                clickWidget(settings->QvBut_Apply);
            }
            filedialogs::answerPrintDialog(path);
            clickWidget(settings->Cmd_Print);
            if (qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()))
                ADD_FAILURE() << "the print dialog stayed open";
            clickWidget(settings->QvBut_cancel);
        });
        clickWidget(previewButton(preview, QStringLiteral("设置")));
    }

    // The preview that `open` brings up: with a `chosen` file, 设置 ▸ 打印机 chooses it first (and
    // only the page `page` when one is given); then 打印, the save dialog (when one asks) answered
    // with `asked`, and 关闭.
    static Seen printFromPreview(const std::function<void()> &open, const QString &asked,
                                 const QString &chosen = QString(), int page = 0)
    {
        Seen seen;
        answerModalWhenShown<Frm_GridPrint>([&seen, asked, chosen, page](Frm_GridPrint *preview) {
            seen.pages = preview->fpSpPreview->pageCount();
            if (!chosen.isEmpty())
                choosePdfPrinter(preview, chosen, page);
            {
                const printroad::PdfFileAnswer answer(asked);
                clickWidget(previewButton(preview, QStringLiteral("打印")));
                seen.fileDialogs = answer.asked();
            }
            clickWidget(previewButton(preview, QStringLiteral("关闭")));
            seen.closed = !preview->isVisible();
            if (!seen.closed)
                preview->reject(); // the test has failed already
        });
        open();
        QCoreApplication::processEvents();
        return seen;
    }

    // The statistic's cell of the row `down` and the column `across`, right-clicked, and 显示明细
    // chosen: the detail view of the rows behind it, whose 打印 button `onDetail` is given.
    static void onDetailOf(Frm_SumView *view, const QString &down, const QString &across,
                           const std::function<void(QvButton *print)> &onDetail)
    {
        const spread::SheetModel *grid = view->fpSpd_grid->sheet();
        int row = 0, col = 0;
        for (int r = 1; r <= grid->maxRows(); ++r)
            if (grid->text(1, r) == down)
                row = r;
        for (int c = 1; c <= grid->maxCols(); ++c)
            if (grid->text(c, 0) == across)
                col = c;
        if (row == 0 || col == 0) {
            ADD_FAILURE() << "no cell " << down.toStdString() << " x " << across.toStdString();
            return;
        }
        answerModalWhenShown<QDialog>([onDetail](QDialog *detail) {
            QvButton *print = nullptr;
            for (QvButton *button : detail->findChildren<QvButton *>()) {
                if (button->isVisible() && button->toolTip() == QStringLiteral("打印"))
                    print = button;
            }
            if (print)
                onDetail(print);
            else
                ADD_FAILURE() << "no 打印 in the detail view " << detail->windowTitle().toStdString();
            pressKey(detail, Qt::Key_Escape);
            if (detail->isVisible()) {
                ADD_FAILURE() << "the detail view stayed open";
                detail->reject();
            }
        });
        if (!clickItem(view->fpSpd_grid, view->fpSpd_grid->model()->index(row - 1, col - 1), Qt::RightButton))
            return;
        chooseMenuItem(qobject_cast<QMenu *>(QApplication::activePopupWidget()), QStringLiteral("显示明细"));
        QCoreApplication::processEvents();
    }

    // The PDF file's text, all pages, and its page count; fails the test when there is no file or
    // it has no page.
    static QString pdfText(const QString &path, int *pages = nullptr)
    {
        const std::optional<PdfReadBack> back = readPdf(path);
        if (!back) {
            ADD_FAILURE() << "no PDF reading tools on this machine";
            return QString();
        }
        EXPECT_GT(back->pages, 0) << path.toStdString();
        if (pages)
            *pages = back->pages;
        return back->pageTexts.join(QLatin1Char('\n'));
    }

    // The words of a text, as a PDF's text shows them one after another.
    static QStringList words(const QString &text)
    {
        return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
};
