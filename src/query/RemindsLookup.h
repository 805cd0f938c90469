#pragma once

#include "ledger/SavedQueryLookup.h"

// The ledger model's lookup of saved queries, answered from gReminds.
SavedQueryLookup RemindsLookup();
