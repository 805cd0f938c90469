#pragma once

#include <QDomDocument>
#include <QString>
#include <memory>

class TTables_cls;

// The program's XML work: reading its XML definition files. Files whose declaration names
// gb2312 (or GBK) hold GBK bytes; any other file is read as the XML parser reads it.
class Reader_Xml
{
public:
    // Loads the file. A file that cannot be read or parsed is reported in one message box (the
    // faulty line, the parser's reason and the file) and gives an empty document.
    QDomDocument Read_ByPath(const QString &path);

    // The table definitions of a definition file (SysDB.xml): root <tables>, one <table> each with
    // <tablename>, <tabletype> and <fields> (one child element per column with <name>, <viewname>,
    // <type>, <iskey>, <defaultvalue>, <notnull>, <bullable>, <mustinput>, <selecr_prompt>). Each
    // table is in edit state 11. A file that cannot be read gives an empty set; a missing element,
    // a <tabletype> that is not a whole number or a table name given twice throws TrappedError.
    std::shared_ptr<TTables_cls> Read_ByPath_TurnTables(const QString &path);
};
