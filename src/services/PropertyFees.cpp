/*
 * Creates one month's rows in USE20110320173220 and carries figures over from the month before.
 * Generate checks the period, has Statements build three SQL texts and runs them in list order
 * through gSQLAction. The insert has to come first, because both updates work on the rows of that
 * month. Its conditions skip entries already present, so a month can be generated again without
 * doubling them.
 */
#include "services/PropertyFees.h"

#include "base/Globals.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "base/Messages.h"
#include "core/TrappedError.h"

namespace PropertyFees {

namespace {

// "(Year(<column>)=<year> and  Month(<column>)=<month>)" for a date column.
QString feesMonthIs(const QString &column, int year, int month)
{
    return QStringLiteral("(Year(%1)=%2 and  Month(%1)=%3)").arg(column).arg(year).arg(month);
}

} // namespace

QDate PreviousMonth(int year, int month)
{
    // January steps back into December of the year before: 2024 and 1 give 2023-12-01.
    return QDate(year, month, 1).addMonths(-1);
}

// Written once in a form both engines take: the update of one ledger from the saved query names the
// query in FROM, and texts are single-quoted with "%" wildcards.
QStringList Statements(int year, int month, const QDate &today)
{
    if (!gDBEdit)
        throw TrappedError::objectNotSet();
    const QDate previous = PreviousMonth(year, month);
    const QString firstDay = gDBEdit->toSQLstrByType(QDate(year, month, 1).toString(QStringLiteral("yyyy-MM-dd")), -5);
    const QString bills = QStringLiteral("USE20110320173220");
    const QString billMonth = feesMonthIs(bills + QStringLiteral(".FYRQ"), year, month);
    const QString viewMonth = feesMonthIs(QStringLiteral("ViewGLFY.FYRQ"), previous.year(), previous.month());

    QStringList statements;
    // The left join keeps rows that have no match in USE20110320164651, with empty values for its
    // columns. FYRQ is set to the first day of the month, which is what the Year and Month tests
    // find later.
    statements << QStringLiteral("INSERT INTO USE20110320173220 ( FH3, YZXM, ZH1, SCSJ, FYRQ, MJPFM, GLF,FWXZ,JJ,SFQK ) ") +
                      QStringLiteral("SELECT FH2, ZHXM1, KFZH, ") +
                      PublicFunction_Bas::SqlTextLiteral(today.toString(QStringLiteral("yyyy-MM-dd"))) +
                      QStringLiteral(", ") + firstDay +
                      QStringLiteral(",  MJHPFMH, GLFY,XZ,JJ1,'未收' FROM USE20110320165017 LEFT JOIN USE20110320164651 ON ") +
                      QStringLiteral("USE20110320165017.FH2=USE20110320164651.FHMC WHERE FH2  Not in ( select FH3 from "
                                     "USE20110320173220 where ") +
                      feesMonthIs(QStringLiteral("FYRQ"), year, month) + QStringLiteral(") ");
    // Last month's BYSDS becomes this month's SYSDS, but only where SYSDS is still 0 or empty, so
    // a value already entered stays.
    statements << QStringLiteral("Update USE20110320173220 set SYSDS=ViewGLFY.BYSDS FROM ViewGLFY where (") + viewMonth +
                      QStringLiteral(" and USE20110320173220.FH3=ViewGLFY.FH3 and (ViewGLFY.BYSDS <> 0 Or ViewGLFY.BYSDS "
                                     "Is not Null) ) and ") +
                      billMonth +
                      QStringLiteral(" And (USE20110320173220.SYSDS = 0 Or USE20110320173220.SYSDS Is Null)  ");
    // Amounts are assigned, not added, so a second run gives the same result: 300, 50 and 20 make
    // QFQKHGLH 370. Rows marked 已收 in either month are left out.
    statements << QStringLiteral("Update USE20110320173220 set QFQKHSFH=ViewGLFY.SFQF,QFQKHJJH=ViewGLFY.JJHQ, "
                                 "GLFQF=ViewGLFY.GLHQ, QFQKHGLH=(ViewGLFY.SFQF + ViewGLFY.JJHQ + ViewGLFY.GLHQ) FROM "
                                 "ViewGLFY where (") +
                      viewMonth +
                      QStringLiteral(" and USE20110320173220.FH3=ViewGLFY.FH3 and (ViewGLFY.SFQK not Like '%已收%')) "
                                     "and ") +
                      billMonth + QStringLiteral(" And (USE20110320173220.SFQK not Like '%已收%')  ");
    return statements;
}

bool Generate(int year, int month)
{
    // Refused before any SQL is built, so a bad period changes nothing.
    if (month < 1 || month > 12 || year < 100 || year > 9999)
        return false;
    try {
        // The first TrappedError leaves the loop, so the statements after it are not run.
        // Statements is called inside the try as well, so its own error is logged the same way.
        for (const QString &sql : Statements(year, month, QDate::currentDate()))
            gSQLAction->SQLBakRowNum(sql, false);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("in [mFrm_GLFY:Cmd_Biuld_Click]"), 2);
    }
    return true;
}

} // namespace PropertyFees
