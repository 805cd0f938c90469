#include "ledger/TFieldValue.h"

// TFieldValue is a plain value holder; its members are inline. This unit keeps the class's file
// pair in the data library.
