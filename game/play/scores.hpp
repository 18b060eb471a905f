#pragma once
// Scores and rankings.

// Zeroes both scores, the high score, pending scores, chain and hyper gauge. Clears nothing
// yet: no score state is kept.
void scores_reset();
// Fills the ranking tables with the edition's defaults. Fills nothing yet: no rankings are kept.
void rankings_set_defaults();
