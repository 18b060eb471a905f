#pragma once
// The ending.

// Clears the ending-started flag and the game-flow debug values. Clears nothing yet: no ending
// state is kept.
void ending_state_clear();
