// The card_files target in the second edition: the ember-mode game reads the card, whose own
// replays are that edition's (header version 110) and whose other edition's are play-mode's.
// EMBER_EDITION comes with the ember-mode game (fuzz_game_ember).
#include "tests/fuzz/targets/card_files_fuzz.cpp"
