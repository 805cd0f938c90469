#pragma once

#include <QDate>
#include <QString>

// The design information of the database (the one row of TSysAdmin) and the program's own constants:
// its version as a number, language, designer and service contact line. SysInfo holds one.
class SysDesigninfo_cls
{
public:
    SysDesigninfo_cls();

    // Reads the TSysAdmin row, or creates it with the defaults when the table is empty. False when
    // the program is exiting or the table cannot be read.
    bool ReadDBInfo();
    // Writes the row from this object (adding it when the table is empty); the result of the save.
    bool SaveDBInfo();
    // The service contact line shown by the start page and the contact card.
    QString GetTel() const;

    // The update server address (TSysAdmin.BBSURL).
    QString UpdateRUL;

    QString WebRul() const { return m_webRul; }
    void setWebRul(const QString &value) { m_webRul = value; }
    QDate Design_StarDate_date() const { return m_starDate; }
    void setDesign_StarDate_date(const QDate &value) { m_starDate = value; }
    QString Desig_Company() const { return m_company; }
    void setDesig_Company(const QString &value) { m_company = value; }
    qint16 Language() const { return m_language; }
    void setLanguage(qint16 value) { m_language = value; }
    bool IsNet_Version_Bol() const { return m_isNetVersion; }
    void setIsNet_Version_Bol(bool value) { m_isNetVersion = value; }
    double DB_Version_Dub() const { return m_dbVersion; }
    void setDB_Version_Dub(double value) { m_dbVersion = value; }
    double Version_Dub() const { return m_version; }
    void setVersion_Dub(double value) { m_version = value; }

    // The deployment's values: the partner's web address and the service contact numbers.
    static QString defaultWebAddress();

private:
    double m_version;
    double m_dbVersion = 1;
    QString m_webRul;
    QString m_company;
    qint16 m_language = 100;
    bool m_isNetVersion = false;
    QDate m_starDate;
};
