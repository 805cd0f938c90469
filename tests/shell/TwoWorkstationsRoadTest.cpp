// Two workstations on one ledger, on a database file and on a server. Workstation A is the program
// of this run, its record window worked through by a person's input. Workstation B is another program
// on a connection of its own: it reads the ledger and writes its changes through the same record-set
// layer as the program's own saves (a set read once, changed, written back in one batch).
//
// The one who saves second, when both changed the same record, is told and changes nothing; changes
// of different records are both kept; a record one of them deleted is never brought back by the
// other's change.

#include "SalesLedger.h"

#include "controls/QvBalloon.h"
#include "core/TrappedError.h"
#include "records/entry/Frm_EditRecord.h"
#include "support/globals/ModalWatcher.h"

#include <QPlainTextEdit>

namespace {

constexpr int kRows = 7;
// The error a save of a row changed or removed meanwhile raises in the record-set layer.
constexpr qint32 kRowNotLocated = qint32(0x80040E38u);
const QString kCaption = QStringLiteral("销售");
const QString kConflict = QStringLiteral(" 该记录已被其他用户修改或删除,您的修改没有保存！");
// What the entry form says of a save refused because another workstation changed the record.
const QString kFormRefused = QStringLiteral("保存记录时发生错误，失败\n") + kConflict.trimmed();

// Workstation B: the ledger read once on its own connection, changed and saved as the program does.
// On a database file it does not wait for a lock another workstation holds: it is refused at once.
class OtherWorkstation
{
public:
    OtherWorkstation(const QString &databaseText, bool file, const QString &table) : m_table(table)
    {
        m_conn->Open(file ? QStringLiteral("Data Source=") + databaseText + QStringLiteral(";Busy Timeout=0")
                          : databaseText);
        m_fields = sales::fieldNames(*m_conn, table);
        read();
    }
    ~OtherWorkstation() { m_conn->Close(); }

    // The ledger read again, as B's window shows it after its own refresh.
    void read()
    {
        m_rows = ado::Recordset::create();
        m_rows->Open(QStringLiteral("SELECT * FROM ") + m_table, m_conn, ado::adOpenStatic,
                     ado::adLockBatchOptimistic);
    }

    // B sets the column of the record whose 数量 is `quantity` and saves; the save's error, if any.
    qint32 change(int quantity, const QString &caption, const QVariant &value)
    {
        return save(quantity, [&] {
            m_rows->Field(m_fields.value(caption)).setValue(value);
            m_rows->Update();
        });
    }
    qint32 remove(int quantity)
    {
        return save(quantity, [&] { m_rows->Delete(); });
    }

private:
    template <typename F>
    qint32 save(int quantity, F &&edit)
    {
        const QString key = m_fields.value(QStringLiteral("数量"));
        for (m_rows->MoveFirst(); !m_rows->Eof(); m_rows->MoveNext()) {
            if (m_rows->Field(key).Value().toInt() != quantity)
                continue;
            try {
                edit();
                m_rows->UpdateBatch();
            } catch (const TrappedError &e) {
                m_rows->CancelBatch();
                return e.Number;
            }
            return 0;
        }
        ADD_FAILURE() << "workstation B has no record " << quantity;
        return -1;
    }

    ado::ConnectionPtr m_conn = ado::Connection::create();
    QString m_table;
    QMap<QString, QString> m_fields;
    ado::RecordsetPtr m_rows;
};

class TwoWorkstationsRoadTest : public SalesRoadTest
{
protected:
    QMap<int, QString> storedProducts() { return storedSalesProducts(m_table); }

    // The products as the rows were written: 数量 i + 1 for row i.
    static QMap<int, QString> writtenProducts()
    {
        QMap<int, QString> products;
        for (int i = 0; i < kRows; ++i)
            products.insert(sales::row(i).quantity, sales::row(i).product);
        return products;
    }

    // The grid row that shows the record of that 数量; 0 when none does.
    int gridRow(int quantity)
    {
        for (int row = 1; row <= m_window->fpSpd_Grid->sheet()->maxRows(); ++row) {
            if (cellText(m_window, row, QStringLiteral("数量")) == QString::number(quantity))
                return row;
        }
        return 0;
    }

    // A types the product of the record into its cell (the window set to edit first) and saves with
    // 保存; the error windows that came up.
    QStringList typeAndSave(const QMap<int, QString> &products)
    {
        if (!m_editing) {
            clickWidget(m_window->QvBut_Edit); // 状态：编辑
            m_editing = true;
        }
        for (auto it = products.cbegin(); it != products.cend(); ++it) {
            const int row = gridRow(it.key());
            EXPECT_GT(row, 0) << "no row shows the record " << it.key();
            if (row > 0)
                typeCell(m_window, row, QStringLiteral("产品"), it.value());
        }
        return save();
    }

    QStringList save()
    {
        QStringList shown;
        m_watcher.onErrorWindow = [&shown, this](Frm_MsgBox *box) {
            shown << box->Txt_Exp->text();
            m_details = box->Txt_Err->toPlainText();
            if (m_whileTold)
                m_whileTold();
        };
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdYes); // 是否确定保存修改?
        RecordWindowClicks::clickBarButton(m_window, QStringLiteral("保存"));
        QCoreApplication::processEvents();
        m_watcher.onErrorWindow = nullptr;
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("是否确定保存修改?")});
        return shown;
    }

    // 刷新: what A still holds unsaved is dropped (否), and the ledger is read again.
    void refreshDropping()
    {
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        RecordWindowClicks::clickBarButton(m_window, QStringLiteral("刷新(&R)"));
        QCoreApplication::processEvents();
        m_window->waitForCount();
        m_editing = false; // the window is back to browsing
    }

    // A changes the product of the record in the entry form (修改) and stores it with 更新; the tip
    // the form then shows, empty when none.
    QString changeInForm(int quantity, const QString &product)
    {
        const int row = gridRow(quantity);
        EXPECT_GT(row, 0) << "no row shows the record " << quantity;
        RecordWindowClicks::clickGridCell(m_window, columnOf(m_window, QStringLiteral("产品")), row);
        QString told;
        QvBalloon::closeCurrent();
        const QString field = fieldName(QStringLiteral("产品"));
        answerModalWhenShown<Frm_EditRecord>([&](Frm_EditRecord *form) {
            RecordWindowButtons::typeIntoField(form->editor(), field, product);
            clickWidget(form->QvBut_Update);
            told = QvBalloon::current() ? QvBalloon::current()->state().tipText : QString();
            if (form->isVisible()) {
                MessageBoxService::queueAnswer(MessageBoxService::IdNo); // what was typed is dropped
                clickWidget(form->QvBut_close);
            }
        });
        MessageBoxService::clear();
        RecordWindowClicks::clickBarButton(m_window, QStringLiteral("修改(&S)"));
        QCoreApplication::processEvents();
        QvBalloon::closeCurrent();
        return told;
    }

    QString fieldName(const QString &caption)
    {
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QString name = sales::fieldNames(*reader, m_table).value(caption);
        reader->Close();
        return name;
    }

    std::function<void()> m_whileTold; // what B does while A's error window is shown
    QString m_details;                 // the details of the last error window
    QString m_table;
    Frm_Grid *m_window = nullptr;
    bool m_editing = false;
    ModalWatcher m_watcher;
};

TEST_P(TwoWorkstationsRoadTest, TheSecondSaveOfARecordIsRefusedDifferentRecordsAreBothKeptADeletedOneStaysGone)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    m_window = openSalesWithSave(kCaption, kRows, &m_table);
    ASSERT_TRUE(m_window);
    ASSERT_TRUE(RecordWindowClicks::barButton(m_window, QStringLiteral("保存")));
    QMap<int, QString> expected = writtenProducts();
    ASSERT_EQ(storedProducts(), expected);
    OtherWorkstation b(databaseText(), GetParam() == Engine::Sqlite, m_table);

    // 1. Both change the same record, B first: A's save is refused with the conflict message and
    // B's value stays; A's 刷新 then shows it. While A's message waits, B saves another change.
    EXPECT_EQ(b.change(1, QStringLiteral("产品"), QStringLiteral("乙改一")), 0);
    expected[1] = QStringLiteral("乙改一");
    qint32 meanwhile = -1;
    m_whileTold = [&] { meanwhile = b.change(1, QStringLiteral("地区"), QStringLiteral("西北")); };
    QStringList shown = typeAndSave({{1, QStringLiteral("甲改一")}});
    m_whileTold = nullptr;
    ASSERT_EQ(shown.size(), 1) << "A is told once";
    EXPECT_TRUE(shown.first().startsWith(kConflict)) << shown.first().toStdString();
    EXPECT_EQ(meanwhile, 0) << "B could not save while A's message was shown";
    EXPECT_EQ(storedProducts(), expected);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TSysErrlog WHERE ErrPos = 'in [FunForm_cls:SaveAll]'")).toInt(),
              1)
        << "the refused save is in the error log";
    shot(m_window->window(), QStringLiteral("TwoWorkstationsRoad-conflict"));
    refreshDropping();
    EXPECT_EQ(prompts().size(), 1) << "the unsaved change is asked about";
    EXPECT_EQ(cellText(m_window, gridRow(1), QStringLiteral("产品")), QStringLiteral("乙改一"));

    // The same record again, A first this time: B, who read it before, is refused and A's value stays.
    b.read();
    EXPECT_TRUE(typeAndSave({{2, QStringLiteral("甲改二")}}).isEmpty());
    expected[2] = QStringLiteral("甲改二");
    EXPECT_EQ(b.change(2, QStringLiteral("产品"), QStringLiteral("乙改二")), kRowNotLocated);
    EXPECT_EQ(storedProducts(), expected);

    // The same through the entry form (修改): A is told the record was not stored, and B's value stays.
    b.read();
    EXPECT_EQ(b.change(7, QStringLiteral("产品"), QStringLiteral("乙改七")), 0);
    expected[7] = QStringLiteral("乙改七");
    EXPECT_EQ(changeInForm(7, QStringLiteral("甲改七")), kFormRefused);
    EXPECT_EQ(storedProducts(), expected);
    refreshDropping();
    EXPECT_EQ(cellText(m_window, gridRow(7), QStringLiteral("产品")), QStringLiteral("乙改七"));

    // 2. Each changes a different record: both are kept. A has not read B's change before saving.
    b.read();
    EXPECT_EQ(b.change(3, QStringLiteral("产品"), QStringLiteral("乙改三")), 0);
    expected[3] = QStringLiteral("乙改三");
    EXPECT_TRUE(typeAndSave({{4, QStringLiteral("甲改四")}}).isEmpty());
    expected[4] = QStringLiteral("甲改四");
    EXPECT_EQ(storedProducts(), expected);

    // 3. B deletes a record that A then changes: A is told, and the record is not brought back.
    EXPECT_EQ(b.remove(5), 0);
    expected.remove(5);
    shown = typeAndSave({{5, QStringLiteral("甲改五")}});
    ASSERT_EQ(shown.size(), 1) << "A is told once";
    EXPECT_TRUE(shown.first().startsWith(kConflict)) << shown.first().toStdString();
    EXPECT_EQ(storedProducts(), expected);
    refreshDropping();
    EXPECT_EQ(gridRow(5), 0);
    EXPECT_EQ(m_window->QvCopt->text(), kCaption + QStringLiteral("[%1]").arg(kRows - 1));
    EXPECT_EQ(storedProducts(), expected);

    // A deletes a record that B, who read it before, then changes: B is refused, and it stays gone.
    b.read();
    RecordWindowClicks::clickGridCell(m_window, columnOf(m_window, QStringLiteral("产品")), gridRow(6));
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    RecordWindowClicks::clickBarButton(m_window, QStringLiteral("删除 "));
    QCoreApplication::processEvents();
    expected.remove(6);
    EXPECT_EQ(storedProducts(), expected);
    EXPECT_EQ(b.change(6, QStringLiteral("产品"), QStringLiteral("乙改六")), kRowNotLocated);
    EXPECT_EQ(storedProducts(), expected);
}

KORVANE_INSTANTIATE_ON_ENGINES(TwoWorkstationsRoadTest);

} // namespace

namespace {

// A save of several changed records, one of which another workstation changed meanwhile: nothing of
// it is stored, every change stays pending, and the message names the record that clashed.
TEST_P(TwoWorkstationsRoadTest, AClashAmongSeveralChangedRecordsRefusesThemAllAndNamesTheRecord)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    m_window = openSalesWithSave(kCaption, kRows, &m_table);
    ASSERT_TRUE(m_window);
    OtherWorkstation b(databaseText(), GetParam() == Engine::Sqlite, m_table);
    EXPECT_EQ(b.change(3, QStringLiteral("产品"), QStringLiteral("乙改三")), 0);
    QMap<int, QString> expected = writtenProducts();
    expected[3] = QStringLiteral("乙改三");
    const QString key = value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 3")
                                  .arg(fieldName(QStringLiteral("序号")), m_table, fieldName(QStringLiteral("数量"))))
                            .toString();
    ASSERT_FALSE(key.isEmpty());

    const QMap<int, QString> typed = {{2, QStringLiteral("甲改二")}, {3, QStringLiteral("甲改三")}, {6, QStringLiteral("甲改六")}};
    const QStringList shown = typeAndSave(typed);
    ASSERT_EQ(shown.size(), 1) << "A is told once";
    EXPECT_TRUE(shown.first().startsWith(kConflict)) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("序号为“%1”的记录").arg(key))) << shown.first().toStdString();
    EXPECT_EQ(storedProducts(), expected) << "none of the three is stored";
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        EXPECT_EQ(cellText(m_window, gridRow(it.key()), QStringLiteral("产品")), it.value()) << "the edit stays";
    EXPECT_TRUE(m_details.startsWith(QStringLiteral("  数据库中找不到要保存的记录"))) << m_details.toStdString();
    EXPECT_TRUE(m_details.contains(QStringLiteral("Row cannot be located for updating"))) << m_details.toStdString();
    refreshDropping();
    EXPECT_EQ(prompts().size(), 1) << "the unsaved changes are asked about";
}

} // namespace
