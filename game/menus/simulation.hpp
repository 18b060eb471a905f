#pragma once
// Practice (simulation) runs.

// Fills the working and saved simulation options with their defaults. Fills nothing yet: no
// simulation options are kept.
void sim_rules_set_defaults();
