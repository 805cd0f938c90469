// The form entry window's drop-down input on both engines: the rows of a cell's list (its own SQL
// narrowed by typed text, a fixed list, the ledger field's prompt list), the strip beside the cell
// opening the pop-up list or the calendar, the strip's setting buttons and the list's own setting
// button.

#include "forms/entry/FormEntryTest.h"
#include "support/WidgetEvents.h"

#include "core/Twips.h"
#include "forms/entry/FormEntryWindows.h"
#include "records/Frm_UCInputList.h"
#include "records/Uc_InputList.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// The cell input configuration window: notes its load and closes once shown.
class InputConfigStandIn : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    static inline QStringList loads;
    Q_INVOKABLE bool LoadInputBySheetCell(int mode, const QVariant &cell, const QString &key, const QVariant &vars,
                                          int tab)
    {
        const auto prop = cell.value<std::shared_ptr<TFieldUIProper>>();
        loads << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(mode)
                     .arg(prop ? prop->FieldName_ : QStringLiteral("none"), key,
                          vars.value<std::shared_ptr<RunVar_cls>>() ? "vars" : "none")
                     .arg(tab);
        return false;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// The input prompt settings window: changes the property's list SQL, marked as changed or not.
class InputSettingStandIn : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    static inline QStringList loads;
    static inline int stateAfter = 6;
    Q_INVOKABLE bool LoadInputBySheetCell(int mode, const QVariant &cell, const QString &key, const QVariant &vars)
    {
        const auto prop = cell.value<std::shared_ptr<TFieldUIProper>>();
        loads << QStringLiteral("%1|%2|%3|%4")
                     .arg(mode)
                     .arg(prop ? prop->FieldName_ : QStringLiteral("none"), key,
                          vars.value<std::shared_ptr<RunVar_cls>>() ? "vars" : "none");
        if (prop) {
            prop->InputSel_ = QStringLiteral(" Select MC From USE2");
            prop->State_ = stateAfter;
        }
        return false;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

// The first column of a record set's rows, sorted.
QStringList inputListTexts(const ado::RecordsetPtr &rows)
{
    QStringList out;
    if (!rows)
        return {QStringLiteral("<none>")};
    if (!rows->Bof() || !rows->Eof())
        rows->MoveFirst();
    for (; !rows->Eof(); rows->MoveNext())
        out << rows->Field(0).Value().toString();
    std::sort(out.begin(), out.end());
    return out;
}

// What the pop-up list shows once it is up: its first column, sorted, and its settings panel.
struct ShownList
{
    bool opened = false;
    bool calendar = false;
    bool settings = false;
    QStringList rows;
};

} // namespace

namespace {

// A click on the strip's own part (its icon), beside the label and setting buttons it may show.
void clickStripIcon(Frm_GridDataEdit *w)
{
    QWidget *strip = w->ImgInfo;
    for (int x = 2; x < strip->width(); x += 2) {
        const QPoint at(x, strip->height() / 2);
        if (!strip->childAt(at)) {
            clickAt(strip, at);
            return;
        }
    }
    ADD_FAILURE() << "the strip shows no part of its own";
}

} // namespace

class GridDataEditInputListTest : public FormEntryTest
{
protected:
    void SetUp() override
    {
        FormEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_InputData());
        for (const char *name : {"O'Brien", "100%", "1000", "abc"})
            exec(QStringLiteral("INSERT INTO USE2 (MC) VALUES ('%1')").arg(QString::fromUtf8(name).replace("'", "''")));
        exec("INSERT INTO TSysInputData (DataOne, Rela) VALUES ('甲', 'K1')");
        exec("INSERT INTO TSysInputData (DataOne, Rela) VALUES ('乙', 'K1')");
    }

    void TearDown() override
    {
        if (Frm_UCInputList::isLoaded())
            Frm_UCInputList::shared()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::Clear();
        formentry::RegisterWindows();
        FormEntryTest::TearDown();
    }

    // Starts editing the cell, as a click into it does.
    static void beginEdit(Frm_GridDataEdit *w, int col, int row)
    {
        w->fpSpdGrid->setActiveCell(col, row);
        bool cancel = false;
        w->fpSpdGrid_BeforeEditMode(col, row, &cancel);
    }

    // Clicks the strip; `inspect` runs while the list is up, then the list is hidden.
    static ShownList clickStrip(Frm_GridDataEdit *w, const std::function<void(Frm_UCInputList *)> &inspect = {})
    {
        ShownList shown;
        QTimer::singleShot(0, [&] {
            Frm_UCInputList *list = Frm_UCInputList::shared();
            shown.opened = list->isVisible();
            shown.calendar = list->MV_Option->isVisible();
            shown.settings = !list->PicButtom->isHidden();
            spread::SheetModel *sheet = list->fpSpd_Grid->sheet();
            for (int row = 1; row <= sheet->maxRows(); ++row)
                if (!sheet->text(1, row).isEmpty())
                    shown.rows << sheet->text(1, row).trimmed();
            std::sort(shown.rows.begin(), shown.rows.end());
            if (inspect)
                inspect(list);
            if (list->isVisible())
                list->hide();
        });
        clickStripIcon(w);
        QCoreApplication::processEvents();
        return shown;
    }
};

TEST_P(GridDataEditInputListTest, ListRowsComeFromTheCellsOwnSqlOrItsLedgerField)
{
    storeForm();
    GridDataEditStandIn *w = openFilled();
    const std::shared_ptr<TFieldUIProper> cell = cellPro(2, 1); // USE2's name in the main part
    const QString fixed = QStringLiteral(" Select DataOne from TSysInputData where Rela='K1'");
    const struct
    {
        const char *name;
        QString sql;
        bool allowed;
        QString typed;
        QStringList rows;
    } cases[] = {
        {"own list, nothing typed", " Select MC from USE2", true, "", {"100%", "1000", "O'Brien", "abc"}},
        {"a quote is matched as text", " Select MC from USE2", true, "'", {"O'Brien"}},
        {"a per cent sign is no wildcard", " Select MC from USE2", true, "%", {"100%"}},
        {"the typed text is trimmed", " Select MC from USE2", true, " 10 ", {"100%", "1000"}},
        {"a fixed list is whole", fixed, true, "xyz", {"乙", "甲"}},
        {"the ledger field's prompt list", "", true, "Br", {"O'Brien"}},
        {"a list SQL not allowed gives the ledger's", " Select MC from USE2", false, "%", {"100%"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cell->InputSel_ = c.sql;
        cell->SelDBToInput_ = c.allowed;
        QStringList expected = c.rows;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(inputListTexts(w->Form()->GetPromptDataByCellPro(*cell, c.typed)), expected);
    }
    // A cell whose data set the form does not hold has no list.
    TFieldUIProper stray;
    stray.FieldName_ = QStringLiteral("R9.MC");
    EXPECT_EQ(inputListTexts(w->Form()->GetPromptDataByCellPro(stray, "a")), QStringList({"<none>"}));
}

TEST_P(GridDataEditInputListTest, TheStripOpensTheListUnderTheCellNarrowedByItsText)
{
    storeForm();
    GridDataEditStandIn *w = openFilled();
    cellPro(2, 1)->InputSel_ = QStringLiteral(" Select MC from USE2");
    w->fpSpdGrid->sheet()->setText(1, 2, QStringLiteral(" 10 "));
    beginEdit(w, 1, 2);
    ASSERT_FALSE(w->ImgInfo->isHidden());

    ShownList shown = clickStrip(w);
    EXPECT_TRUE(shown.opened);
    EXPECT_FALSE(shown.calendar);
    EXPECT_EQ(shown.rows, QStringList({"100%", "1000"}));
    EXPECT_TRUE(shown.settings) << "the supervisor gets the setting buttons";
    EXPECT_EQ(PublicAPI_Bas::gMouseHook, 0) << "the watch goes with the list";
    const QRect cell = w->CellRectTwips();
    EXPECT_EQ(w->InputList->pos(), QPoint(tw(cell.x()), tw(cell.y() + cell.height()))) << "just under the cell";

    // A cell shown whole whatever it holds.
    cellPro(2, 1)->OnlySelect_ = true;
    shown = clickStrip(w);
    EXPECT_EQ(shown.rows, QStringList({"100%", "1000", "O'Brien", "abc"}));

    // Another user gets no setting buttons.
    user.uName = QStringLiteral("clerk");
    EXPECT_FALSE(clickStrip(w).settings);
    user.uName = QStringLiteral("admin");

    // A list the property forbids: a notice and no list.
    cellPro(2, 1)->SelDBToInput_ = false;
    messages->notices.clear();
    clickStripIcon(w);
    EXPECT_EQ(messages->noticeLines(), QStringList({"1|不允许下拉操作,该操作被限制！"}));
    EXPECT_FALSE(Frm_UCInputList::isLoaded() && Frm_UCInputList::shared()->isVisible());
    bool cancel = false;
    w->fpSpdGrid_BeforeEditMode(1, 2, &cancel);
    EXPECT_FALSE(cancel) << "the click cleared the skip flag";
}

TEST_P(GridDataEditInputListTest, TheCalendarHandsTheDateBackAsText)
{
    storeForm();
    GridDataEditStandIn *w = openFilled();
    beginEdit(w, 1, 1);
    w->ImgInfo->setProperty("Tag", QStringLiteral("-5"));
    const ShownList shown = clickStrip(w, [](Frm_UCInputList *list) {
        QWidget *dates = list->MV_Option->focusProxy() ? list->MV_Option->focusProxy() : list->MV_Option;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dates, &press);
        QApplication::sendEvent(dates, &release);
    });
    EXPECT_TRUE(shown.calendar);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 1), today);
    ASSERT_TRUE(w->FormWork());
    EXPECT_EQ(w->FormWork()->SubUnits()->Count(), 1);
}

TEST_P(GridDataEditInputListTest, AStripClickWithoutABoundCellDoesNothing)
{
    storeForm();
    GridDataEditStandIn *w = openFilled();
    clickStripIcon(w); // no cell was edited yet: no list comes up, nothing waits
    EXPECT_FALSE(Frm_UCInputList::isLoaded() && Frm_UCInputList::shared()->isVisible());
    EXPECT_TRUE(messages->noticeLines().filter("下拉").isEmpty());
    bool cancel = false;
    w->fpSpdGrid_BeforeEditMode(1, 1, &cancel);
    EXPECT_FALSE(cancel);
}

TEST_P(GridDataEditInputListTest, TheStripExpandsToThreeSettingButtonsThatOpenTheirTabs)
{
    storeForm();
    WindowRegistry::Register("Frm_InputConfig", [](QWidget *parent) { return new InputConfigStandIn(parent); });
    InputConfigStandIn::loads.clear();
    GridDataEditStandIn *w = openFilled();
    const auto shownButtons = [w] {
        int n = 0;
        for (QvButton *b : w->QvBut_InputSetting)
            n += b->isVisibleTo(w->ImgInfo) ? 1 : 0;
        return n;
    };
    const struct
    {
        const char *caption;
        int width;
        int labelLeft;
        int shown;
    } steps[] = {{"<", 1150, 1050, 3}, {">", 400, 265, 0}, {"<", 1150, 1050, 3}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.caption);
        clickWidget(w->Lab_InpuExp);
        EXPECT_EQ(w->Lab_InpuExp->text(), QString::fromLatin1(s.caption));
        EXPECT_EQ(w->ImgInfo->width(), tw(s.width));
        EXPECT_EQ(w->Lab_InpuExp->x(), tw(s.labelLeft));
        EXPECT_EQ(w->QvBut_InputSetting.size(), 3);
        EXPECT_EQ(shownButtons(), s.shown);
    }
    QStringList tips;
    for (QvButton *b : w->QvBut_InputSetting)
        tips << b->toolTip();
    EXPECT_EQ(tips, QStringList({"属性", "下拉设置", "事件处理"}));

    // Without an edited cell nothing opens; with one, the tab of the button.
    clickWidget(w->QvBut_InputSetting.at(1));
    EXPECT_TRUE(InputConfigStandIn::loads.isEmpty());
    beginEdit(w, 1, 1);
    clickWidget(w->QvBut_InputSetting.at(2));
    EXPECT_EQ(InputConfigStandIn::loads, QStringList({"0|" + keys[0] + ".MC|GE1|vars|2"}));
    bool cancel = false;
    w->fpSpdGrid_BeforeEditMode(1, 1, &cancel);
    EXPECT_FALSE(cancel) << "the click cleared the skip flag";
}

TEST_P(GridDataEditInputListTest, TheListsSettingButtonStoresChangedPropertiesAtOnce)
{
    storeForm();
    WindowRegistry::Register("Frm_InputSetting", [](QWidget *parent) { return new InputSettingStandIn(parent); });
    InputSettingStandIn::loads.clear();
    GridDataEditStandIn *w = openFilled();

    // Without a property or with a tag that is no number: the balloon.
    for (const char *tag : {"89", "abc"}) {
        SCOPED_TRACE(tag);
        messages->tips.clear();
        if (QLatin1String(tag) == QLatin1String("abc"))
            beginEdit(w, 1, 2);
        else
            w->fpSpdGrid->setActiveCell(8, 20); // no property there
        emit w->InputList->OptionalSetting(QString::fromLatin1(tag));
        ASSERT_EQ(messages->tips.size(), 1);
        EXPECT_EQ(messages->tips.constFirst().text, "无效的字段或操作.");
    }

    const auto storedSql = [&] {
        auto list = std::make_shared<UIGrids_Cls>();
        list->ReadALL();
        return list->Item(formKey)->CellDBPros()->GetFieldProByColRow(1, 2)->InputSel_;
    };
    const struct
    {
        int stateAfter;
        QString stored;
    } cases[] = {{1, QString()}, {6, QStringLiteral(" Select MC From USE2")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stateAfter);
        InputSettingStandIn::loads.clear();
        InputSettingStandIn::stateAfter = c.stateAfter;
        emit w->InputList->OptionalSetting(QStringLiteral("89"));
        EXPECT_EQ(InputSettingStandIn::loads, QStringList({"0|" + keys[1] + ".MC|GE1|vars"}));
        EXPECT_EQ(storedSql(), c.stored);
    }
    // The list's other buttons change nothing here.
    InputSettingStandIn::loads.clear();
    emit w->InputList->OptionalSetting(QStringLiteral("90"));
    EXPECT_TRUE(InputSettingStandIn::loads.isEmpty());
}

TEST_P(GridDataEditInputListTest, Screenshot)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one picture is enough";
    storeForm();
    mainRecords(1);
    GridDataEditStandIn *w = openForm();
    w->resize(900, 640);
    w->show();
    w->Form_Activate();
    cellPro(2, 1)->InputSel_ = QStringLiteral(" Select MC from USE2");
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    sheet.setText(2, 1, QStringLiteral("物品名称"));
    sheet.setText(2, 2, QStringLiteral("客户名称"));
    sheet.setText(1, 2, QString()); // nothing typed: the whole list
    w->fpSpdGrid_EditMode(1, 2);
    beginEdit(w, 1, 2);
    clickWidget(w->Lab_InpuExp);
    QCoreApplication::processEvents();
    bool saved = false;
    clickStrip(w, [&](Frm_UCInputList *list) {
        QCoreApplication::processEvents();
        QPixmap picture = w->grab();
        QPainter painter(&picture);
        painter.drawPixmap(w->mapFromGlobal(list->pos()), list->grab());
        painter.end();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        saved = picture.save(folder + QStringLiteral("/Frm_GridDataEdit_InputList.png"));
    });
    EXPECT_TRUE(saved);
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditInputListTest);

#include "GridDataEditInputListTest.moc"
