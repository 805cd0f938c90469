// The value colours dialog: the rule text it builds from the chosen colours (unchosen cells, black,
// values the rule cannot carry), the rule stored and shown again through the settings store, a
// failed store, and the open record windows and those opened afterwards drawing their rows in the
// stored colours; on both engines.

#include "ChoosersTest.h"

#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/VbColor.h"
#include "db/DefuleValue_Cls.h"
#include "query/FunForm_cls.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/dialogs/Frm_SelValueColor.h"
#include "records/grid/ClickHelpers.h"
#include "widgets/CommonDialogs.h"

#include <QComboBox>
#include <QQueue>

#include <optional>

namespace {

class SelValueColorTest : public ChoosersTest
{
protected:
    void SetUp() override
    {
        ChoosersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CommonDialogs::setColorChooser([this](QWidget *, const QColor &) {
            ++dialogs;
            return colours.isEmpty() ? std::nullopt : colours.dequeue();
        });
        for (const char *name : {"红", "绿", "黑", "未选", "a;b", "x=y", "IFField", "深绿"})
            conn->ExecuteBound("INSERT INTO USE1 (MC, SL) VALUES (?1, 1)", {QString::fromUtf8(name)});
        key = "KEYUSE1Colorset";
    }
    void TearDown() override
    {
        CommonDialogs::setColorChooser(nullptr);
        ChoosersTest::TearDown();
    }

    static std::shared_ptr<TTable_Cls> ledgerColumns()
    {
        auto table = std::make_shared<TTable_Cls>();
        for (const char *name : {"MC", "SL"})
            table->Fields_().AddField(gDBBase->UserTable->Item("USE1")->Fields_().Item(name));
        // A column of no ledger is not offered.
        table->Fields_().Add("EXPR", "计算", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             QString());
        return table;
    }

    static int rowOf(Frm_SelValueColor &d, const QString &value)
    {
        for (int row = 1; row <= d.fpSpd_D->sheet()->maxRows(); ++row)
            if (d.fpSpd_D->sheet()->text(1, row) == value)
                return row;
        ADD_FAILURE() << "no row " << value.toStdString();
        return -1;
    }

    static qint64 colourOf(Frm_SelValueColor &d, const QString &value)
    {
        return vb::vbFromColor(d.fpSpd_D->sheet()->foreColor(2, rowOf(d, value)));
    }

    // Shows the dialog and chooses MC in its field list.
    void showNames(Frm_SelValueColor &d)
    {
        d.SetTable(ledgerColumns(), key);
        d.show();
        chooseComboIndex(d.ImgBox_Fields, DialogCombos::indexOfKey(*d.ImgBox_Fields, "MC"));
    }

    // Clicks the colour cell of the value; the colour dialog answers `answer`.
    void colour(Frm_SelValueColor &d, const QString &value, std::optional<QColor> answer)
    {
        colours.enqueue(answer);
        clickCell(d.fpSpd_D, 2, rowOf(d, value));
    }

    QString storedRule()
    {
        return scalar("SELECT SetValueS FROM TSysSetting WHERE SETKEy = '" + key + "'").toString();
    }

    QQueue<std::optional<QColor>> colours;
    int dialogs = 0;
    QString key;
};

TEST_P(SelValueColorTest, TheRuleHoldsTheChosenColoursOfTheValuesItCanCarry)
{
    Frm_SelValueColor d;
    showNames(d);
    EXPECT_EQ(d.ImgBox_Fields->count(), 2);
    EXPECT_EQ(d.fpSpd_D->sheet()->text(1, 0), "名称");
    EXPECT_EQ(d.fpSpd_D->sheet()->text(2, 1), "颜色");
    EXPECT_EQ(d.BuildRuleText(), "") << "nothing chosen, no item";

    const struct
    {
        const char *value;
        std::optional<QColor> answer;
        qint64 cell;
        bool item;
    } cases[] = {
        {"红", QColor(255, 0, 0), 255, true},
        {"绿", QColor(0, 255, 0), 65280, true},
        {"黑", QColor(0, 0, 0), 0, true}, // black can be chosen
        {"未选", std::nullopt, 32768, false}, // a cancelled dialog changes nothing
        {"深绿", QColor(0, 128, 0), 32768, false}, // the colour of an unchosen cell
        {"a;b", QColor(255, 0, 0), 255, false},
        {"x=y", QColor(255, 0, 0), 255, false},
        {"IFField", QColor(255, 0, 0), 255, false},
    };
    QStringList expected;
    for (const auto &c : cases)
        colour(d, QString::fromUtf8(c.value), c.answer);
    // The items follow the grid's row order.
    for (int row = 1; row <= d.fpSpd_D->sheet()->maxRows(); ++row) {
        const QString value = d.fpSpd_D->sheet()->text(1, row);
        for (const auto &c : cases) {
            if (value != QString::fromUtf8(c.value))
                continue;
            SCOPED_TRACE(c.value);
            EXPECT_EQ(colourOf(d, value), c.cell);
            if (c.item)
                expected << value + "=" + QString::number(c.cell);
        }
    }
    EXPECT_EQ(dialogs, 8);
    EXPECT_EQ(d.BuildRuleText(), expected.join(";"));

    // Clicks on the values and on the headers ask for no colour.
    clickCell(d.fpSpd_D, 1, rowOf(d, "红"));
    clickCell(d.fpSpd_D, 2, 0);
    EXPECT_EQ(dialogs, 8);

    // The stored rule reads back whole.
    tickQvCheck(d.QvCh_OK);
    clickWidget(d.QvBut_Ok);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(storedRule(), "IFField=MC;" + expected.join(";"));
    DefuleValue_Cls rule;
    rule.ReadByKey(key, QString(), QString());
    EXPECT_EQ(rule.ElseStr, "是");
    EXPECT_EQ(rule.GetEresByKey("IFField"), "MC");
    EXPECT_EQ(rule.GetEresByKey("红"), "255");
    EXPECT_EQ(rule.GetEresByKey("黑"), "0");
}

TEST_P(SelValueColorTest, AStoredRuleIsShownAgainAndAnEmptyOneShowsNothing)
{
    {
        SCOPED_TRACE("no stored row");
        Frm_SelValueColor d;
        d.SetTable(ledgerColumns(), key);
        d.show();
        EXPECT_EQ(d.ImgBox_Fields->currentIndex(), -1);
        EXPECT_EQ(d.fpSpd_D->sheet()->maxRows(), 0);
        EXPECT_EQ(d.QvCh_OK->Value(), QvFormControl::State::Unchecked);
        clickWidget(d.QvBut_Ok);
        EXPECT_TRUE(d.isVisible()) << "nothing to store, the dialog stays";
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_TRUE(balloons().isEmpty());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysSetting WHERE SETKEy = '" + key + "'").toInt(), 0);
        clickWidget(d.QvBut_Colse);
        EXPECT_FALSE(d.isVisible());
    }
    ASSERT_TRUE(DefuleValue_Cls().WriteSetting(key, "IFField=MC;红=255;绿=65280", "是"));
    {
        SCOPED_TRACE("stored");
        Frm_SelValueColor d;
        d.SetTable(ledgerColumns(), key);
        d.show();
        EXPECT_EQ(DialogCombos::selectedKey(*d.ImgBox_Fields), "MC");
        EXPECT_EQ(d.QvCh_OK->Value(), QvFormControl::State::Checked);
        EXPECT_EQ(colourOf(d, "红"), 255);
        EXPECT_EQ(colourOf(d, "绿"), 65280);
        EXPECT_EQ(colourOf(d, "黑"), 32768);
        // Switched off, the items stay and the extra text goes.
        tickQvCheck(d.QvCh_OK, false);
        colour(d, "黑", QColor(0, 0, 255));
        clickWidget(d.QvBut_Ok);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        const QString rule = storedRule();
        EXPECT_TRUE(rule.startsWith("IFField=MC;")) << rule.toStdString();
        EXPECT_TRUE(rule.contains("红=255") && rule.contains("绿=65280") && rule.contains("黑=16711680"))
            << rule.toStdString();
        EXPECT_EQ(scalar("SELECT SetElseS FROM TSysSetting WHERE SETKEy = '" + key + "'").toString(), "");
    }
}

TEST_P(SelValueColorTest, AFailedStoreSaysSoAndKeepsTheDialogOpen)
{
    Frm_SelValueColor d;
    showNames(d);
    colour(d, "红", QColor(255, 0, 0));
    exec("DROP TABLE TSysSetting");
    clickWidget(d.QvBut_Ok);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(balloons().contains("2|保存出错")) << balloons().join("\n").toStdString();
    EXPECT_EQ(colourOf(d, "红"), 255);
    d.close();
}

// The whole path with the mouse: the record window's colour button opens the dialog on the window's
// columns, the deciding field is chosen, colours are given and the rule switched on; the apply stores
// the rule and closes the dialog, the open window redraws its rows in the stored colours at once, and
// a record window opened afterwards draws them so too. Switched off again, both open windows draw
// their rows plain at once.
TEST_P(SelValueColorTest, ColoursChosenWithTheMouseAreDrawnAtOnceAndByTheNextRecordWindow)
{
    Frm_Grid *first = showLedger();
    const std::shared_ptr<FunForm_cls> config = first->FormConfig();
    key = config->KeyStr + config->MainTable() + "Colorset";
    QStringList offered;
    bool answered = false;
    answerModal<Frm_SelValueColor>([&](Frm_SelValueColor *d) {
        for (int i = 0; i < d->ImgBox_Fields->count(); ++i)
            offered << DialogCombos::keyAt(*d->ImgBox_Fields, i);
        EXPECT_EQ(d->windowTitle(), "颜色显示");
        chooseComboIndex(d->ImgBox_Fields, DialogCombos::indexOfKey(*d->ImgBox_Fields, "MC"));
        EXPECT_EQ(d->fpSpd_D->sheet()->text(1, 0), "名称");
        colour(*d, "红", QColor(255, 0, 0));
        colour(*d, "绿", QColor(0, 160, 0));
        colour(*d, "黑", QColor(0, 0, 255));
        tickQvCheck(d->QvCh_OK);
        screenshot(d, "Frm_SelValueColor");
        clickWidget(d->QvBut_Ok);
        answered = true;
    });
    ASSERT_TRUE(clickWidget(optionButton(first, "设置颜色")));
    ASSERT_TRUE(answered);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the apply closes the dialog";
    for (const char *column : {"MC", "SL"})
        EXPECT_TRUE(offered.contains(QString::fromUtf8(column))) << offered.join(",").toStdString();

    // Stored: the deciding field, one item per coloured value, and switched on.
    const QString rule = storedRule();
    EXPECT_TRUE(rule.startsWith("IFField=MC;")) << rule.toStdString();
    QStringList stored = rule.mid(QStringLiteral("IFField=MC;").size()).split(';');
    std::sort(stored.begin(), stored.end());
    QStringList wanted{"红=255", "绿=" + QString::number(vb::RGB(0, 160, 0)), "黑=" + QString::number(vb::RGB(0, 0, 255))};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(stored, wanted);
    EXPECT_EQ(scalar("SELECT SetElseS FROM TSysSetting WHERE SETKEy = '" + key + "'").toString(), "是");

    const auto drawnColours = [](Frm_Grid *window, int name) {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        QMap<QString, qint64> drawn;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            drawn[sheet->text(name, row)] = vb::vbFromColor(sheet->foreColor(name, row));
        return drawn;
    };
    Frm_Grid *second = openLedger();
    for (Frm_Grid *window : {first, second}) {
        SCOPED_TRACE(window == first ? "the window open at the apply" : "a window opened afterwards");
        const QMap<QString, qint64> drawn = drawnColours(window, colOf(window, "MC"));
        EXPECT_EQ(drawn.value("红"), 255);
        EXPECT_EQ(drawn.value("绿"), vb::RGB(0, 160, 0));
        EXPECT_EQ(drawn.value("黑"), vb::RGB(0, 0, 255));
        EXPECT_NE(drawn.value("未选"), 255);
    }

    // Switched off: the items stay stored, and no open window draws them any more.
    answerModal<Frm_SelValueColor>([&](Frm_SelValueColor *d) {
        tickQvCheck(d->QvCh_OK, false);
        clickWidget(d->QvBut_Ok);
    });
    ASSERT_TRUE(clickWidget(optionButton(first, "设置颜色")));
    EXPECT_EQ(scalar("SELECT SetElseS FROM TSysSetting WHERE SETKEy = '" + key + "'").toString(), "");
    for (Frm_Grid *window : {first, second}) {
        SCOPED_TRACE(window == first ? "the window that applied" : "the other open window");
        const QMap<QString, qint64> drawn = drawnColours(window, colOf(window, "MC"));
        for (const char *value : {"红", "绿", "黑"})
            EXPECT_EQ(drawn.value(QString::fromUtf8(value)), vb::vbFromColor(QColor())) << value;
    }
}



TEST_P(SelValueColorTest, TheCancelButtonStoresNothing)
{
    Frm_Grid *window = showLedger();
    answerModal<Frm_SelValueColor>([&](Frm_SelValueColor *d) {
        chooseComboIndex(d->ImgBox_Fields, DialogCombos::indexOfKey(*d->ImgBox_Fields, "MC"));
        colour(*d, "红", QColor(255, 0, 0));
        tickQvCheck(d->QvCh_OK);
        clickWidget(d->QvBut_Colse);
    });
    ASSERT_TRUE(clickWidget(optionButton(window, "设置颜色")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysSetting WHERE SETKEy LIKE '%Colorset'").toInt(), 0);
}

KORVANE_INSTANTIATE_ON_ENGINES(SelValueColorTest);

} // namespace
