#pragma once
// The replay snapshot: the run state a replay part starts from, copied field by field from the
// game's globals into the fixed 21,812-byte ReplaySnapshot of the replay image, and the
// position-free codes that stand for its links in a file image.
//
// A working-form snapshot holds links as packed arcade addresses of this module; a file-form
// snapshot holds them as codes (u16 value, 0x99, kind byte) that name a target by its place in a
// fixed table or block list. The disc's demo replays are file images of exactly this layout, so
// every offset, size and table order is fixed.

#include <cstddef>
#include <cstdint>

// Place and size of the snapshot in the replay image.
inline constexpr std::size_t REPLAY_SNAPSHOT_IMAGE_OFFSET = 0x400;
inline constexpr std::size_t REPLAY_SNAPSHOT_BYTES = 21812;
// The edition pickup list of the image (Ivory Crown edition): ten ScorePickup records.
inline constexpr std::size_t REPLAY_PICKUP_LIST_IMAGE_OFFSET = 0x200;
inline constexpr std::size_t REPLAY_PICKUP_LIST_RECORDS = 10;
// The run start state of the image and its size.
inline constexpr std::size_t REPLAY_START_STATE_IMAGE_OFFSET = 0x5934;
inline constexpr std::size_t REPLAY_START_STATE_BYTES = 932;
// Snapshot offsets of the loop and stage words (the header's round and stage must match them).
inline constexpr std::size_t REPLAY_SNAPSHOT_STAGE = 0x31B6;
inline constexpr std::size_t REPLAY_SNAPSHOT_LOOP = 0x31BC;
// Snapshot offset of the text layer (8,192 bytes), which the playback start copies back.
inline constexpr std::size_t REPLAY_SNAPSHOT_TEXT_LAYER = 0x3511;
// Snapshot offset of the ground's shared state (32 bytes).
inline constexpr std::size_t REPLAY_SNAPSHOT_GROUND_STATE = 0x5512;
// Snapshot offset of the boss bar's move count, which the quick-state restore takes again.
inline constexpr std::size_t REPLAY_SNAPSHOT_BOSS_HP_BAR_MOVE_COUNT = 0x3416;
// Snapshot offset of the four level links (player 1's weapon and option links, then player 2's),
// which the quick-state check compares with the frame regions' copies.
inline constexpr std::size_t REPLAY_SNAPSHOT_LEVEL_LINKS = 0x301C;

// Fills the REPLAY_SNAPSHOT_BYTES at dest from the game's globals (gaps zero). With with_header
// not 0 it also prints "replay size[%d]\n" and fills the working image's header fields
// difficulty and laser_level to version (but no_enemy_bullets) from the recorded side.
// dest need not be the working image. Changes no game global.
void capture_replay_snapshot(std::uint8_t* dest, int with_header);
// capture_replay_snapshot(dest, 1): the recording start's capture.
void replay_snapshot_save(std::uint8_t* dest);
// The exact inverse of the capture: every field back into its global. src is a working-form
// snapshot that replay_snapshot_links_check accepted (links are followed by the game).
void replay_snapshot_load(const std::uint8_t* src);

// Replaces every link of a working-form snapshot that a table or block names by its code; links
// that nothing names stay as they are.
void replay_snapshot_pointers_encode(std::uint8_t* snapshot);
// Turns every valid code of a file-form snapshot back into its link; invalid codes stay. Run it
// only on a snapshot that replay_snapshot_check accepted.
void replay_snapshot_pointers_decode(std::uint8_t* snapshot);
// The same for `count` ScorePickup records (the image's edition pickup list).
void replay_pickup_pointers_encode(std::uint8_t* records, std::size_t count);
void replay_pickup_pointers_decode(std::uint8_t* records, std::size_t count);
// The same for the run start state's score cells (its text-layer codes).
void replay_text_pointers_encode(std::uint8_t* start_state);
void replay_text_pointers_decode(std::uint8_t* start_state);

// Checks a file-form snapshot before it is adopted: decodes a scratch copy and accepts it when
// every code is valid for its field, every decoded link is 0 or one of its field's targets, the
// score cells lie in the text layer, what play follows passes replay_snapshot_play_check (with no
// player task running), and the snapshot's loop and stage equal round and stage (the header's).
// Changes no global and not the snapshot. True: ok.
bool replay_snapshot_check(const std::uint8_t* snapshot, std::uint16_t round, std::uint16_t stage);
// The check of a replay file's snapshot with its image's header (the first REPLAY_HEADER_BYTES
// of the image): replay_snapshot_check with the header's round and stage, where the sides the
// header plays run (the playback starts their player tasks before it loads the snapshot), and
// each side as a recording's start leaves it (replay_part_play_check).
bool replay_part_snapshot_check(const std::uint8_t* snapshot, const std::uint8_t* header);
// The same for a working-form snapshot (links already decoded; the quick state's): links 0 or in
// their target sets, score cells in the text layer, loop below 2 and stage below 5.
bool replay_snapshot_links_check(const std::uint8_t* snapshot);
// The links check and what play follows from the snapshot it starts from. runs[side]: the frame
// step runs that side's player task as a ship (the task has had its first call), so its update
// follows the record whatever the record's flags say. Held to the ship rules (the two level links
// not 0, a power style of 2, 4 or 6, shot and laser power 0 to 8 (even), a ship type up to 7):
// each ship in play, each running side's record that is not a destroyed ship, and the record of
// each active option set. Also checked: the four links of an active option set that has been set
// up; the frame list and flight and impact entries of every live shot; the frame lists of the
// laser parts of a side in play or running and of the bomb parts that are out, each by its kind;
// and a text layer whose cells can all be drawn. The check of a snapshot that play starts from
// (the quick state's). links_loaded_first: a playback loads its part's snapshot, and the level
// links with it, before any input reaches the ships (it waits for its part's start): a ship
// whose level links are 0 then passes when no volley of its own or of its options is under way,
// as the second loop's first stage leaves it in its playback's first frames.
bool replay_snapshot_play_check(const std::uint8_t* snapshot, const bool runs[2], bool links_loaded_first);
// A side's choice of ship, which its next ship spawns as: ship type (255: the side does not play)
// and power style; keeps_record: a start of the side's player task that keeps the record and the
// level links (the second loop's) is on its way.
struct ReplaySideChoice {
    std::uint16_t ship_type, power_style;
    bool keeps_record;
};
// The level links of a working-form snapshot against the ships that follow them. A power item
// moves a side's two links on word by word until they name the last word of the shot and laser
// level tables of the ship's row, so each link that is not 0 must lie in that row (its first to
// its fifth word) for every ship that will move it before the links are set again: the ship of a
// record in play or destroyed, and the ship the side's choice spawns next, unless that spawn sets
// the links afresh (a cleared record of a side that has not missed or is not past its first ship,
// with no start that keeps the record on its way). Links that no ship moves (a side that does not
// play, a side at its continue) still lie in one row of their tables. Both links of a side lie in
// one row, and a side whose record has no power style (it has not launched since the game's clear)
// holds links 0. True: ok.
bool replay_snapshot_level_links_check(const std::uint8_t* snapshot, const ReplaySideChoice choices[2]);
// replay_snapshot_play_check of a replay part's working-form snapshot with its image's header:
// the sides the header plays (doll word not the absent mark) run. Besides, each side must be as a
// recording's start leaves it: both player slots set up for their side (task type 2 or 3) with no
// step that starts a player task but the next ship's; a side the header plays with the header's
// doll as its power style and either a ship in play or destroyed whose task its slot names, or a
// ship lost after its explosion (its slot asking for the next ship, or naming no task while the
// side is at its continue or out); a side it does not play with power style 0, no ship, no task
// named and no active option set. Anything else (a record that disagrees with the task that runs
// it) is refused. The level links pass replay_snapshot_level_links_check with the header's ship
// types and dolls as the sides' choices (the playback hands them to the game as the ship select
// does).
bool replay_part_play_check(const std::uint8_t* snapshot, const std::uint8_t* header);
// The same for `count` file-form pickup records and a file-form start state.
bool replay_pickup_pointers_check(const std::uint8_t* records, std::size_t count);
bool replay_text_pointers_check(const std::uint8_t* start_state);
