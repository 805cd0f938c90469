// The document store window on a store of 2,000 folders and 100,000 file rows: opening it (the
// tree read and its disk folders checked), and listing a folder of 1,000 files of 20 types with
// their icons and the details of the first. On a database file and, when KORVANE_PG_TEST names a
// server, on PostgreSQL (the store then in a temporary program folder).
//
//   build/bench/bench_docstore [--benchmark_repetitions=N]

#include "BenchDatabase.h"
#include "BuildPaths.h"
#include "OffscreenBenchMain.h"
#include "PairedRun.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "services/DocStoreFolder.h"
#include "services/frm_FileManage.h"
#include "shell/Main_bas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>
#include <string>

namespace {

using bench::Engine;

constexpr int kTopFolders = 40;
constexpr int kFolders = 2000;
constexpr int kFileRows = 100000;
constexpr int kListedFiles = 1000;

// One database with the program's globals on it and the store filled. Only one lives at a time.
class StoreDatabase : public bench::GlobalsBenchDatabase<>
{
public:
    explicit StoreDatabase(Engine engine) : GlobalsBenchDatabase<>(engine)
    {
        open(QStringLiteral("store.db"), [this] { build(); });
    }
    // The folder of 1,000 files: the first top-level folder.
    static constexpr qint32 ListedFolder = 2;

private:
    void build()
    {
        if (engine() == Engine::PostgreSQL)
            qputenv("KORVANE_HOME", folderPath().toLocal8Bit()); // the store beside the program
        if (!DocStoreFolder::EnsureRootRow())
            return fail("the root row could not be written");
        const ado::ConnectionPtr conn = gDBBase->DB_Connection_ADO;
        try {
            // 40 folders under the root, the rest spread under them; the files spread over all.
            conn->ExecuteBound(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                              "INSERT INTO TSysFileTree (父序号, 目录名称) SELECT 1, 'top' || i FROM n")
                                   .arg(kTopFolders),
                               {});
            conn->ExecuteBound(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                              "INSERT INTO TSysFileTree (父序号, 目录名称) SELECT 2 + (i % %2), 'sub' || i FROM n")
                                   .arg(kFolders - kTopFolders)
                                   .arg(kTopFolders),
                               {});
            conn->ExecuteBound(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                              "INSERT INTO TSysFile (文件名, 目录序号, 添加时间, 文件编号) "
                                              "SELECT 'file' || i || '.t' || (i % 20), 2 + (i % %2), "
                                              "'2011-08-17 14:30:00', 'N' || i FROM n")
                                   .arg(kFileRows)
                                   .arg(kFolders),
                               {});
        } catch (const TrappedError &e) {
            return fail(e.Description.toUtf8().constData());
        }
        // The listed folder on disk: files named as rows of that folder where the rows say so.
        const QString folder = DocStoreFolder::NativePath(DocStoreFolder::ChildTreePath(DocStoreFolder::RootName(), "top1"));
        QDir().mkpath(folder);
        for (int i = 0; i < kListedFiles; ++i) {
            QFile file(folder + QStringLiteral("/file%1.t%2").arg(i * kFolders).arg((i * kFolders) % 20));
            if (!file.open(QIODevice::WriteOnly))
                return fail("a listed file could not be written");
            file.write(QByteArray(1536, 'x'));
        }
    }
};

std::unique_ptr<StoreDatabase> g_store;

bool prepare(benchmark::State &state, Engine engine)
{
    if (!g_store || g_store->engine() != engine) {
        g_store.reset(); // the globals of the previous engine go first
        g_store = std::make_unique<StoreDatabase>(engine);
    }
    if (!g_store->error().isEmpty()) {
        state.SkipWithError(g_store->error().toStdString().c_str());
        return false;
    }
    return true;
}

int countNodes(QTreeWidgetItem *node)
{
    int nodes = 1;
    for (int i = 0; i < node->childCount(); ++i)
        nodes += countNodes(node->child(i));
    return nodes;
}

void OpenStore(benchmark::State &state, Engine engine)
{
    if (!prepare(state, engine))
        return;
    int nodes = 0;
    for (auto _ : state) {
        frm_FileManage window;
        nodes = countNodes(window.trv_File->topLevelItem(0));
    }
    state.counters["nodes"] = nodes; // 1 + 2,000
}

void ListFolder(benchmark::State &state, Engine engine)
{
    if (!prepare(state, engine))
        return;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<frm_FileManage>(); // its icon list starts with the six pictures
        state.ResumeTiming();
        window->LocateFile(QString(), StoreDatabase::ListedFolder);
        rows = window->lw_Right->topLevelItemCount();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("KORVANE_HOME"))
        qputenv("KORVANE_HOME", buildResourcesDir().toLocal8Bit()); // the definition file of the build
    bench::registerEngineBenchmarks({{"OpenStore", OpenStore}, {"ListFolder", ListFolder}});
    const int result = runOffscreenBenchmarks(argc, argv);
    g_store.reset();
    return result;
}
