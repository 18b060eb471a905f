#pragma once
// A running game for targets that need one: play-mode's game and module code (ember-mode's in
// fuzz_game_ember) started on a hidden window's software renderer over the test disc, sound on
// the virtual devices and a field clock that moves only when the game waits, booted and stepped as
// the headless runner steps it. One per process; its state persists from input to input, so a
// target that changes it puts it back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_target.hpp"

// The mode and build identity that the quick savestates of the running game carry: play-mode's
// mode 1, or ember-mode's mode 2 where the game is the ember-mode one (fuzz_game_ember).
inline constexpr int fuzz_game_mode = EMBER_EDITION ? 2 : 1;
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

// The patch inputs of the quick-state targets name places in the layout, not in one build: the
// links that an input leaves alone are the running build's own, so a saved input replays in any
// build of the same layout. Patch lists are read from a cursor: a 32-bit offset, a length byte
// and that many bytes, again and again.
//
// A state from a patch input, for the image store: the input is a 32-bit count of bytes cut from
// the end of base, then patches whose offset is taken modulo the cut length plus one, a patch
// that runs past the end making the state longer.
std::vector<std::uint8_t> fuzz_game_patched(const std::vector<std::uint8_t>& base, FuzzBytes input);

// The sections of the snapshot's fixed part that fuzz_game_patch_sections addresses: the player,
// combat, task, replay, music and effects blocks, then each group of frame regions that holds any.
struct FuzzSection {
    std::size_t offset;
    std::size_t size;
};
const std::vector<FuzzSection>& fuzz_game_sections();
// Patches payload in place from a section patch input: a section byte (taken modulo the number
// of sections), then a 32-bit offset (modulo the section's size), a length byte and that many
// bytes, cut at the section's end; again and again. Each changed range's old bytes go to undo
// (fuzz_game_undo puts them back), so that no input copies the whole state.
struct FuzzUndo {
    std::size_t at;
    std::vector<std::uint8_t> bytes;
};
void fuzz_game_patch_sections(std::vector<std::uint8_t>& payload, FuzzBytes input, std::vector<FuzzUndo>& undo);
void fuzz_game_undo(std::vector<std::uint8_t>& payload, std::vector<FuzzUndo>& undo);
// The section patch input that turns the fixed part of base into that of target (same length).
std::vector<std::uint8_t> fuzz_game_section_patch_between(FuzzBytes base, FuzzBytes target);

// The header that the state writer gives payload in the running game (mode, build identity,
// length and CRC).
std::vector<std::uint8_t> fuzz_game_state_header(FuzzBytes payload);

// The snapshot's contract on the running game, whose snapshot is `running`: a refused payload
// must leave the game byte-identical; an accepted one is installed and must run
// fuzz_game_frames_after_load steps without a stop, drawing included (the game's drawing in each,
// SDL's rasterising in the last); then `running` is restored. Each returns true when the payload
// was accepted.
inline constexpr int fuzz_game_frames_after_load = 4;
// The contract for one part of a payload in memory, the rest being the running game's own, so
// that an input costs what it changes rather than the whole state (some 14 MB): the part's check
// and the check of the images against the draws, then on acceptance the install of the part
// alone (the game already holds the rest) and the frames; the running game comes back by the
// install of what the input and the frames changed. fuzz_game_try_fixed takes a whole fixed part behind which the
// running image store stands; fuzz_game_try_store an image store behind the running fixed part.
// Each gives the answer pc_snapshot_check would give the whole payload, which the running fixed
// part and store pass on their own.
bool fuzz_game_try_fixed(FuzzBytes fixed, const std::vector<std::uint8_t>& running);
bool fuzz_game_try_store(FuzzBytes store, const std::vector<std::uint8_t>& running);
// The same contract through the load key: loads the state file at path, whose payload is
// `payload`, as F2 does. A refusal leaves the load's reason in SDL's error string.
bool fuzz_game_load_state(const std::string& path, FuzzBytes payload, const std::vector<std::uint8_t>& running);
// Whether the running game's snapshot is `running`, byte for byte; without pixels, the image
// store's pixels are left out of the compare (their slots' shapes are not).
bool fuzz_game_matches(const std::vector<std::uint8_t>& running, bool pixels = true);

// Depth of the quick-state targets: with ILKROVAN_FUZZ_DEPTH set, each input prints one line
// to standard error naming the furthest check it passed ("depth: accepted", "depth: refused by
// the image store", ...), for replaying a corpus (see the README's fuzzing section).
void fuzz_game_depth(const char* reached);

// For targets that drive one of the game's readers without a running game: binds the game's
// drawing to fuzz_renderer() and points the sprite areas at their buffers, as the boot does
// (once; later calls do nothing).
void fuzz_game_bind_drawing();
// Binds the drawing, then mounts the image at path in the disc drive (unmounting the one
// before), lowers the stop flag, leaves the asynchronous reader idle and locates the stage and
// data files as the boot does. False when the image does not mount or a file is missing.
bool fuzz_game_mount(const std::string& path);
