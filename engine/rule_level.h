// A level whose clips beyond its spots carry their own rules (level 3): its
// room entry binds the rule records of every spot, in-room clip and
// close-up; the rule engine of every level (engine/program.cpp) runs them.
#pragma once

#include <memory>

#include "engine/level_base.h"
#include "engine/rule_records.h"

namespace lk {

class RuleLevel : public LevelBase {
public:
    RuleLevel(ShellPort& shell, int levelNumber, ClipPtr levelClip, const LevelContent& content,
              const rules::RuleContent& rules);

    const rules::RuleContent& rules() const { return rules_; }

protected:
    // The room entry FRAME_N_FUN by the rules: also the spot refresh.
    void roomEntry(int room) override;
    bool bindWindowContents(int window, const ClipPtr& contents) override;
    const rules::RuleContent* ownRules() const override { return &rules_; }

private:
    const rules::RuleContent& rules_;
};

}  // namespace lk
