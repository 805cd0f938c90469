// Files and long binary values of records in TSysFiles.

#include "db/BlobStore.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/Gbk.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace PublicFunction_Bas {

namespace {

// The single-byte code of a character in the ANSI code page; raises for one that has none.
char singleByteCode(QChar c)
{
    QByteArray code;
    try {
        code = unicodeToGbk(QString(c));
    } catch (const TrappedError &) {
    }
    if (code.size() != 1)
        throw TrappedError::runtime(5, QStringLiteral("No single-byte code for the character \"") + c +
                                           QLatin1Char('"'));
    return code.at(0);
}

// One byte as one character of the ANSI code page ("?" for a lead byte standing alone).
QChar characterOfByte(char byte)
{
    if (uchar(byte) < 0x80)
        return QLatin1Char(byte);
    try {
        const QString text = gbkToUnicode(QByteArray(1, byte));
        if (text.size() == 1)
            return text.at(0);
    } catch (const TrappedError &) {
    }
    return QLatin1Char('?');
}

// Stored text may name a file only within the folder: path separators and NUL are replaced.
QString safeFileName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            c = QLatin1Char('_');
    }
    return safe;
}

// Runs a statement on the shared connection with the values bound as parameters ("?N" for the
// Nth value); the first value of the first row it returns, if any.
std::optional<QVariant> runBound(const QString &sql, const QVariantList &values)
{
    gDBBase->OpenConnection(QString());
    const ado::ConnectionPtr conn = gDBBase->DB_Connection_ADO;
    if (!conn || conn->State() != ado::adStateOpen)
        throw TrappedError::runtime(3709, QStringLiteral("The connection cannot be used to perform this operation."));
    const ado::RecordsetPtr rs = conn->ExecuteBound(sql, values);
    if (rs->State() != ado::adStateOpen || rs->Eof())
        return std::nullopt;
    return rs->Field(0).Value();
}

void closeIf(bool closeConn)
{
    if (closeConn)
        gDBBase->CloseConnection();
}

// The first row of the key: its number, or a null value when there is none.
QVariant firstRowOf(const QString &key)
{
    return runBound(QStringLiteral("SELECT File_XH FROM TSysFiles WHERE File_Type = ?1 ORDER BY File_XH LIMIT 1"),
                    {key})
        .value_or(QVariant());
}

// Up to 10 characters after the last "." of the path, as single-byte codes.
QByteArray extensionTail(const QString &path)
{
    QByteArray tail(kExtTailSize, '\0');
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString extension = path.mid(dot + 1, kExtTailSize - 1);
        for (qsizetype i = 0; i < extension.size(); ++i)
            tail[i + 1] = singleByteCode(extension.at(i));
    }
    return tail;
}

} // namespace

qint32 fieldTypeCode(ado::Field field)
{
    if (!gDBEdit)
        throw TrappedError::objectNotSet();
    return gDBEdit->toSysType(QVariant(qint32(field.Type())), 255);
}

// Stores the chosen file of a binary field under the key, or deletes the key's file when the
// value is empty; a cleared field is set to Null so that it names no missing row. False when the
// file could not be read, stored or deleted (logged).
bool storeOrClear(const ado::RecordsetPtr &rs, const QString &fieldName, const QString &key, const QVariant &value)
{
    const QString path = value.toString();
    if (!path.isEmpty()) {
        QByteArray data;
        return ReadFileBytesWithExt(path, data) && SetFieldBuffer(rs, fieldName, key, data, false);
    }
    if (!DeleteFileObject(key, false, false))
        return false;
    rs->Field(fieldName).setValue(QVariant());
    return true;
}

QByteArray KeyToLargeValueRef(const QString &key)
{
    if (key.size() > kLargeValueRefSize)
        throw TrappedError::subscriptOutOfRange();
    QByteArray reference(kLargeValueRefSize, '\0');
    for (qsizetype i = 0; i < key.size(); ++i)
        reference[i] = singleByteCode(key.at(i));
    return reference;
}

QString LargeValueRefToKey(const QByteArray &reference)
{
    QString key;
    for (char byte : reference) {
        if (byte != '\0')
            key += characterOfByte(byte);
    }
    return key;
}

bool SaveFileObject(const QString &key, const QByteArray &data, bool closeConn)
{
    try {
        const QVariant row = firstRowOf(key);
        if (row.isNull())
            runBound(QStringLiteral("INSERT INTO TSysFiles (File_Type, File_Object) VALUES (?1, ?2)"), {key, data});
        else
            runBound(QStringLiteral("UPDATE TSysFiles SET File_Type = ?1, File_Object = ?2 WHERE File_XH = ?3"),
                     {key, data, row});
        closeIf(closeConn);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[In SetObjectValue ]"), 1, false);
    }
    return false;
}

QByteArray GetFileObject(const QString &key, bool closeConn)
{
    try {
        const std::optional<QVariant> value = runBound(
            QStringLiteral("SELECT File_Object FROM TSysFiles WHERE File_Type = ?1 ORDER BY File_XH LIMIT 1"), {key});
        closeIf(closeConn);
        if (!value)
            return QByteArray(1, '\0');
        return value->toByteArray();
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[In GetObjectValue ]"), 1, false);
    }
    return QByteArray();
}

bool DeleteFileObject(const QString &key, bool closeConn, bool likeMatch)
{
    try {
        runBound(likeMatch ? QStringLiteral("DELETE FROM TSysFiles WHERE File_Type LIKE ?1")
                           : QStringLiteral("DELETE FROM TSysFiles WHERE File_Type = ?1"),
                 {key});
        closeIf(closeConn);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[In DELObjectValue ]"), 1, false);
    }
    return false;
}

bool SetFieldBuffer(const ado::RecordsetPtr &rs, const QString &fieldName, const QString &key,
                    const QByteArray &data, bool closeConn)
{
    try {
        if (!rs)
            throw TrappedError::objectNotSet();
        const QByteArray reference = KeyToLargeValueRef(key);
        if (!SaveFileObject(key, data, closeConn))
            return false;
        rs->Field(fieldName).setValue(data.size() >= kLargeValueMinSize ? reference : data);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[In SetBuffe ]"), 1, false);
    }
    return false;
}

QByteArray GetFieldBuffer(const ado::RecordsetPtr &rs, const QString &fieldName, const QString &key)
{
    try {
        if (!rs)
            throw TrappedError::objectNotSet();
        ado::Field field = rs->Field(fieldName);
        const QByteArray value = field.Value().toByteArray();
        if (value.size() == kLargeValueRefSize)
            return GetFileObject(LargeValueRefToKey(value), true);
        if (value.isEmpty())
            return QByteArray(1, '\0');
        if (value.size() < kLargeValueRefSize)
            return value;
        // A long value still held in the row: the field names it only once it is stored, so the
        // record never points at bytes that are not there.
        const QByteArray reference = KeyToLargeValueRef(key);
        if (SaveFileObject(key, value, false))
            field.setValue(reference);
        return value;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[GetBuffe]"), 1, false);
    }
    return QByteArray();
}

bool ReadFileBytesWithExt(const QString &path, QByteArray &data)
{
    try {
        data = ReadWholeFile(path) + extensionTail(path);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[in ReadFileByPathErr]"), 1, false);
    }
    data.clear();
    return false;
}

QString SaveBufferWithExtToTempFile(const QString &name, const QByteArray &data)
{
    const QString position = QStringLiteral("[in SaveBufferToFileErr]");
    QString extension;
    qsizetype contentSize = data.size();
    try {
        if (data.size() < kExtTailSize)
            throw TrappedError::subscriptOutOfRange();
        contentSize = data.size() - kExtTailSize;
        for (qsizetype i = contentSize + 1; i < data.size() && data.at(i) != '\0'; ++i)
            extension += characterOfByte(data.at(i));
    } catch (const TrappedError &e) {
        LogError(e, position, 1, false);
    }

    QString path = safeFileName(name) + QLatin1Char('.') + SafeExtension(extension);
    try {
        path = PrivateTempFolder() + QLatin1Char('/') + path;
    } catch (const TrappedError &e) {
        LogError(e, position, 1, false);
    }
    QFile file(path);
    try {
        // The tail names the file's type only; the written file is the stored file as it was.
        // Readable by this user only and never executable, whatever the stored bytes are.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            file.write(data.constData(), contentSize) != contentSize)
            throw FileError(file);
    } catch (const TrappedError &e) {
        LogError(e, position, 1, false);
    }
    file.close();
    return path;
}

} // namespace PublicFunction_Bas
