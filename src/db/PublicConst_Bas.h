#pragma once

#include <QString>

// Start-up's creation of the field-type names.
namespace PublicConst_Bas {

// Creates gConst (replacing one made before) and reads its names from the message table gMsgTxt.
// False when gMsgTxt is missing or could not load its file, or when message "00002" holds fewer than
// eight names; *failure (when given) then holds one message that names the file. It needs nothing
// but the message table, so start-up can report it before the system information exists.
bool InitConst(QString *failure = nullptr);
// Releases gConst.
void ReleaseConst();

} // namespace PublicConst_Bas
