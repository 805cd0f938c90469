#pragma once

#include <QString>

// The update settings of the program folder's UpDataSetting.ini: where updates and the shared
// database settings are fetched from, and what is fetched by itself.
class UpData_Cls
{
public:
    UpData_Cls();

    QString UpdataURL;         // root address of the update server folder
    bool AutoUpdate = false;   // check for updates after the login window shows
    bool AutoDataPath = false; // take the database settings from the update server

    // Reads the file: items "key=value" joined by "^;^" (UpURL, AutoUpAppl, AutoDBConnection), the
    // file's lines joined whole (an address may hold a comma). A missing or empty file changes nothing; a missing key or a truth value that is neither
    // True/False nor a number ends the reading there (the members read before it keep their values).
    void ReadSetting();
    // Writes the three items as one line "UpURL=...^;^AutoUpAppl=True|False^;^AutoDBConnection=...^;^"
    // and its line break, replacing the file; on failure the file writer tells the user and this
    // answers false.
    bool SaveSetting();
    // The settings file this object reads and writes.
    QString settingPath() const { return m_settingPath; }

private:
    QString m_settingPath;
};

// The program's one update-settings object (gUpData), created and read on the first call.
UpData_Cls &ProgramUpData();
