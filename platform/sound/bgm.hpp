#pragma once
// Music streaming and the sound-driver command entry.
//
// Two music tracks play music files straight from the disc image: headerless PCM at 48000 Hz,
// two channels, signed 16-bit little-endian, stored as 1024-byte blocks of 256 left samples then
// the 256 right samples. Each track has its own audio stream on the default playback device, or
// played into nothing when no device can be opened (silent_output.hpp). The worker thread
// "IlkRoVan music" refills the streams every 4 ms under the music mutex and reads the disc with
// the mutex released; a generation number per track throws away a read that a stop, start or
// restore overtook.
//
// `pc_sound_command` is the console sound driver's single entry: effect codes go to the mixer
// (platform/sound/sfx.hpp) without touching the music mutex; music codes drive the two tracks.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct SDL_AudioStream;

inline constexpr std::uint32_t bgm_track_count = 2;
inline constexpr std::uint32_t bgm_block_bytes = 1024;   // 256 frames, left half then right half
inline constexpr std::uint32_t bgm_refill_bytes = 8192;  // one read; also the queue's refill mark
inline constexpr std::uint32_t bgm_rate = 48000;

// One track inside the quick savestate; copied byte for byte (little-endian).
struct MusicTrackRecord {
    std::uint64_t start;     // 0x00  byte offset of the file in the image, a multiple of 2048
    std::uint32_t length;    // 0x08  bytes to play, a multiple of 1024
    std::uint32_t position;  // 0x0C  the audible position: bytes of the file already heard
    float gain1;             // 0x10  volume factor 1, 0-1
    float gain2;             // 0x14  volume factor 2, 0-1
    std::uint8_t active;     // 0x18
    std::uint8_t running;    // 0x19
    std::uint8_t loop;       // 0x1A
    std::uint8_t error;      // 0x1B
    std::uint8_t reserved[4];  // 0x1C  zero
};
static_assert(sizeof(MusicTrackRecord) == 32 && offsetof(MusicTrackRecord, gain1) == 16 &&
              offsetof(MusicTrackRecord, active) == 24);
static_assert(std::is_trivially_copyable_v<MusicTrackRecord> && std::is_standard_layout_v<MusicTrackRecord>);
static_assert(std::endian::native == std::endian::little, "the snapshot records are little-endian images");

// One call of the sound driver: the command code, then three arguments. For music codes bit 0
// selects track 0 or 1.
struct SoundCommand {
    std::int32_t code;
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;
};
static_assert(sizeof(SoundCommand) == 16);

// Opens the music service on the disc image at disc_path (UTF-8): its own image handle, both
// streams (paused) and the worker. False, with SDL's error text set, when already open, when the
// image does not open or when SDL fails; nothing stays open on failure.
bool pc_bgm_open(const char* disc_path);
// Stops the worker, closes the streams and the image. Harmless when not open.
void pc_bgm_close();

// Writes the two tracks (track 0 first) with the position the listener has reached. False when
// the music worker is not running or a stream's queue cannot be read.
bool pc_bgm_capture(MusicTrackRecord records[bgm_track_count]);
// Whether pc_bgm_apply would take both records: the worker runs and each record is whole.
// Changes nothing.
bool pc_bgm_check(const MusicTrackRecord records[bgm_track_count]);
// Installs records that pc_bgm_check accepted: the tracks refill from the audible position. False
// after installing when an SDL call on a stream failed.
bool pc_bgm_apply(const MusicTrackRecord records[bgm_track_count]);
// pc_bgm_check, then pc_bgm_apply: false with both tracks untouched for a bad record or no worker.
bool pc_bgm_restore(const MusicTrackRecord records[bgm_track_count]);

// The sound driver's command entry (see the command table in bgm.cpp). Music codes answer -1
// while the music service is not open.
int pc_sound_command(std::int32_t command, std::int32_t a, std::int32_t b, std::int32_t c);

// ---- Seams for tests and the headless runner ----

// From the next opening on (true) or back to the real device (false): the service opens on a
// virtual device instead. Its streams are bound to no audio device and there is no worker
// thread: the worker's passes run only in `pc_bgm_worker_pass`, and the audio is taken out of the
// streams only by `pc_bgm_virtual_play` or by a test reading the streams itself. Nothing depends on
// the wall clock, so a run is the same every time.
void pc_bgm_use_virtual_device(bool on);
// One pass of the worker over both tracks (fill, then the end of a one-shot file). Only on the
// virtual device; does nothing otherwise.
void pc_bgm_worker_pass();
// The virtual device plays: takes up to bytes from each track whose device is not paused.
void pc_bgm_virtual_play(std::uint32_t bytes);
// Whether a track's device is paused (true when the service is not open).
bool pc_bgm_track_paused(std::uint32_t track);
// Called by a refill with the music mutex released, just before it reads the disc for track:
// a test that changes the track there plays a command that overtakes a read in flight.
using BgmReadHook = void (*)(std::uint32_t track);
void pc_bgm_set_read_hook(BgmReadHook hook);
// The audio stream of a track while the service is open, else none; for tests that listen to
// the stream themselves.
SDL_AudioStream* pc_bgm_stream(std::uint32_t track);
