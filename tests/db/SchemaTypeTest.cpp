/*
 * Checks how the program's field type codes, ADO type numbers, type names and display names turn
 * into one another, and how a value is written as an SQL literal for each engine. The conversions
 * read global pointers to the database object, the message table and the constants, so the fixture
 * publishes its own objects before each test and withdraws them afterwards. The type tests are
 * mostly tables of cases, with a trace that names the failing row. The last tests work on a real
 * connection and check that an editor reopens one that was closed behind its back.
 */
#include "base/Globals.h"
#include "BuildPaths.h"
#include "core/TrappedError.h"
#include "db/AdoTypeName.h"
#include "db/Const_Cls.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Accsee_Cls.h"
#include "db/DB_Edit_MSSQL_Cls.h"
#include "db/Msg_Txt_Cls.h"

#include "support/db/DatabaseTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

enum class Editor { File, Server };

const char *editorName(Editor e)
{
    return e == Editor::File ? "file editor" : "server editor";
}

// The build's message table, whose message "00002" names the field types.
QString shippedLanguageFile()
{
    return buildResourcesDir() + QStringLiteral("/languages.xml");
}

// The database object (for its kind) and the constants object (for the type display names) that
// the conversions read, for the length of one test.
class SchemaTypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<DB_Base_cls>();
        gDBBase = db.get();
        gMsgTxt = &messages;
        // ReadConst() takes the display names from the message table, so gMsgTxt has to be set
        // before this call.
        ASSERT_TRUE(constants.ReadConst());
        gConst = &constants;
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared while those members
        // still exist; otherwise the next test could start with dangling pointers.
        gConst = nullptr;
        gMsgTxt = nullptr;
        gDBBase = nullptr;
    }

    DB_Edit_Infa_Cls &editor(Editor e)
    {
        // The two editors have different types; casting one of them to the base makes the whole
        // expression a reference to the base, with no copy made.
        return e == Editor::File ? static_cast<DB_Edit_Infa_Cls &>(fileEditor) : serverEditor;
    }
    static QString displayName(qint16 code) { return gConst->GetDBtype_View(code); }

    std::unique_ptr<DB_Base_cls> db;
    Msg_Txt_Cls messages{shippedLanguageFile()};
    Const_Cls constants;
    DB_Edit_Accsee_Cls fileEditor;
    DB_Edit_MSSQL_Cls serverEditor;
};

TEST_F(SchemaTypeTest, SqlLiteralByFieldTypeAndAdoType)
{
    struct Case
    {
        Editor editor;
        // Two numberings share this parameter: 0 and below are field type codes of the program,
        // above 0 are ADO type numbers.
        qint16 type;
        const char *value;
        // An empty text means that the type has no literal form, as with -4, -7 or ADO type 11. An
        // empty value of a number type is another matter and gives ''.
        const char *expected;
    } cases[] = {
        {Editor::File, 0, "12", "12"},
        {Editor::Server, 0, "12", "12"},
        {Editor::File, -1, "1.5", "1.5"},
        {Editor::File, -6, "7", "7"},
        {Editor::File, -2, "abc", "'abc'"},
        {Editor::Server, -3, "abc", "'abc'"},
        {Editor::File, -5, "2024-01-02", "#2024-01-02#"},
        {Editor::Server, -5, "2024-01-02", "'2024-01-02'"},
        {Editor::File, 7, "2024-01-02", "#2024-01-02#"},
        {Editor::Server, 7, "2024-01-02", "'2024-01-02'"},
        {Editor::File, -4, "x", ""},
        {Editor::Server, -7, "1", ""},
        {Editor::File, 202, "abc", "'abc'"},
        {Editor::Server, 129, "abc", "'abc'"},
        {Editor::File, 3, "42", "42"},
        {Editor::Server, 131, "4.2", "4.2"},
        {Editor::File, 133, "2024-01-02", ""}, // only ADO type 7 is a date literal
        {Editor::Server, 205, "x", ""},
        {Editor::File, 11, "1", ""},
        // A value cannot leave its literal.
        {Editor::File, -2, "O'Brien", "'O''Brien'"},
        {Editor::Server, -5, "2024-01-02' or '1'='1", "'2024-01-02'' or ''1''=''1'"},
        {Editor::File, -5, "2024-01-02# or 1=1 or #x", "#2024-01-02 or 1=1 or x#"},
        {Editor::File, -5, "2024-01-02\n#", "#2024-01-02#"},
        {Editor::File, 0, "1 or 1=1", "'1 or 1=1'"},
        {Editor::Server, 3, "0;drop table T", "'0;drop table T'"},
        {Editor::File, -1, "-1.5E+3", "-1.5E+3"},
        {Editor::Server, -6, ".5", ".5"},
        {Editor::File, 0, "", "''"},
    };
    // The expected texts follow three rules. Quoted values double their apostrophes, so O'Brien
    // becomes 'O''Brien'. Dates of the file editor lose # and line breaks before they are put
    // between # signs. Number types write the value bare only when it reads as a number: -1.5E+3
    // and .5 pass, while "1 or 1=1" is quoted like a text.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << editorName(c.editor) << " type " << c.type << " value " << c.value);
        EXPECT_EQ(editor(c.editor).toSQLstrByType(QString::fromUtf8(c.value), c.type), QString::fromUtf8(c.expected));
    }
}

TEST_F(SchemaTypeTest, ColumnTypeAndTypeNameOfFieldTypeCode)
{
    struct Case
    {
        qint16 code;
        qint16 fileType;
        const char *fileName;
        qint16 serverType;
        const char *serverName;
    } cases[] = {
        {0, 3, "Integer", 3, "Integer"},
        {-1, 5, "Double", 5, "Float"},
        {-2, 202, "VarWChar", 202, "nvarchar"},
        {-3, 203, "MEMO", 202, "nvarchar"},
        {-4, 205, "OLEOBJECT", 205, "image"},
        {-5, 7, "Date", 133, "Datetime"},
        {-6, 3, "Integer", 3, "Integer"},
        {-7, 3, "Integer", 3, "Integer"},
        {-8, 0, "Empty", 0, "Empty"},
        {1, 0, "Empty", 0, "Empty"},
    };
    // The engines part ways at -3 (203 MEMO against 202 nvarchar) and -5 (7 against 133), and some
    // names differ for the same number, such as Double and Float for 5. Codes outside 0 to -7,
    // here 1 and -8, give type 0, named "Empty".
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        // The name depends on the kind of database as well, so the kind has to be switched to fit
        // the editor before each pair of checks.
        db->DB_ISType_ = 1;
        EXPECT_EQ(fileEditor.toDBtype(c.code), c.fileType);
        EXPECT_EQ(fileEditor.toDBTypestr(c.code), QLatin1String(c.fileName));
        db->DB_ISType_ = 2;
        EXPECT_EQ(serverEditor.toDBtype(c.code), c.serverType);
        EXPECT_EQ(serverEditor.toDBTypestr(c.code), QLatin1String(c.serverName));
    }
}

TEST_F(SchemaTypeTest, TypeNameFollowsTheDatabaseKindAsWellAsTheEditor)
{
    // The editor chooses the number and the kind chooses the word: the file editor still picks 203
    // for -3, but kind 3 calls it ntext. Under kind 0 there is no name at all.
    db->DB_ISType_ = 3;
    EXPECT_EQ(fileEditor.toDBTypestr(-3), QLatin1String("ntext")); // 203 named for the server
    db->DB_ISType_ = 0;
    EXPECT_EQ(serverEditor.toDBTypestr(-2), QString());
}

TEST_F(SchemaTypeTest, AdoTypeNameByDatabaseKind)
{
    struct Case
    {
        // Kind 1 gives the file names, 2 and 3 give the server names, and with 0 or 4 the result
        // is empty even for codes that are listed elsewhere.
        qint32 kind;
        qint32 code;
        const char *expected;
    } cases[] = {
        {1, 135, "DBTimeStamp"}, {3, 135, "Smalldatetime"}, {0, 135, ""},       {4, 3, ""},
        {1, 6, "Currerncy"},     {2, 6, "Currerncy"},       {1, 203, "MEMO"},   {2, 203, "ntext"},
        {1, 133, "DBDate"},      {2, 133, "Datetime"},      {1, 5, "Double"},   {3, 5, "Float"},
        {2, 0, "Empty"},         {1, 13, "Unknown"},        {2, 21, "UnsignedBigInt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " code " << c.code);
        db->DB_ISType_ = c.kind;
        EXPECT_EQ(PublicFunction_Bas::GetAdoTypeName(c.code), QLatin1String(c.expected));
    }
}

TEST_F(SchemaTypeTest, UnlistedAdoTypeGetsATextThatNamesNoType)
{
    const qint32 listed[] = {0,  2,  3,  4,  5,  6,  7,   8,   9,   10,  11,  12,  13,  14,  16,  17,  18, 19,
                             20, 21, 72, 128, 129, 130, 131, 132, 133, 134, 135, 200, 201, 202, 203, 204, 205};
    for (qint32 kind : {1, 2}) {
        db->DB_ISType_ = kind;
        // Codes next to and between the listed ones, one far above them and a negative one.
        for (qint32 code : {1, 15, 22, 136, 999, -1}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " unlisted code " << code);
            EXPECT_EQ(PublicFunction_Bas::GetAdoTypeName(code), PublicFunction_Bas::UnlistedAdoTypeName);
        }
        // Code 13 is listed and its name is "Unknown", so the text for unlisted codes has to be a
        // different one for callers to tell the two apart.
        for (qint32 code : listed) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " code " << code);
            const QString name = PublicFunction_Bas::GetAdoTypeName(code);
            EXPECT_FALSE(name.isEmpty());
            EXPECT_NE(name, PublicFunction_Bas::UnlistedAdoTypeName);
        }
    }
}

TEST_F(SchemaTypeTest, FieldTypeCodeOfAdoTypeNumberOrDisplayName)
{
    struct Case
    {
        Editor editor;
        QVariant type;
        // Counts only for text on the server, where the limit lies at 500: type 202 with 500 stays
        // -2, and type 200 with 501 becomes the long text -3. The file editor gives -2 even for
        // 4000.
        qint32 size;
        // 0 is the integer code and also the answer for whatever is not recognised, so the result
        // alone does not tell a real integer from an unknown type.
        qint32 expected;
    };
    const Case cases[] = {
        {Editor::File, 202, 255, -2},
        {Editor::Server, 202, 255, -2},
        {Editor::File, 202, 4000, -2},
        {Editor::Server, 202, 4000, -3},
        {Editor::Server, 202, 500, -2},
        {Editor::Server, 200, 501, -3},
        {Editor::Server, 129, 0, -2},
        {Editor::File, 130, 0, -2},
        {Editor::File, -2, 0, -2},
        {Editor::File, 203, 0, -3},
        {Editor::Server, 201, 0, -3},
        {Editor::File, -3, 0, -3},
        {Editor::File, 7, 0, -5},
        {Editor::Server, 133, 0, -5},
        {Editor::File, 135, 0, -5},
        {Editor::File, -5, 0, -5},
        {Editor::File, 5, 0, -1},
        {Editor::Server, -1, 0, -1},
        {Editor::File, 3, 0, 0},
        {Editor::File, 6, 0, 0},
        {Editor::File, 11, 0, 0},
        {Editor::File, 131, 0, 0},
        {Editor::File, 205, 0, -4},
        {Editor::Server, -4, 0, -4},
        {Editor::File, 72, 0, 0},
        {Editor::File, 204, 0, 0},
        // No number gives the autonumber key or the flag.
        {Editor::File, -6, 0, 0},
        {Editor::File, -7, 0, 0},
        // Numbers match by value whatever their width; a text never equals a number.
        {Editor::File, QVariant::fromValue<qint64>(202), 0, -2},
        {Editor::File, QVariant::fromValue<short>(-5), 0, -5},
        {Editor::File, 203.0, 0, -3},
        {Editor::File, 202.5, 0, 0},
        {Editor::File, QStringLiteral("202"), 0, 0},
        {Editor::File, QStringLiteral("-2"), 0, 0},
        {Editor::File, QVariant(), 0, 0},
        {Editor::File, QStringLiteral("no such type"), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << editorName(c.editor) << " type " << c.type.toString().toStdString()
                                        << " size " << c.size);
        EXPECT_EQ(editor(c.editor).toSysType(c.type, c.size), c.expected);
    }
}

TEST_F(SchemaTypeTest, DisplayNameGivesItsOwnCode)
{
    for (Editor e : {Editor::File, Editor::Server}) {
        // Goes from code to display name and back. Size 255 keeps -2 below the server's limit for
        // long text, so one list serves both editors; -7 is left out because it does not come back
        // as itself.
        for (qint16 code : {0, -1, -2, -3, -4, -5, -6}) {
            SCOPED_TRACE(testing::Message() << editorName(e) << " display name of " << code);
            EXPECT_EQ(editor(e).toSysType(displayName(code), 255), code);
        }
        // The flag's name is not looked for: it reads as an integer.
        EXPECT_EQ(editor(e).toSysType(displayName(-7), 0), 0);
    }
    // On the server a long text named by its display name is a memo.
    EXPECT_EQ(serverEditor.toSysType(displayName(-2), 4000), -3);
    // The same name and size stay an ordinary text here, because the file editor does not go by
    // the length.
    EXPECT_EQ(fileEditor.toSysType(displayName(-2), 4000), -2);
}

TEST(ConstTypeNames, EightDistinctNamesAndNothingElse)
{
    Msg_Txt_Cls messages(shippedLanguageFile());
    gMsgTxt = &messages;
    Const_Cls constants;
    ASSERT_TRUE(constants.ReadConst());
    // The names were taken over by ReadConst(), so the lookups below work without the message
    // table.
    gMsgTxt = nullptr;
    QStringList names;
    for (qint16 code = 0; code >= -7; --code)
        names << constants.GetDBtype_View(code);
    // removeDuplicates() returns how many entries it took out, so 0 means that all eight names
    // differ.
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_FALSE(names.contains(QString()));
    // The nearest codes on either side of the range 0 to -7. They must raise an error and not
    // return an empty name.
    for (qint16 code : {1, -8}) {
        try {
            constants.GetDBtype_View(code);
            // Reached only when nothing was thrown; without it a lookup that quietly succeeds
            // would pass the test.
            ADD_FAILURE() << "code " << code << " gave a name";
        } catch (const TrappedError &e) {
            EXPECT_EQ(e.Number, 9);
        }
    }
}

TEST_F(SchemaTypeTest, CreateDatabaseIsRefusedByBothEditors)
{
    for (Editor e : {Editor::File, Editor::Server})
        EXPECT_FALSE(editor(e).CreateDatabase(QStringLiteral("server"), QStringLiteral("sa"), QStringLiteral("pw")));
}

// The editor keeps the connection it was given, or else takes the database object's, and reopens it
// when the record-set helper has closed it in between.
class SchemaEditorConnectionTest : public DatabaseTest
{
protected:
    void TearDown() override
    {
        // Closed before the base class cleans up, so that no connection of `db` is still open on
        // the test database by then.
        db.CloseConnection();
        gDBEdit.reset(); // published by the database object's first connection-string build
        gDBBase = nullptr;
        DatabaseTest::TearDown();
    }

    DB_Base_cls db;
};

TEST_F(SchemaEditorConnectionTest, ReopensTheConnectionItWasGiven)
{
    DB_Edit_Accsee_Cls fileEditor;
    DB_Edit_MSSQL_Cls serverEditor;
    // The casts give both list entries one type, which the braced list needs to be usable in the
    // loop.
    for (DB_Edit_Infa_Cls *e : {static_cast<DB_Edit_Infa_Cls *>(&fileEditor), static_cast<DB_Edit_Infa_Cls *>(&serverEditor)}) {
        EXPECT_TRUE(e->SetConnection(conn));
        // Closes the connection from outside, without the editor being told. SetConnection()
        // without an argument then has to open this same object again, which is why its state is
        // read through `conn`. The second pass starts with the connection that the first one
        // reopened.
        conn->Close();
        EXPECT_TRUE(e->SetConnection());
        EXPECT_EQ(conn->State(), ado::adStateOpen);
    }
}

TEST_F(SchemaEditorConnectionTest, TakesTheDatabaseObjectsConnectionOnFirstUse)
{
    const QString path = databasePath();
    // `path` is captured by value because `db` is a member and keeps the reader after this local
    // variable is gone.
    db.setConfigReader([path](DB_Base_cls &) { return QStringLiteral("Data Source=") + path; });
    gDBBase = &db;

    DB_Edit_Accsee_Cls editor;
    // No connection was given to this editor, so it has to go through gDBBase; the database object
    // holds an open connection afterwards.
    EXPECT_TRUE(editor.SetConnection());
    ASSERT_TRUE(db.DB_Connection_ADO);
    EXPECT_EQ(db.DB_Connection_ADO->State(), ado::adStateOpen);
    db.DB_Connection_ADO->Close();
    EXPECT_TRUE(editor.SetConnection());
    // Read through the database object, to show that its own connection is open again and not just
    // one private to the editor.
    EXPECT_EQ(db.DB_Connection_ADO->State(), ado::adStateOpen);
}

} // namespace
