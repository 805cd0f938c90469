#pragma once

// The user-account table as the tests of accounts and of the login make it: every column the account
// object reads and writes.
inline const char *const kUserAccountTable =
    "CREATE TABLE TSysUser (UserID INTEGER PRIMARY KEY AUTOINCREMENT, UserName VarWChar(255), "
    "UserPwd VarWChar(255), UserFucPow MEMO, UserDBPow VarWChar(255), LongTime Integer, "
    "UserExp VarWChar(255), UserEmail VarWChar(255), UserTel VarWChar(255))";
