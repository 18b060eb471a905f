#include "game/menus/simulation.hpp"

void sim_rules_set_defaults() {}
