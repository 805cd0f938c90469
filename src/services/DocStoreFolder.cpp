/*
 * Translates between the document store's tree paths, its folders on disk and its two tables,
 * TSysFileTree and TSysFile. Paths are built from BaseFolder through NativePath, and LiesInStore
 * tells whether a native path stays below the root folder; the path builders don't check this
 * themselves. The query and criterion functions only return text for others to run, while
 * EnsureRootRow is the one function here that writes to the database.
 */
#include "services/DocStoreFolder.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/ado/criteria/RecordCriteria.h"
#include "platform/ado/dialect/SqlDialect.h"

#include <QDir>
#include <QFileInfo>

namespace DocStoreFolder {

namespace {

const QChar kTreeSeparator = u'\\';

// The path with links resolved as far as it exists; the part that does not exist yet is appended
// as written, after "." and ".." were taken out of the whole.
QString canonicalAsFarAsExists(const QString &path)
{
    // The loop cuts one name after another off the end until something exists. If only /b/x
    // exists, /b/x/y/z leaves /b/x to be resolved and "/y/z" in rest.
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        // Nothing below the file system's root exists, so there is no part to resolve. The empty
        // answer makes LiesInStore say false.
        if (slash <= 0)
            return QString();
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + rest;
}

} // namespace

QString RootName()
{
    return QStringLiteral("文档管理");
}

QString BaseFolder()
{
    QString base;
    if (gDBBase && gDBBase->DB_ISType_ == 1)
        base = gDBBase->DB_Server_str().trimmed();
    // Reached for every other database type, and also when the file database gives a blank folder.
    if (base.isEmpty())
        base = SysInfo_cls::AppPath();
    return QDir::cleanPath(QDir::fromNativeSeparators(base));
}

QString RootFolder()
{
    return NativePath(RootName());
}

QString NativePath(const QString &treePath)
{
    QString relative = treePath;
    // Only the separators change here; ".." and links stay in the result until LiesInStore
    // resolves them.
    relative.replace(kTreeSeparator, u'/');
    return BaseFolder() + u'/' + relative;
}

QString ChildTreePath(const QString &parentTreePath, const QString &name)
{
    return parentTreePath + kTreeSeparator + name;
}

bool LiesInStore(const QString &nativePath, bool rootToo)
{
    // The root goes through the same resolution as the target. If the base folder were itself
    // reached through a link, comparing the unresolved root with a resolved target would fail for
    // every file.
    const QString root = canonicalAsFarAsExists(RootFolder());
    const QString target = canonicalAsFarAsExists(nativePath);
    if (root.isEmpty() || target.isEmpty())
        return false;
    if (target == root)
        return rootToo;
    // The added slash keeps a sibling out whose name merely begins like the root's: "/b/root2/a"
    // starts with "/b/root" but not with "/b/root/".
    return target.startsWith(root + u'/');
}

QString ForbiddenInName(const QString &name, bool apostropheToo)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return name;
    // The first forbidden character ends the search, so the message names one character even if
    // the name holds several.
    for (const QChar c : name) {
        if (c == u'\\' || c == u'/' || (apostropheToo && c == u'\''))
            return QString(c);
    }
    return QString();
}

QString ForbiddenNameMessage(const QString &forbidden)
{
    return QStringLiteral("输入的名字中不能含有<") + forbidden + QStringLiteral(">符号");
}

QString FolderKey(qint32 number)
{
    return QStringLiteral("d") + QString::number(number);
}

QString FileRowKey(const QString &fileName)
{
    return QStringLiteral("f") + fileName;
}

// The prefix is the same as in FolderKey: folder number 12 and a subfolder named "12" both give
// "d12". The two kinds of key must not be mixed in one collection.
QString SubFolderRowKey(const QString &folderName)
{
    return QStringLiteral("d") + folderName;
}

QString FolderQuery()
{
    // The root row is its own parent (both numbers are 1), so the inequality leaves it out.
    return QStringLiteral("select * from TSysFileTree where 序号<>父序号 order by 父序号,序号");
}

QString FileQuery()
{
    return QStringLiteral("Select * from TSysFile ");
}

QString FolderFilter(qint32 folderNumber)
{
    return QStringLiteral("目录序号=") + QString::number(folderNumber);
}

QString NumberCriterion(qint32 number)
{
    return QStringLiteral("[序号]=") + QString::number(number);
}

QString FileNameCriterion(const QString &fileName)
{
    return QStringLiteral("文件名=") + ado::criteria::textLiteral(fileName);
}

void LogActiveError(const QString &position, int errType)
{
    PublicFunction_Bas::LogHandledError(position, errType);
}

bool EnsureRootRow()
{
    if (!gSQLAction || !gDBBase)
        return false;
    const QVariant count = gSQLAction->SQLBakValue(QStringLiteral("select count(*) from TSysFileTree where 序号=1"), false);
    // An invalid value means the count could not be read. That is not the same as zero, so no row
    // is inserted on the strength of it.
    if (!count.isValid())
        return false;
    if (count.toInt() > 0)
        return true;
    try {
        gDBBase->OpenConnection(QString());
        const ado::ConnectionPtr conn = gDBBase->DB_Connection_ADO;
        if (!conn)
            return false;
        ado::TransactionGuard guard(*conn);
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysFileTree (序号, 父序号, 目录名称) VALUES (1, 1, ?1)"),
                           {RootName()});
        // The file database's auto-number goes on after the highest key by itself; the server's
        // sequence is moved past the row written with its number.
        if (conn->dialect().engineKind() == ado::EngineKind::Postgres) {
            const ado::SqlDialect &dialect = conn->dialect();
            // The PostgreSQL function parses its first argument as an identifier, so the table
            // name is passed with its quotes, but it takes the column name literally, so that one
            // is passed folded and unquoted. With only the root row present, max gives 1 and the
            // next number drawn is 2.
            const QString table = dialect.quoteName(u"TSysFileTree");
            conn->ExecuteBound(QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), max(%3)) FROM %4")
                                   .arg(ado::criteria::textLiteral(table),
                                        ado::criteria::textLiteral(dialect.foldedName(u"序号")),
                                        dialect.quoteName(u"序号"), table),
                               {});
        }
        // The row and the moved sequence are committed together; an error in either step leaves
        // the table without the root row.
        guard.commit();
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Form_Load"), 1);
        return false;
    }
}

} // namespace DocStoreFolder
