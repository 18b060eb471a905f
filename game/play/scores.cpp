#include "game/play/scores.hpp"

#include "game/runtime/registers.hpp"

void rankings_set_defaults() {}

void p1_rank_entry_insert() { cond_flag = 1; }
void p2_rank_entry_insert() { cond_flag = 1; }
