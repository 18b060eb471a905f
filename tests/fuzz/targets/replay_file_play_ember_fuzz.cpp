// The replay_file_play target in the second edition: the ember-mode game plays its own recorded
// part damaged, and refuses play-mode's by its version word. EMBER_EDITION comes with the
// ember-mode game (fuzz_game_ember).
#include "tests/fuzz/targets/replay_file_play_fuzz.cpp"
