#pragma once

#include <QString>

// How one user reads one data window: a row of TSysUserSetting for the user and the window's data
// key. Fetched with CUser_cls::GetUserSetting and written back with SaveUSIToDb.
class UserSetting_Cls
{
public:
    qint16 USetState = 0; // 0 unchanged, 1 changed; set by the dialog that edits the setting

    // Records read per page; 0 is the window's default (USet_DataCount).
    qint32 DataCountUS() const { return m_dataCount; }
    void setDataCountUS(qint32 value) { m_dataCount = value; }
    // The data key of the window (USet_DateKey).
    QString DataKeyUS() const { return m_dataKey; }
    void setDataKeyUS(const QString &value) { m_dataKey = value; }
    // 1: the window opens without reading records; any other value reads as usual (USet_ReadBegin).
    qint16 ReadBeginUS() const { return m_readBegin; }
    void setReadBeginUS(qint16 value) { m_readBegin = value; }
    // The account name (USet_User).
    QString UserNameUS() const { return m_userName; }
    void setUserNameUS(const QString &value) { m_userName = value; }

    // Writes the setting into the first row (lowest USet_XH) of the user and the given key, or into
    // a new row when there is none; the key written is DataKeyUS. A failure is logged and answers
    // false with the rows as they were. The program's connection is closed afterwards; USetState
    // stays as it is.
    bool SaveUSIToDb(const QString &dataKey);

private:
    QString m_userName;
    qint16 m_readBegin = 0;
    QString m_dataKey;
    qint32 m_dataCount = 0;
};
