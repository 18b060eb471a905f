#pragma once
// A running game for targets that need one: play-mode's game and module code started on a hidden
// window's software renderer over the test disc, sound on the virtual devices and a field clock
// that moves only when the game waits, booted and stepped as the headless runner steps it. One
// per process; its state persists from input to input, so a target that changes it puts it back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_target.hpp"

// The mode and build identity that the quick savestates of the running game carry.
inline constexpr int fuzz_game_mode = 1;
inline constexpr std::uint64_t fuzz_game_build = 0x5EED0000C0FFEE01u;

// Starts the game, steps it until booted and on with effects and a music track under way, and
// returns its gameplay snapshot. Stops the process with a broken contract when the game does not
// start or boot.
std::vector<std::uint8_t> fuzz_game_start();
// `frames` game steps; false when the game stopped its run or its drawing failed. The stop flag
// is then lowered and the drawing bound afresh, with an empty image store: restore a snapshot.
bool fuzz_game_step(int frames);
// The running game's gameplay snapshot (the quick savestate's payload).
std::vector<std::uint8_t> fuzz_game_snapshot();
// The length of the snapshot's fixed part; the graphics-memory image store follows it.
std::size_t fuzz_game_fixed_size();

// A state from a patch input, for targets that fuzz a part of the running game's snapshot: the
// input is a 32-bit count of bytes cut from the end of base, then patches of a 32-bit offset
// (taken modulo the cut length plus one), a length byte and that many bytes, a patch that runs
// past the end making the state longer. The input stays small and names places in the layout,
// not in one build: the links that it leaves alone are the running build's own, so a saved input
// replays in any build of the same layout.
std::vector<std::uint8_t> fuzz_game_patched(const std::vector<std::uint8_t>& base, FuzzBytes input);
// The patch input that turns base into target (of the same length).
std::vector<std::uint8_t> fuzz_game_patch_between(FuzzBytes base, FuzzBytes target);

// Writes payload as a quick savestate of the running game at path: the header that the state
// writer would give it (mode, build identity, length and CRC), then the payload.
void fuzz_game_write_state(const std::string& path, FuzzBytes payload);
// The quick savestate's contract on the running game, whose snapshot is `running`: loads the
// state file at path as the load key does. A refused file must leave the game byte-identical;
// an accepted one is played for two steps, then `running` is restored.
void fuzz_game_load_state(const std::string& path, const std::vector<std::uint8_t>& running);

// For targets that drive one of the game's readers without a running game: binds the game's
// drawing to fuzz_renderer() and points the sprite areas at their buffers, as the boot does
// (once; later calls do nothing).
void fuzz_game_bind_drawing();
// Binds the drawing, then mounts the image at path in the disc drive (unmounting the one
// before), lowers the stop flag, leaves the asynchronous reader idle and locates the stage and
// data files as the boot does. False when the image does not mount or a file is missing.
bool fuzz_game_mount(const std::string& path);
