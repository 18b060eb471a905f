#pragma once
// The gameplay snapshot as one byte block: the fixed part (game/runtime/snapshot/snapshot.hpp) followed by
// the graphics-memory image store. This is the payload of the quick savestate file
// (platform/state/state_slot.hpp); pc_game_save and pc_game_load, declared there, are built on it.
// Compiled with each edition's game objects: the layout is the edition's.

#include <cstddef>
#include <cstdint>

struct SDL_IOStream;

// Captures the running game: waits for the disc drive to finish its read, then returns a new
// growing memory stream holding one snapshot (the caller closes it), or nullptr with SDL's error
// string set.
SDL_IOStream* pc_snapshot_capture();

// Makes payload the running state. Refuses a payload not longer than the fixed part with
// "Incomplete gameplay snapshot"; every other refusal sets no message of its own. Every block
// and the image store are checked before anything changes, so a refused payload changes nothing,
// except when a service refuses during the install or a restored count or link falls outside its
// array: then part of the state is replaced and the caller puts a backup back.
bool pc_snapshot_restore(const void* payload, std::size_t length);

// The bytes and size of a stream made by pc_snapshot_capture.
const std::uint8_t* pc_snapshot_bytes(SDL_IOStream* stream, std::size_t* size);
