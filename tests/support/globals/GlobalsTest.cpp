/*
 * Puts the program's globals on top of the engine's database: SetUp creates them once the database
 * is open and makes a test user the current one, and TearDown releases them before the base class
 * closes the connection. A test can read back logged errors with errorLogRows.
 */
#include "support/globals/GlobalsTest.h"
#include "BuildPaths.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/Msg_Txt_Cls.h"
#include "db/PublicConst_Bas.h"
#include "platform/msgbox/MessageBoxService.h"
#include "shell/Main_bas.h"

#include <QFileInfo>

void GlobalsTest::SetUp()
{
    MessageBoxService::clear(); // no answer or request of another test carries over
    EngineTest::SetUp();
    // ASSERT and GTEST_SKIP return only from the base SetUp, so its outcome has to be checked
    // before anything here uses conn.
    if (IsSkipped() || HasFatalFailure())
        return;
    exec("CREATE TABLE TSysErrlog (ErrID INTEGER PRIMARY KEY AUTOINCREMENT, ErrExp MEMO, ErrPos MEMO, "
         "ErrType VarWChar(255), RunUser VarWChar(255))");
    Main_bas::CreateGlobals();
    // The program reads its message table beside its executable; the tests read the build's copy.
    gMsgTxt->LoadLanguageFile(buildResourcesDir() + QStringLiteral("/languages.xml"));
    ASSERT_TRUE(PublicConst_Bas::InitConst());
    configureDatabaseObject();
    user.uName = QStringLiteral("tester");
    gCurrUser = &user;
}

void GlobalsTest::TearDown()
{
    gCurrUser = nullptr;
    Main_bas::ReleaseGlobals();
    EngineTest::TearDown();
    MessageBoxService::clear();
}

void GlobalsTest::configureDatabaseObject()
{
    if (GetParam() == Engine::Sqlite) {
        const QFileInfo file(connectionText());
        // For /tmp/a/test.db the server text is /tmp/a and the name is test.db.
        gDBBase->setDB_Server_str(file.absolutePath());
        gDBBase->setDB_Name_str(file.fileName());
    } else {
        const QString text = connectionText();
        // The text is captured by value, so the reader stays usable after this function returns.
        gDBBase->setConfigReader([text](DB_Base_cls &db) {
            db.DB_ISType_ = 2;
            return text;
        });
    }
}

QStringList GlobalsTest::errorLogRows()
{
    QStringList rows;
    for (ado::RecordsetPtr rs = open("SELECT ErrExp, ErrPos, ErrType, RunUser FROM TSysErrlog ORDER BY ErrID",
                                     ado::adLockReadOnly);
         !rs->Eof(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values << rs->Field(i).Value().toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}
