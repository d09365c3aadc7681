// The shape of a level's names header (levels/levelN/levelN_names.h): one
// list of its items and one of its progress flags, each entry X(Name, n),
// makes the constants the tables use (kItemName, kFlagName) and the name
// tables the level's content carries for the tools
// (`.itemNames = {LK_LEVEL1_ITEMS(LK_NUMBER_NAME)}`), so a number and its
// name are written once.
#pragma once

#include "engine/spot_table.h"

#define LK_ITEM_CONSTANT(name, n) inline constexpr int kItem##name = n;
#define LK_FLAG_CONSTANT(name, n) inline constexpr int kFlag##name = n;
#define LK_NUMBER_NAME(name, n) NumberName{n, #name},
