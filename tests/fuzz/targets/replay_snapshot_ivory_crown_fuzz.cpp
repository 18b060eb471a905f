// The replay_snapshot target in the Ivory Crown edition: the snapshot's pickup pool is the
// edition's (ivory_crown_pickups), loaded and captured through its link stores.
#define FUZZ_IVORY_CROWN 1
#include "tests/fuzz/targets/replay_snapshot_fuzz.cpp"
