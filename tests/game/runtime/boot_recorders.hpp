#pragma once
// Recorders for the boot and frame-step tests: every routine that the boot and the frame step
// call is defined here instead of by its owner, appends its name to one log and runs an effect
// the test chose. The globals they read are defined here too, so each test sets the scene.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/runtime/task.hpp"

namespace recorders {

// The work record that the recorded task_start hands out in reg_a0.
extern TaskSlot started_task;
// What the recorded replay_begin_pending returns.
extern int replay_begin_result;

// Calls in order, by name. Routines with arguments that matter add them in brackets.
extern std::vector<std::string> log;
// Effects run by the recorder of that name after logging (e.g. a load that completes).
extern std::map<std::string, std::function<void()>> effects;

// Empties the log and the effects and puts every recorded global back to zero, then installs
// the effects under which the boot's loads complete at once: the three reads report not busy,
// the stage loader finds nothing to load, the notice closes when ended, and task_start hands
// out a work record.
void reset();

// The calls of the log from the first call of `first` on (empty when absent).
std::vector<std::string> from(const std::string& first);
// How often `name` appears in the log.
int count(const std::string& name);

}  // namespace recorders
