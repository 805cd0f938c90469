#pragma once

// The question to the update server whether a newer version exists, and what its answer means.

#include <QByteArray>
#include <QString>

#include <functional>

// What the check needs of the design information and the program.
struct UpdateFacts
{
    QString updateAddress;  // the one update address (design information, else the settings file)
    double version = 0;     // the design information's version number, named in the notices
    double programVersion = 0; // major "." minor revision, read as a number
    double dbVersion = 0;   // the database's schema version
    QString company;        // the designer-company text
};

// The server's answer, read: the address error (no line end), or the server's version and the list.
struct UpdateReply
{
    bool readable = false; // false: no CR LF in the answer
    double serverVersion = 0;
    QString fileList;      // everything after the first line, unchanged
};

namespace UpdateCheck {

// Where the check takes the design information from; the program installs it at start-up.
void SetFactsSource(std::function<UpdateFacts()> source);
UpdateFacts Facts();

// A number in its shortest decimal form (2.115, 1).
QString NumberText(double value);
// The address text with every non-ASCII character percent-encoded as UTF-8, nothing else changed.
QByteArray EncodeAddress(const QString &address);
// The root and a path below it with exactly one "/" between them, whether the root ends with "/" or
// the path starts with one; nothing else is changed. Every address below the update root is made so.
QString JoinAddress(const QString &root, const QString &path);
// root & "/updata.Asp?Version_Asp=..&DB_Version_Asp=..&Desig_Company_Asp=..", values as they are.
QString UpdateQuery(const QString &root, const UpdateFacts &facts);
// The reply bytes as text: UTF-8 when they are valid UTF-8, else GBK.
QString DecodeReply(const QByteArray &bytes);
UpdateReply ReadReply(const QString &text);

} // namespace UpdateCheck

namespace PublicFunction_Bas {

// Asks the update server (an empty root becomes the design information's update address, written
// back) and either tells the user there is nothing new or opens the update window with the list.
// A check while another runs returns at once.
void CheckForUpdate(QString &rootAddress);

} // namespace PublicFunction_Bas
