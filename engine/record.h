// The level record: one table of fields (engine/record.cpp) says, per key,
// which levels store it, how its stored value is checked, how it is written
// from the level's member and how the checked value is taken over. Saving,
// checking and loading all walk that table, so a key cannot be written and
// left unread, or read without being written. docs/record-format.md
// describes the stored record.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace lk {

class LocalStore;
struct LevelContent;

// The version of the record's values. Records stored before the version was
// written are version 1.
constexpr int kRecordVersion = 1;

// One step from version v to v + 1, over the stored values. False, with
// why, when the record cannot be brought forward.
using RecordMigration = bool (*)(LocalStore& values, const LevelContent& content, std::string& why);

// The steps this game knows: step i takes version i + 1 to i + 2. None yet:
// version 1 is the only one.
std::span<const RecordMigration> recordMigrations();

// Brings a record of `version` up to version steps.size() + 1, one step at a
// time, and sets that version on the store. False, with why, when a step
// fails or the record is newer than the steps reach.
bool migrateRecord(LocalStore& values, const LevelContent& content, int version,
                   std::span<const RecordMigration> steps, std::string& why);

// The keys a level of this content stores, in the table's order.
std::vector<std::string> recordKeys(const LevelContent& content);

// Drops the keys the record does not define, logging their names once;
// how many went.
int dropUnknownKeys(LocalStore& values, const LevelContent& content);

// True when the store holds a record this content can load; else why not.
bool checkRecord(const LocalStore& values, const LevelContent& content, std::string& why);

}  // namespace lk
