// The print of the two fixed statistic windows: 打印 shows the result in the print preview, whose
// own 打印 puts it on paper; with no printer on the machine, into the PDF file the person names.

#include "FixedStatFixture.h"

#include "support/ModalAnswer.h"
#include "support/PdfReadBack.h"

#include "controls/QvButton.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetPageView.h"
#include "stats/windows/Frm_StatSum.h"
#include "stats/windows/frm_StatCount.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Frm_GridPrint.h"

#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace fixedstatprint {

// Prints the result of both fixed statistic windows and reads the paper copy back as text. Each
// case opens a window and makes its result; the test then clicks 打印, answers the preview from a
// callback, prints from there into a PDF in a temporary directory and looks for the expected words
// in it. A replaced save-file chooser supplies the file name, so no file dialog waits for a
// person.
class FixedStatPrintTest : public FixedStatTest
{
protected:
    // Goes by caption and skips hidden buttons, so a button the preview has but does not show
    // counts as missing. A miss is recorded as a failure here and gives nullptr.
    static QvButton *previewButton(Frm_GridPrint *preview, const QString &caption)
    {
        for (QvButton *button : std::as_const(preview->QvBut_Option)) {
            if (button->isVisible() && button->Caption() == caption)
                return button;
        }
        ADD_FAILURE() << "no preview button " << caption.toStdString();
        return nullptr;
    }
};

TEST_P(FixedStatPrintTest, PrintShowsTheResultInThePreviewWhosePrintGoesToThePdfFileNamed)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed on this machine";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString answer;
    int asked = 0;
    // The chooser holds answer by reference, so each case sets its own file name below without
    // installing it again.
    const auto before = CommonDialogs::setSaveFileChooser([&](const CommonDialogs::SaveFileRequest &) {
        ++asked;
        CommonDialogs::FileChoice choice;
        choice.fileName = answer;
        return choice;
    });
    const struct
    {
        const char *name;
        std::function<FixedStatWindow *()> run; // the window opened and its result made
        QStringList words;                      // what the print must hold
    } cases[] = {
        {"the count by category",
         [this] {
             auto *count = openWindow<frm_StatCount>();
             select(count->ImgCom_Field, QStringLiteral("FLB"));
             clickWidget(count->QvBut_Option.at(0));
             return count;
         },
         // Y twice and X once among three customers.
         {"分类", "数量", "比例", "Y", "X", "66.7%", "33.3%"}},
        {"the cost query",
         [this] {
             auto *sum = openWindow<Frm_StatSum>();
             select(sum->ImgCom_Col, QStringLiteral("FLB"));
             select(sum->ImgCom_Row, QStringLiteral("FRQ"));
             select(sum->ImgCom_In, QStringLiteral("FJE"));
             clickWidget(sum->QvBut_Option.at(0));
             return sum;
         },
         {"分类", "时间", "2024-03-01", "2024-02-01", "2024-01-01", "30", "20", "10"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FixedStatWindow *shown = c.run();
        ASSERT_EQ(shown->QvBut_Option.at(2)->Caption(), QStringLiteral("打印"));
        // A file name of its own for each case keeps the second from reading back the first one's
        // PDF.
        answer = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        asked = 0;
        const spread::SheetView *previewed = nullptr;
        int pages = 0;
        // The answer has to be in place before the click on the window's 打印, since the preview is
        // handled while that click runs.
        answerModalWhenShown<Frm_GridPrint>([&](Frm_GridPrint *preview) {
            previewed = preview->grid();
            pages = preview->fpSpPreview->pageCount();
            clickWidget(previewButton(preview, QStringLiteral("打印")));
            clickWidget(previewButton(preview, QStringLiteral("关闭")));
            // Rejecting a preview that failed to close lets the test go on and report it.
            if (preview->isVisible()) {
                ADD_FAILURE() << "the preview stayed open";
                preview->reject();
            }
        });
        clickWidget(shown->QvBut_Option.at(2));
        // The same pointer, not just equal content: the preview works on the window's own grid.
        EXPECT_EQ(previewed, shown->fpSpd_grid);
        EXPECT_GT(pages, 0);
        EXPECT_EQ(asked, 1);
        const std::optional<PdfReadBack> back = readPdf(answer);
        ASSERT_TRUE(back) << "no PDF reading tools on this machine";
        EXPECT_GT(back->pages, 0);
        // Splitting at white space makes the check below compare whole words: 30 must stand alone
        // and is not found inside 300.
        const QStringList printed = back->pageTexts.join(QLatin1Char('\n'))
                                        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString &word : c.words)
            EXPECT_TRUE(printed.contains(word)) << word.toStdString() << " in " << printed.join(' ').toStdString();
    }
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(loggedPositions().isEmpty());
    // The earlier chooser goes back because the test's own one refers to locals that end with this
    // function.
    CommonDialogs::setSaveFileChooser(before);
}

KORVANE_INSTANTIATE_ON_ENGINES(FixedStatPrintTest);

} // namespace fixedstatprint
