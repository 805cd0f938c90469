// The connection settings file. The input is the file itself, or, after "plain:", the plain text
// that is enciphered into the file first, so that the fuzzer also reaches the reading of the items.

#include "FuzzSupport.h"

#include "base/MEncACS_cls.h"
#include "base/UpData_Cls.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DBConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    QByteArray content = fuzz::bytes(data, size);
    if (content.startsWith("plain:")) {
        try {
            MEncACS_cls cipher;
            content = cipher.EncodeStr(QString::fromUtf8(content.mid(6)), DBConfig::PassPhrase()).toLatin1();
        } catch (const TrappedError &) {
            return 0; // text that has no GBK form
        }
    }
    const QString path = fuzz::writeFile(QStringLiteral("DBConfig.ini"), content);
    PublicFunction_Bas::ReadCipherConfig(path);
    fuzz::run([] { // a key given twice is a trapped error
        DB_Base_cls db;
        DBConfig::ReadDBConfig(db, UpData_Cls());
    });
    return 0;
}
