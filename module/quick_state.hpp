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
// The same snapshot written to stream, whatever it is (the runner's state digest hashes it as it
// passes, without a copy): fixed is a work area of pc_snapshot_fixed_size() bytes for the fixed
// part, which is written from there in one piece. Waits for the drive as the capture does. False
// with SDL's error string set when the capture or a write failed.
bool pc_snapshot_write(SDL_IOStream* stream, std::uint8_t* fixed, std::size_t fixed_size);

// Whether payload is a snapshot that pc_snapshot_apply takes and whose game then runs: every block
// and the image store pass their checks, and the store holds what the game's drawing names
// (pc_snapshot_images_check). Changes nothing. A payload not longer than the fixed part is refused with
// "Incomplete gameplay snapshot"; every other refusal sets no message of its own.
bool pc_snapshot_check(const void* payload, std::size_t length);
// Makes a payload that pc_snapshot_check accepted the running state. False only when a service
// fails during its install; part of the state is replaced then and the caller puts a backup back.
bool pc_snapshot_apply(const void* payload, std::size_t length);
// pc_snapshot_check, then pc_snapshot_apply.
bool pc_snapshot_restore(const void* payload, std::size_t length);

// The bytes and size of a stream made by pc_snapshot_capture.
const std::uint8_t* pc_snapshot_bytes(SDL_IOStream* stream, std::size_t* size);
