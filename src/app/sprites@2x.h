#pragma once

#include "sprites.h"

// `sprites@2x`: the loading sprite's sheet at double resolution, every number of `sprites`
// doubled.
const SheetDescriptor& sprites2x();
