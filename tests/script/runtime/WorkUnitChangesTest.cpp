// Change units of edited form data: versions, row units and their states, the write-back into
// the data sets of a form, and the XML view of a unit tree.

#include "script/WorkUnit_Cls.h"
#include "BuildPaths.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "common/Gbk.h"
#include "script/WorkNode_Cls.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The data sets of a form as the write-back uses them: data sets keyed "R<n>", a field written by
// its full name (a set of names refuse), a new row added per data set.
struct FakeDataSets
{
    struct Table
    {
        QString key;
        QString GetSelIndex2() const { return key; }
    };
    KeyedCollection<Table> tables;
    KeyedCollection<Table> &DBTables_() { return tables; }

    bool SetFieldValueByFillName(const QString &name, const QVariant &value)
    {
        if (refused.contains(name))
            return false;
        written << name + "=" + value.toString();
        return true;
    }
    bool AddNewRowToDB(const QString &key, const KeyedCollection<WorkNode_Cls> &nodes)
    {
        QStringList fields;
        for (const auto &node : nodes)
            fields << node->IndexKey() + "=" + node->Value.toString();
        added << key + ":" + fields.join(",");
        return true;
    }

    QStringList refused;
    QStringList written;
    QStringList added;
};

FakeDataSets dataSets(const QStringList &keys)
{
    FakeDataSets sets;
    for (const QString &key : keys)
        sets.tables.Add(std::make_shared<FakeDataSets::Table>(FakeDataSets::Table{key}), key);
    return sets;
}

TEST(WorkUnitChanges, VersionsKeepTheFirstValueAndNumberEveryChange)
{
    WorkUnit_Cls fresh;
    EXPECT_FALSE(fresh.HastChange());
    EXPECT_EQ(fresh.GetItemLastNodes().Count(), 0);
    EXPECT_EQ(fresh.Count(), 0);
    EXPECT_FALSE(fresh.GetLastValue().isValid());
    EXPECT_FALSE(fresh.GetFirstValue().isValid());
    EXPECT_EQ(fresh.GetItemsXmLStr(), "<WorkUnits></WorkUnits>");

    WorkUnit_Cls field;
    field.NodeKey = "R1.MC";
    ASSERT_TRUE(field.AddNewChange("new", 6, QString(), 1, "old"));
    const struct
    {
        qint16 ver;
        const char *value;
        qint32 option;
    } first[] = {{0, "old", 0}, {1, "new", 6}};
    ASSERT_EQ(field.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto version = field.Item(i + 1);
        EXPECT_EQ(version->Ver, first[i].ver);
        EXPECT_EQ(version->Value.toString(), first[i].value);
        EXPECT_EQ(version->OptionType, first[i].option);
        EXPECT_EQ(version->FatherKey(), "R1.MC");
    }
    EXPECT_EQ(field.LastVer, 1);
    // A second change (the same value again) adds version 2; its old value is dropped.
    ASSERT_TRUE(field.AddNewChange("new", 6, QString(), 1, "ignored"));
    EXPECT_EQ(field.LastVer, 2);
    EXPECT_EQ(field.Count(), 3);
    EXPECT_EQ(field.GetFirstValue().toString(), "old");
    EXPECT_EQ(field.GetLastValue().toString(), "new");
}

TEST(WorkUnitChanges, RowUnitsTakeTheirStateFromTheMarkOnce)
{
    const struct
    {
        const char *mark;
        qint32 state;
    } cases[] = {{"ID=NEW1", 5}, {"id=new", 5}, {"ID_XH=12", 6}, {"Nr=aNeWb", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mark);
        WorkUnit_Cls collector;
        collector.InitValue("F1", "F1", QString(), "记录");
        ASSERT_TRUE(collector.AddWorkZorValue(c.mark, "R1.MC", "x", 0, 1, "", QString()));
        const auto row = collector.SubUnits()->Item(QString::fromUtf8(c.mark));
        EXPECT_EQ(row->WorkState, c.state);
        EXPECT_EQ(row->WorkType, 15);
        EXPECT_EQ(row->FatherKey, "F1");
        // A later change leaves the state; a requested state is stored as asked.
        row->WorkState = 7;
        collector.AddWorkZorValue(c.mark, "R1.SL", 2, 0, 1, 1, QString());
        EXPECT_EQ(row->WorkState, 7);
        EXPECT_EQ(row->SubUnits()->Count(), 2);
        collector.AddWorkZorRow(c.mark, 5);
        collector.AddWorkZorRow(c.mark, 7);
        EXPECT_EQ(row->WorkState, 7);
        EXPECT_TRUE(collector.HasItemKey(QString::fromUtf8(c.mark)));
    }
}

TEST(WorkUnitChanges, WriteBackByRowState)
{
    auto rowWith = [](qint32 state, const QList<std::pair<QString, QVariant>> &fields) {
        auto row = std::make_shared<WorkUnit_Cls>();
        row->InitValue("F", "ID=1", "ID=1", QString());
        row->WorkState = state;
        for (const auto &[key, value] : fields)
            row->AddNewChangeInItem(key, value, 0, 1, QVariant());
        return row;
    };
    const QList<std::pair<QString, QVariant>> fields = {{"R1.MC", "x"}, {"[R2].SL", 3}, {"R1.BZ", "y"}};

    // A new row: one row per data set that a field names, whatever the sets' order.
    FakeDataSets sets = dataSets({"R2", "R1", "R3"});
    auto added = rowWith(5, fields);
    EXPECT_TRUE(added->SetItemChangeTODBSets(sets));
    EXPECT_EQ(sets.added, (QStringList{"R2:[R2].SL=3", "R1:R1.MC=x,R1.BZ=y"}));
    EXPECT_EQ(added->WorkState, 5);
    EXPECT_TRUE(sets.written.isEmpty());

    // A changed row: every field is tried; one refused leaves the state at 6.
    FakeDataSets refusing = dataSets({"R1", "R2"});
    refusing.refused = {"[R2].SL"};
    auto changed = rowWith(6, fields);
    EXPECT_FALSE(changed->SetItemChangeTODBSets(refusing));
    EXPECT_EQ(refusing.written, (QStringList{"R1.MC=x", "R1.BZ=y"}));
    EXPECT_EQ(changed->WorkState, 6);
    FakeDataSets accepting = dataSets({"R1", "R2"});
    EXPECT_TRUE(changed->SetItemChangeTODBSets(accepting));
    EXPECT_EQ(changed->WorkState, 0);

    // Rows to delete and units without changes write nothing.
    FakeDataSets untouched = dataSets({"R1"});
    EXPECT_TRUE(rowWith(7, fields)->SetItemChangeTODBSets(untouched));
    EXPECT_TRUE(rowWith(6, {})->SetItemChangeTODBSets(untouched));
    EXPECT_TRUE(untouched.written.isEmpty() && untouched.added.isEmpty());
}

// Stands in for the desktop's program for a file: records what it was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }

public:
    QList<QUrl> opened;
};

class WorkUnitXmlTest : public GlobalsTest
{
};

TEST_P(WorkUnitXmlTest, TheDocumentMatchesTheGoldenFileAndOpens)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "no database involved";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString path = QDir(SysInfo->TempPath()).filePath("ASVDKRUIHS.xml");
    QFile(path).open(QIODevice::WriteOnly); // an older file is replaced

    // The collector of an area: two rows, one of them with a field changed twice, a value holding
    // "<" and "&"; a third level that the view leaves out.
    WorkUnit_Cls collector;
    collector.InitValue("A1", "A1", "A1", "记录表格区域的改变。");
    collector.AddWorkZorValue("ID=NEW1", "R1.MC", "a<b & c", 0, 1, QVariant(), QString());
    collector.AddWorkZorValue("ID=NEW1", "R1.MC", "再改", 0, 1, "x", QString());
    collector.AddWorkZorRow("ID_XH=7", 7);
    collector.SubUnits()->Item("ID_XH=7")->NewItem("deep", 0, "说明", 0)->NewItem("deeper", 0, "不写", 0);

    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    collector.ShowItemsXmL();
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(path)});

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QFile golden(testsSourceDir() + QStringLiteral("/script/runtime/golden/ASVDKRUIHS.xml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, golden.readAll()) << gbkToUnicode(bytes).toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(bytes.contains("a&lt;b &amp; c"));
    EXPECT_FALSE(bytes.contains("deeper"));
}

KORVANE_INSTANTIATE_ON_ENGINES(WorkUnitXmlTest);

} // namespace

#include "WorkUnitChangesTest.moc"
