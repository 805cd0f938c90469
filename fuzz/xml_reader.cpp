// The program's XML files: read as a definition file (tables and fields) and as a message table.

#include "FuzzSupport.h"

#include "core/TrappedError.h"
#include "db/Reader_Xml.h"
#include "ledger/TTables_cls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    const QString path = fuzz::writeFile(QStringLiteral("SysDB.xml"), fuzz::bytes(data, size));
    Reader_Xml reader;
    // A missing element or attribute, or a name or key given twice, is a trapped error.
    fuzz::run([&] { reader.Read_ByPath_TurnTables(path); });
    fuzz::run([&] {
        KeyedCollection<Msg_languages_cls> languages;
        reader.Read_ByPath_turnCollection(path, &languages);
    });
    return 0;
}
