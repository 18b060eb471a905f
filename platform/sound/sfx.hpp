#pragma once
// Sound effects: the 56 sounds decoded from the seven banks on the disc image, and the mixer that
// plays up to 16 of them at once on one audio stream of the default playback device.
//
// SDL's audio thread mixes from the stream's callback with the stream's lock held; every change of
// the voices from the game thread takes the same lock, so the mixer never sees a half-set voice.
// While no device is open the same operations run without a lock, and `pc_sfx_render` mixes by
// hand (tests and benchmarks).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr std::uint32_t sfx_sound_count = 56;
inline constexpr std::uint32_t sfx_voice_count = 16;
inline constexpr std::uint32_t sfx_bank_count = 7;
inline constexpr std::uint32_t sfx_output_rate = 44100;  // Hz; also the fraction's unit
inline constexpr std::uint32_t sfx_volume_max = 255;
inline constexpr std::uint32_t sfx_id_loop_bit = 0x80;  // in an effect id: play the sound's loop

// One voice inside the quick savestate; copied byte for byte (little-endian).
struct EffectVoiceRecord {
    std::uint32_t sound;     // 0x00  sound number + 1; 0: free voice (the whole record is zero)
    std::uint32_t position;  // 0x04  sample index
    std::uint32_t fraction;  // 0x08  in 1/44100 of a sample
    std::uint32_t volume;    // 0x0C  0-255
    std::int32_t channel;    // 0x10  -1: untagged
    std::uint32_t loop;      // 0x14  0 or 1
};
static_assert(sizeof(EffectVoiceRecord) == 24 && offsetof(EffectVoiceRecord, channel) == 16);

// The mixer inside the quick savestate: the voices, then the round-robin cursor.
struct EffectSnapshot {
    EffectVoiceRecord voices[sfx_voice_count];  // 0x000
    std::uint32_t cursor;                       // 0x180  0-15
};
static_assert(sizeof(EffectSnapshot) == 388 && offsetof(EffectSnapshot, cursor) == 384);
static_assert(std::is_trivially_copyable_v<EffectSnapshot> && std::is_standard_layout_v<EffectSnapshot>);
static_assert(std::endian::native == std::endian::little, "the snapshot records are little-endian images");

// Decodes the seven banks "DATA/SE1.VAG" to "DATA/SE7.VAG" of the disc image at disc_path
// (UTF-8). Exactly 56 sounds are required. False on failure, with one of the messages "Sound banks
// are already loaded", "Unable to open the disc for sound banks", "Unable to decode sound bank
// DATA/SE%u.VAG" or "Expected 56 sound effects, found %u" as SDL's error; nothing stays loaded.
bool pc_sfx_load(const char* disc_path);
// Opens the effect stream on the default playback device (float, mono, 44100 Hz) with the mixer
// as its callback, and starts it. Once only, and only with the banks loaded. When no playback
// device can be opened the stream plays into nothing at the device's pace (silent_output.hpp).
bool pc_sfx_open_device();
// Closes the device, frees all voices and every decoded sound; the banks can be loaded again.
void pc_sfx_shutdown();

// Plays effect id (bits 0-6 the sound 0-55, bit 7 its loop; 256 and above invalid) at volume
// 0-255 (clamped) on a voice of its own. False for a bad id or an unloaded sound.
bool pc_sfx_play(std::uint32_t id, std::uint32_t volume);
// As `pc_sfx_play`, but first stops every voice tagged with channel (when channel >= 0), and tags
// the new voice with it.
bool pc_sfx_play_on_channel(std::uint32_t id, std::uint32_t volume, std::int32_t channel);
// Stops every voice tagged with channel; a negative channel stops nothing.
void pc_sfx_stop_channel(std::int32_t channel);
// Frees every voice, resets the cursor and drops the mixed audio already queued.
void pc_sfx_stop_all();

// Writes the voices and the cursor. False when the stream cannot be locked.
bool pc_sfx_capture(EffectSnapshot* snapshot);
// Whether pc_sfx_apply would take the snapshot: every field in range and every voice's position
// inside its loaded sound. Changes nothing.
bool pc_sfx_check(const EffectSnapshot* snapshot);
// Installs a snapshot that pc_sfx_check accepted. False, with the voices unchanged, when the
// stream cannot be locked or cleared.
bool pc_sfx_apply(const EffectSnapshot* snapshot);
// pc_sfx_check, then pc_sfx_apply: false with the voices unchanged when either refuses.
bool pc_sfx_restore(const EffectSnapshot* snapshot);

// Mixes frames mono float samples of the voices into buffer exactly as the device would. Only
// while no device is open; false with a device open, no buffer, or frames above 2^62 - 1.
bool pc_sfx_render(float* buffer, std::uint64_t frames);

// Seam for the headless runner: from the next opening on (true), `pc_sfx_open_device` opens a
// virtual device that plays only when `pc_sfx_virtual_play` is called, so the voices move with
// the game's frames and not with the wall clock.
void pc_sfx_use_virtual_device(bool on);
// The virtual device plays frames output frames (mixed and dropped).
void pc_sfx_virtual_play(std::uint32_t frames);
