#include "query/FunForm_cls.h"

#include "db/DefuleValue_Cls.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TTable_Cls.h"

FunForm_cls::FunForm_cls() = default;

FunForm_cls::~FunForm_cls() = default;
