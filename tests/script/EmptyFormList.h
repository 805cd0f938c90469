#pragma once

#include "forms/UIGrids_Cls.h"

#include <memory>

// The designed-form list the script editor reads when it starts, empty for the test's life: the
// test databases hold no forms to read.
struct EmptyFormList
{
    EmptyFormList() { gUIGrids = std::make_shared<UIGrids_Cls>(); }
    ~EmptyFormList() { gUIGrids.reset(); }
};
