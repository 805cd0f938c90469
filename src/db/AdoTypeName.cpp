/*
 * Turns a column type code into a name by searching one constant table that holds two spellings
 * per code. The kind of the current database picks the spelling, so 202 reads "VarWChar" for kind
 * 1 and "nvarchar" for kinds 2 and 3. The kind is read afresh on each call, so results follow a
 * change of database.
 */
#include "db/AdoTypeName.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"

namespace PublicFunction_Bas {

namespace {

// Both names must be filled even where they agree, because the lookup never falls back from one to
// the other.
struct TypeName
{
    qint32 code;
    const char *fileDb;
    const char *server;
};

// "Currerncy" is the name both databases have always been given for the currency type.
constexpr TypeName kTypeNames[] = {
    {0, "Empty", "Empty"},
    {2, "SmallInt", "SmallInt"},
    {3, "Integer", "Integer"},
    {4, "Single", "Single"},
    {5, "Double", "Float"},
    {6, "Currerncy", "Currerncy"},
    {7, "Date", "Date"},
    {8, "BSTR", "BSTR"},
    {9, "IDispatch", "IDispatch"},
    {10, "Error", "Error"},
    {11, "Boolean", "Boolean"},
    {12, "Variant", "Variant"},
    {13, "Unknown", "Unknown"},
    {14, "Decimal", "Decimal"},
    {16, "TinyInt", "TinyInt"},
    {17, "UnsignedTinyInt", "UnsignedTinyInt"},
    {18, "UnsignedSmallInt", "UnsignedSmallInt"},
    {19, "UnsignedInt", "UnsignedInt"},
    {20, "BigInt", "BigInt"},
    {21, "UnsignedBigInt", "UnsignedBigInt"},
    {72, "GUID", "GUID"},
    {128, "Binary", "Binary"},
    {129, "Char", "Char"},
    {130, "WChar", "WChar"},
    {131, "Numeric", "Numeric"},
    {132, "UserDefined", "UserDefined"},
    {133, "DBDate", "Datetime"},
    {134, "DBTime", "DBTime"},
    {135, "DBTimeStamp", "Smalldatetime"},
    {200, "VarChar", "VarChar"},
    {201, "LongVarChar", "LongVarChar"},
    {202, "VarWChar", "nvarchar"},
    {203, "MEMO", "ntext"},
    {204, "VarBinary", "VarBinary"},
    {205, "OLEOBJECT", "image"},
};

} // namespace

QString GetAdoTypeName(qint32 adoType)
{
    // Checked before the kind is read through the pointer; without a database object even a listed
    // code raises.
    if (!gDBBase)
        throw TrappedError::objectNotSet();

    bool fileDb;
    switch (gDBBase->DB_ISType_) {
    case 1:
        fileDb = true;
        break;
    case 2:
    case 3:
        fileDb = false;
        break;
    default:
        return QString();
    }

    // The first match wins, so a second row with the same code would never be reached; row order
    // is otherwise free.
    for (const TypeName &t : kTypeNames) {
        if (t.code == adoType)
            return QLatin1String(fileDb ? t.fileDb : t.server);
    }
    // Code 15, absent between 14 and 16, ends here, while 0 is listed and gives "Empty".
    return UnlistedAdoTypeName;
}

} // namespace PublicFunction_Bas
