#include "game/play/rank.hpp"

#include <initializer_list>

std::uint16_t g_rank;
std::uint16_t g_rank_1_16, g_rank_2_16, g_rank_3_16, g_rank_4_16, g_rank_5_16;
std::uint16_t g_rank_6_16, g_rank_7_16, g_rank_8_16, g_rank_9_16, g_rank_10_16;
std::uint16_t g_rank_11_16, g_rank_12_16, g_rank_13_16, g_rank_14_16, g_rank_15_16;

void rank_clear() {
    g_rank = 0;
    for (std::uint16_t* fraction :
         {&g_rank_1_16, &g_rank_2_16, &g_rank_3_16, &g_rank_4_16, &g_rank_5_16, &g_rank_6_16,
          &g_rank_7_16, &g_rank_8_16, &g_rank_9_16, &g_rank_10_16, &g_rank_11_16, &g_rank_12_16,
          &g_rank_13_16, &g_rank_14_16, &g_rank_15_16})
        *fraction = 0;
}

void rank_update() {}

void difficulty_apply() {}
