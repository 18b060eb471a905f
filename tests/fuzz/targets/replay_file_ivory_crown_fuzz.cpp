// The replay_file target in the Ivory Crown edition: the image's pickup list of the edition, its
// codes and their check (replay_pickup_pointers_check) take part in every check and adoption.
#define FUZZ_IVORY_CROWN 1
#include "tests/fuzz/targets/replay_file_fuzz.cpp"
