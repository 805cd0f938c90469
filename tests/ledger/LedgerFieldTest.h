#pragma once

// A fresh database of each engine with the program's objects, the tables the field object reads
// besides its ledger (TSysInputMsg, TSysVFields, TSysInputData) and a message handler that records
// what the data layer reports.

#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <QStringList>

#include <memory>

class LedgerFieldTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        messages = std::make_unique<TestMessageHandler>();
        exec("CREATE TABLE TSysInputMsg (InputID INTEGER PRIMARY KEY AUTOINCREMENT, TableName VarWChar(255), "
             "FieldName VarWChar(255), MsgSQL MEMO, IExpand VarWChar(255), FunID VarWChar(255), "
             "TurnValue VarWChar(255), Version Integer, TAccount MEMO)");
        exec("CREATE TABLE TSysVFields (VFC_XH INTEGER PRIMARY KEY AUTOINCREMENT, VFC_Tablename VarWChar(255), "
             "VFC_FiledName VarWChar(255), VFC_ViewName VarWChar(255), VFC_FiledType Integer, VFC_ACtSQL MEMO, "
             "VFC_ACTWhere MEMO, VFC_ACtPara MEMO, VFC_SELGroup VarWChar(255), VFC_ColsType Integer, "
             "VFC_Tag VarWChar(255), VFC_ExpTxt MEMO)");
        exec("CREATE TABLE TSysInputData (XH5067 INTEGER PRIMARY KEY AUTOINCREMENT, DataOne MEMO, DataTow MEMO, "
             "Datathree MEMO, Rela VarWChar(255))");
    }

    void TearDown() override
    {
        messages.reset();
        GlobalsTest::TearDown();
    }

    // A stored input setting of a column; `version` is the stored flag code.
    void addInputSetting(const QString &table, const QString &field, const QString &promptSql, int version)
    {
        exec(QStringLiteral("INSERT INTO TSysInputMsg (TableName, FieldName, MsgSQL, IExpand, FunID, TurnValue, "
                            "Version, TAccount) VALUES (%1, %2, %3, 'exp', 'fun', 'turn', %4, '[A]+[B]')")
                 .arg(quoted(table), quoted(field), quoted(promptSql))
                 .arg(version));
    }

    // A text literal for the fixture's own statements.
    static QString quoted(QString text)
    {
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }

    // The first column of every row, in order; "<null set>" for no record set.
    static QStringList firstColumn(const ado::RecordsetPtr &rs)
    {
        if (!rs)
            return {QStringLiteral("<null set>")};
        QStringList values;
        for (; !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }

    std::unique_ptr<TestMessageHandler> messages;
};
