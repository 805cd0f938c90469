// Every read of a ledger by a restricted user on the program's connection, whatever issues it, sees
// only the rows his row condition lets through and no value of a field his rights hide; on both
// engines, with the rights held as his own or through a role. Writes, the super user's reads and
// another connection (a backup's, a check's) see the whole table.

#include "rights/RestrictedStaffTest.h"

#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Recordset.h"

#include <algorithm>

namespace {

class RowLimitsTest : public RestrictedStaffTest
{
protected:
    // The first column of each row, sorted; Null as "<null>".
    static QStringList column(const ado::RecordsetPtr &rs)
    {
        QStringList values;
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const QVariant v = rs->Field(0).Value();
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        values.sort();
        return values;
    }

    // The statement read the ways the program's windows read: through the record-set helper, a
    // record set opened on the connection, and a bound statement.
    QList<QStringList> readEveryWay(const QString &sql)
    {
        QList<QStringList> seen;
        seen << column(gSQLAction->SQLBakReSet(sql, false));
        const ado::ConnectionPtr program = OpenedProgramConnection();
        auto rs = ado::Recordset::create();
        rs->Open(sql, program, ado::adOpenStatic, ado::adLockBatchOptimistic);
        seen << column(rs);
        seen << column(program->ExecuteBound(sql, {}));
        return seen;
    }

    static double totalPay(const char *department)
    {
        double sum = 0;
        for (const Staff &s : kStaff) {
            if (!department || qstrcmp(s.department, department) == 0)
                sum += s.pay;
        }
        return sum;
    }
};

TEST_P(RowLimitsTest, EveryReadOfTheLedgerSeesOnlyHisRowsAndNoHiddenValue)
{
    const QString salesCount = QString::number(salesNames().size());
    QStringList namesPaidOver5000;
    for (const Staff &s : kStaff) {
        if (qstrcmp(s.department, "销售部") == 0 && s.pay > 5000)
            namesPaidOver5000 << QString::fromUtf8(s.name);
    }
    namesPaidOver5000.sort();
    QStringList nulls;
    for (int i = 0; i < salesNames().size(); ++i)
        nulls << "<null>";
    const struct
    {
        const char *sql;
        QStringList expected;
    } reads[] = {
        {"SELECT XM FROM USE7", salesNames()},
        {"SELECT USE7.XM FROM USE7 WHERE USE7.RZ IS NOT NULL", salesNames()},
        {"select count(*) from USE7", {salesCount}},
        {"SELECT DISTINCT BM FROM USE7 ORDER BY BM DESC", {"销售部"}},
        {"SELECT BM FROM USE7 GROUP BY BM", {"销售部"}},
        {"SELECT a.XM FROM USE7 AS a INNER JOIN USE7 b ON a.ID_XH = b.ID_XH", salesNames()},
        {"select count(*) from (SELECT XM FROM USE7) BoundedRows", {salesCount}},
        {"SELECT GZ FROM USE7", nulls},
        {"SELECT a.GZ FROM USE7 a INNER JOIN USE7 b ON a.ID_XH = b.ID_XH", nulls},
        // A condition on the hidden field still sees its stored values.
        {"SELECT XM FROM USE7 WHERE GZ > 5000 ORDER BY GZ", namesPaidOver5000},
    };
    for (const Holder holder : {Holder::Own, Holder::Role}) {
        SCOPED_TRACE(holder == Holder::Own ? "own right" : "role right");
        exec("DELETE FROM TSysUserRights");
        exec("DELETE FROM TSysRoleRights");
        restrictZhangsan(holder);
        signInAsZhangsan();
        for (const auto &read : reads) {
            SCOPED_TRACE(read.sql);
            for (const QStringList &seen : readEveryWay(QString::fromUtf8(read.sql)))
                EXPECT_EQ(seen, read.expected);
        }
        // A whole record read for editing keeps its key and can be changed and added to.
        auto rs = ado::Recordset::create();
        rs->Open("SELECT * FROM USE7 ORDER BY XM", OpenedProgramConnection(), ado::adOpenStatic, ado::adLockOptimistic);
        ASSERT_EQ(rs->RecordCount(), salesNames().size());
        EXPECT_TRUE(rs->Field("GZ").Value().isNull());
        const qint64 key = rs->Field("ID_XH").Value().toLongLong();
        const QString original = rs->Field("XM").Value().toString();
        rs->Field("XM").setValue(QStringLiteral("改名"));
        rs->Update();
        rs->AddNew();
        rs->Field("XM").setValue(QStringLiteral("新人"));
        rs->Field("BM").setValue(QStringLiteral("销售部"));
        rs->Update();

        EXPECT_EQ(scalar("SELECT XM FROM USE7 WHERE ID_XH = " + QString::number(key)).toString(), "改名");
        EXPECT_EQ(scalar("SELECT Count(*) FROM USE7").toInt(), int(std::size(kStaff)) + 1);
        // Each salary is kept as it was: the empty values he read were never written back.
        EXPECT_DOUBLE_EQ(scalar("SELECT Sum(GZ) FROM USE7").toDouble(), totalPay(nullptr));
        exec("DELETE FROM USE7 WHERE XM = '新人'");
        conn->ExecuteBound("UPDATE USE7 SET XM = ?1 WHERE ID_XH = ?2", {original, key});
    }
}

TEST_P(RowLimitsTest, TheSuperUserAndAFaultyConditionAndTheRowFilter)
{
    restrictZhangsan(Holder::Own);
    // The administrator reads everything.
    signInAsAdmin();
    EXPECT_EQ(column(gSQLAction->SQLBakReSet("SELECT XM FROM USE7", false)), namesOf(nullptr));
    EXPECT_DOUBLE_EQ(gSQLAction->SQLBakValue("SELECT Sum(GZ) FROM USE7", false).toDouble(), totalPay(nullptr));

    // A condition that cannot stand as a group of its own lets no row through, rather than all.
    exec("UPDATE TSysUserRights SET URs_RightsSQLWhere = 'USE7.[BM] = ''销售部'') or (1=1' "
         "WHERE URs_RightsTypeData = 2");
    signInAsZhangsan();
    EXPECT_EQ(gSQLAction->SQLBakValue("SELECT Count(*) FROM USE7", false).toInt(), 0);

    // The row filter of the ledger narrows his rows further.
    conn->ExecuteBound("UPDATE TSysUserRights SET URs_RightsSQLWhere = ?1 WHERE URs_RightsTypeData = 2", {kCondition});
    exec("INSERT INTO TSysDBConfig (DBC_User, DBC_Table, DBC_Where) VALUES ('zhangsan', 'USE7', 'USE7.GZ < 5000')");
    signInAsZhangsan();
    user.ReadDBWheres();
    EXPECT_EQ(column(gSQLAction->SQLBakReSet("SELECT XM FROM USE7", false)), QStringList({"冯十", "钱五"}));
    // Writes are never narrowed.
    qint64 changed = 0;
    ASSERT_TRUE(gSQLAction->SQLNotBakBound("UPDATE USE7 SET RZ = RZ WHERE ID_XH > ?1", {0}, false, &changed));
    EXPECT_EQ(changed, qint64(std::size(kStaff)));
    // Another connection to the database, as a backup or a check opens one, reads every row.
    auto other = ado::Connection::create();
    other->Open(connectionText());
    EXPECT_EQ(column(other->Execute("SELECT XM FROM USE7")), namesOf(nullptr));
    other->Close();
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RowLimitsTest);
