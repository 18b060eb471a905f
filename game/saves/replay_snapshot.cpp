#include "game/saves/replay_snapshot.hpp"

#include <cstring>

void capture_replay_snapshot(std::uint8_t* dest, int) { std::memset(dest, 0, REPLAY_SNAPSHOT_BYTES); }
void replay_snapshot_save(std::uint8_t* dest) { capture_replay_snapshot(dest, 1); }
void replay_snapshot_load(const std::uint8_t*) {}
void replay_snapshot_pointers_encode(std::uint8_t*) {}
void replay_snapshot_pointers_decode(std::uint8_t*) {}
void replay_pickup_pointers_encode(std::uint8_t*, std::size_t) {}
void replay_pickup_pointers_decode(std::uint8_t*, std::size_t) {}
void replay_text_pointers_encode(std::uint8_t*) {}
void replay_text_pointers_decode(std::uint8_t*) {}
bool replay_snapshot_check(const std::uint8_t*, std::uint16_t, std::uint16_t) { return false; }
bool replay_snapshot_links_check(const std::uint8_t*) { return false; }
bool replay_pickup_pointers_check(const std::uint8_t*, std::size_t) { return false; }
bool replay_text_pointers_check(const std::uint8_t*) { return false; }
