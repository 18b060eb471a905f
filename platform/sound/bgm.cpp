#include "platform/sound/bgm.hpp"

#include <algorithm>
#include <cstring>

#include <SDL3/SDL.h>

#include "platform/disc/disc_image.hpp"
#include "platform/sound/sfx.hpp"
#include "platform/sound/silent_output.hpp"

// The command table. Effect codes work whether or not music is open and never take the music
// mutex; music codes (bit 0 the track) need the service and run under the music mutex.
//
//   0x500 play effect (a id, b volume)          0x580 play on channel (a id, b volume, c channel)
//   0x510 stop channel a   0x520/0x540 stop all effects   0x530 per-frame tick (nothing)
//   0x10/0x30 stop   0x160 start (a size, b first sector)   0x50/0x150 resume   0x60/0x110 pause
//   0x80 volume factor 1 (a & 0x7FFF over 32767)   0xA0 volume factor 2 (a & 0x7FFF over 16383)
//   0x100 status   0x80B0 running query   0x80C0 repeat mode (a == 0 loops)
//   0xE0, 0x140, 0x200, 0x8000 accepted, no effect   anything else -1

namespace {

constexpr std::uint32_t refill_period_ms = 4;
constexpr std::uint32_t frames_per_block = bgm_block_bytes / 4;

struct MusicTrack {
    SDL_AudioStream* stream;
    std::uint64_t start;       // byte offset of the file in the image
    std::uint32_t length;      // bytes to play, a multiple of 1024
    std::uint32_t position;    // bytes handed to the stream (not the bytes heard)
    std::uint32_t generation;  // + 1 by every stop, start and restore
    float gain1;
    float gain2;
    std::uint8_t loop;
    std::uint8_t active;   // a file is set and fed
    std::uint8_t running;  // the device is resumed
    std::uint8_t error;    // a read or queue failed: no longer fed
    std::uint8_t paused;   // the virtual device's pause (no real device behind the stream)
};

struct MusicService {
    DiscImage* image;
    SDL_Mutex* mutex;
    SDL_Thread* thread;
    MusicTrack tracks[bgm_track_count];
    std::uint8_t quit;
    std::uint8_t virtual_device;  // opened on the virtual device: no thread, no audio device
    // The worker's buffers: one read as it is on the disc, then the same frames interleaved.
    std::uint8_t read_buffer[bgm_refill_bytes];
    std::uint8_t frame_buffer[bgm_refill_bytes];
};

MusicService music;  // zero at load
// Seams that outlive one opening of the service.
bool use_virtual_device;
BgmReadHook read_hook;
// The tracks' stand-ins for a device when no playback device could be opened; none otherwise.
SilentOutput* silent_tracks[bgm_track_count];

bool worker_present() { return music.image && (music.thread || music.virtual_device); }

// The device calls of a track; on the virtual device its pause is a flag.
// Without a device the silent output of the track stands in.
SilentOutput* silent_output_of(const MusicTrack& track) { return silent_tracks[&track - music.tracks]; }

bool pause_device(MusicTrack& track) {
    if (music.virtual_device) {
        track.paused = 1;
        return true;
    }
    if (SilentOutput* silent = silent_output_of(track)) {
        pc_silent_output_pause(silent, true);
        return true;
    }
    return SDL_PauseAudioStreamDevice(track.stream);
}
bool resume_device(MusicTrack& track) {
    if (music.virtual_device) {
        track.paused = 0;
        return true;
    }
    if (SilentOutput* silent = silent_output_of(track)) {
        pc_silent_output_pause(silent, false);
        return true;
    }
    return SDL_ResumeAudioStreamDevice(track.stream);
}

// One 1024-byte block of 256 left then 256 right samples into 256 interleaved frames.
void interleave_block(const std::uint8_t* in, std::uint8_t* out) {
    for (std::uint32_t j = 0; j < frames_per_block; ++j) {
        std::memcpy(out + 4 * j, in + 2 * j, 2);
        std::memcpy(out + 4 * j + 2, in + bgm_block_bytes / 2 + 2 * j, 2);
    }
}

int queued_bytes(const MusicTrack& track) { return SDL_GetAudioStreamQueued(track.stream); }

// Entered and left with the mutex held.
void fill_track(std::uint32_t index) {
    MusicTrack& track = music.tracks[index];
    if (!track.active || track.error || queued_bytes(track) > static_cast<int>(bgm_refill_bytes) - 1) return;
    if (track.position == track.length) {
        if (!track.loop) return;
        track.position = 0;
    }
    const std::uint32_t block_start = track.position - track.position % bgm_block_bytes;
    const std::uint32_t skip = track.position - block_start;
    const std::uint32_t count = std::min(track.length - block_start, bgm_refill_bytes);
    const std::uint64_t offset = track.start + block_start;
    const std::uint32_t generation = track.generation;

    SDL_UnlockMutex(music.mutex);
    if (read_hook) read_hook(index);
    const bool read = disc_image_read(music.image, offset, music.read_buffer, count);
    if (read) {
        for (std::uint32_t at = 0; at < count; at += bgm_block_bytes)
            interleave_block(music.read_buffer + at, music.frame_buffer + at);
    }
    SDL_LockMutex(music.mutex);

    if (track.generation != generation) return;  // a stop, start or restore came meanwhile
    if (!read) {
        track.error = 1;
        return;
    }
    if (SDL_PutAudioStreamData(track.stream, music.frame_buffer + skip, static_cast<int>(count - skip)))
        track.position = block_start + count;
    else
        track.error = 1;
}

// Entered and left with the mutex held: a one-shot file that has been heard to its end.
void finish_track(MusicTrack& track) {
    if (track.running && !track.loop && track.position == track.length && queued_bytes(track) == 0 &&
        SDL_GetAudioStreamAvailable(track.stream) == 0) {
        track.running = 0;
        pause_device(track);
    }
}

void worker_pass_locked() {
    for (std::uint32_t t = 0; t < bgm_track_count; ++t) {
        fill_track(t);
        finish_track(music.tracks[t]);
    }
}

int SDLCALL bgm_worker(void*) {
    SDL_LockMutex(music.mutex);
    while (!music.quit) {
        worker_pass_locked();
        SDL_UnlockMutex(music.mutex);
        SDL_Delay(refill_period_ms);
        SDL_LockMutex(music.mutex);
    }
    SDL_UnlockMutex(music.mutex);
    return 0;
}

// Both tracks' streams on the default playback device (paused); false, with none left open, when
// either cannot be opened.
bool open_device_streams(const SDL_AudioSpec& spec) {
    for (MusicTrack& track : music.tracks) {
        track.stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
        if (track.stream) continue;
        for (MusicTrack& opened : music.tracks) {
            if (opened.stream) SDL_DestroyAudioStream(opened.stream);
            opened.stream = nullptr;
        }
        return false;
    }
    return true;
}

// Both tracks' streams played into nothing (paused) when no playback device could be opened; a
// track whose stream or output cannot be made is left without a stream.
void open_silent_streams(const SDL_AudioSpec& spec) {
    char* reason = SDL_strdup(SDL_GetError());
    for (std::uint32_t t = 0; t < bgm_track_count; ++t) {
        MusicTrack& track = music.tracks[t];
        track.stream = SDL_CreateAudioStream(&spec, &spec);
        if (track.stream) silent_tracks[t] = pc_silent_output_open(track.stream, spec, true, reason);
        if (!silent_tracks[t] && track.stream) {
            SDL_DestroyAudioStream(track.stream);
            track.stream = nullptr;
        }
    }
    SDL_free(reason);
}

bool open_service(const char* disc_path, bool virtual_device) {
    if (music.image) return SDL_SetError("The music service is already open");
    music.image = disc_image_open(disc_path);
    // The image reader sets no error text; the frame loop's stop line needs one.
    if (!music.image) return SDL_SetError("Could not open the disc image %s for music", disc_path ? disc_path : "(none)");
    music.mutex = SDL_CreateMutex();
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, static_cast<int>(bgm_rate)};
    const bool on_device = !virtual_device && open_device_streams(spec);
    if (!virtual_device && !on_device) open_silent_streams(spec);
    if (virtual_device) {
        for (MusicTrack& track : music.tracks) track.stream = SDL_CreateAudioStream(&spec, &spec);
    }
    for (MusicTrack& track : music.tracks) {
        track.gain1 = 1.0f;
        track.gain2 = 1.0f;
        track.paused = 1;
    }
    const bool ready = music.mutex && music.tracks[0].stream && music.tracks[1].stream;
    if (ready && virtual_device) {
        music.virtual_device = 1;
        return true;
    }
    if (ready) music.thread = SDL_CreateThread(bgm_worker, "IlkRoVan music", nullptr);
    if (music.thread) return true;
    pc_bgm_close();
    return false;
}

void stop_track(MusicTrack& track) {
    pause_device(track);
    SDL_ClearAudioStream(track.stream);
    ++track.generation;
    track.active = 0;
    track.running = 0;
    track.error = 0;
}

bool apply_gain(const MusicTrack& track) { return SDL_SetAudioStreamGain(track.stream, track.gain1 * track.gain2); }

float volume_factor(std::int32_t a, float full) {
    return std::min(static_cast<float>(static_cast<std::uint32_t>(a) & 0x7FFF) / full, 1.0f);
}

// Runs under the music mutex.
int music_command(std::int32_t base, MusicTrack& track, std::int32_t a, std::int32_t b) {
    switch (base) {
    case 0x10:
    case 0x30:
        stop_track(track);
        return 0;
    case 0x160:
        stop_track(track);
        if (a < static_cast<std::int32_t>(bgm_block_bytes) || b < 0) return -1;
        track.active = 1;
        track.start = static_cast<std::uint64_t>(b) * disc_sector_size;
        track.length = static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(a) % bgm_block_bytes;
        track.position = 0;
        return 0;
    case 0x50:
    case 0x150:
        if (!track.active || track.error) return -1;
        track.running = resume_device(track) ? 1 : 0;
        return track.running ? 0 : -1;
    case 0x60:
    case 0x110:
        track.running = 0;
        return pause_device(track) ? 0 : -1;
    case 0x80:
        track.gain1 = volume_factor(a, 32767.0f);
        return apply_gain(track) ? 0 : -1;
    case 0xA0:
        track.gain2 = volume_factor(a, 16383.0f);
        return apply_gain(track) ? 0 : -1;
    case 0x100:
        if (track.error) return -1;
        return !track.active || queued_bytes(track) <= 0 ? 1 : 0;
    case 0x80B0:
        return track.running ? 0x1000 : 0;
    case 0x80C0:
        track.loop = a == 0 ? 1 : 0;
        return 0;
    case 0xE0:
    case 0x140:
    case 0x200:
    case 0x8000:
        return 0;
    default:
        return -1;
    }
}

bool is_music_code(std::int32_t base) {
    switch (base) {
    case 0x10: case 0x30: case 0x160: case 0x50: case 0x150: case 0x60: case 0x110: case 0x80:
    case 0xA0: case 0x100: case 0x80B0: case 0x80C0: case 0xE0: case 0x140: case 0x200: case 0x8000:
        return true;
    default:
        return false;
    }
}

bool record_valid(const MusicTrackRecord& r) {
    if (r.active > 1 || r.loop > 1 || r.error > 1 || r.running > r.active) return false;
    // Written so that a NaN fails too.
    if (!(r.gain1 >= 0.0f && r.gain1 <= 1.0f) || !(r.gain2 >= 0.0f && r.gain2 <= 1.0f)) return false;
    if (r.start % disc_sector_size != 0 || r.start > UINT64_MAX - r.length) return false;
    if (r.length % bgm_block_bytes != 0 || (r.active && r.length == 0)) return false;
    return r.position <= r.length && r.position % 4 == 0;
}

std::uint32_t audible_position(const MusicTrack& track, std::uint32_t queued) {
    if (!track.active) return 0;
    if (track.position >= queued) return track.position - queued;
    if (!track.loop || track.length == 0) return 0;
    return (track.length - (queued - track.position) % track.length) % track.length;
}

}  // namespace

bool pc_bgm_open(const char* disc_path) { return open_service(disc_path, use_virtual_device); }

void pc_bgm_use_virtual_device(bool on) { use_virtual_device = on; }

void pc_bgm_close() {
    if (!music.image) return;
    if (music.thread) {
        SDL_LockMutex(music.mutex);
        music.quit = 1;
        SDL_UnlockMutex(music.mutex);
        SDL_WaitThread(music.thread, nullptr);
    }
    // The silent outputs take from the streams until they stop.
    for (SilentOutput*& silent : silent_tracks) {
        pc_silent_output_close(silent);
        silent = nullptr;
    }
    for (MusicTrack& track : music.tracks) {
        if (track.stream) SDL_DestroyAudioStream(track.stream);
    }
    if (music.mutex) SDL_DestroyMutex(music.mutex);
    disc_image_close(music.image);
    std::memset(&music, 0, sizeof music);
}

void pc_bgm_worker_pass() {
    if (!music.image || !music.virtual_device) return;
    SDL_LockMutex(music.mutex);
    worker_pass_locked();
    SDL_UnlockMutex(music.mutex);
}

void pc_bgm_virtual_play(std::uint32_t bytes) {
    if (!music.image || !music.virtual_device) return;
    static std::uint8_t discard[4096];
    SDL_LockMutex(music.mutex);
    for (MusicTrack& track : music.tracks) {
        if (track.paused) continue;
        for (std::uint32_t left = bytes; left > 0;) {
            const int chunk = static_cast<int>(std::min<std::uint32_t>(left, sizeof discard));
            const int got = SDL_GetAudioStreamData(track.stream, discard, chunk);
            if (got <= 0) break;
            left -= static_cast<std::uint32_t>(got);
        }
    }
    SDL_UnlockMutex(music.mutex);
}

bool pc_bgm_track_paused(std::uint32_t track) {
    if (!music.image || track >= bgm_track_count) return true;
    if (music.virtual_device) return music.tracks[track].paused != 0;
    if (silent_tracks[track]) return pc_silent_output_paused(silent_tracks[track]);
    return SDL_AudioStreamDevicePaused(music.tracks[track].stream);
}

void pc_bgm_set_read_hook(BgmReadHook hook) { read_hook = hook; }

SDL_AudioStream* pc_bgm_stream(std::uint32_t track) {
    return music.image && track < bgm_track_count ? music.tracks[track].stream : nullptr;
}

bool pc_bgm_capture(MusicTrackRecord records[bgm_track_count]) {
    if (!records || !worker_present()) return false;
    SDL_LockMutex(music.mutex);
    bool ok = true;
    for (std::uint32_t t = 0; t < bgm_track_count && ok; ++t) {
        const MusicTrack& track = music.tracks[t];
        const int queued = queued_bytes(track);
        if (queued < 0) {
            ok = false;
            break;
        }
        MusicTrackRecord& r = records[t];
        r = MusicTrackRecord{};
        r.start = track.start;
        r.length = track.length;
        r.position = audible_position(track, static_cast<std::uint32_t>(queued));
        r.gain1 = track.gain1;
        r.gain2 = track.gain2;
        r.active = track.active;
        r.running = track.running;
        r.loop = track.loop;
        r.error = track.error;
    }
    SDL_UnlockMutex(music.mutex);
    return ok;
}

bool pc_bgm_check(const MusicTrackRecord records[bgm_track_count]) {
    if (!records || !worker_present()) return false;
    for (std::uint32_t t = 0; t < bgm_track_count; ++t) {
        if (!record_valid(records[t])) return false;
    }
    return true;
}

bool pc_bgm_restore(const MusicTrackRecord records[bgm_track_count]) {
    return pc_bgm_check(records) && pc_bgm_apply(records);
}

bool pc_bgm_apply(const MusicTrackRecord records[bgm_track_count]) {
    bool ok = true;
    SDL_LockMutex(music.mutex);
    for (std::uint32_t t = 0; t < bgm_track_count; ++t) {
        MusicTrack& track = music.tracks[t];
        const MusicTrackRecord& r = records[t];
        pause_device(track);
        SDL_ClearAudioStream(track.stream);
        ++track.generation;
        track.start = r.start;
        track.length = r.length;
        track.position = r.position;
        track.gain1 = r.gain1;
        track.gain2 = r.gain2;
        track.active = r.active ? 1 : 0;
        track.running = r.running ? 1 : 0;
        track.loop = r.loop ? 1 : 0;
        track.error = r.error ? 1 : 0;
        if (!apply_gain(track)) ok = false;
        if (track.running && !resume_device(track)) ok = false;
    }
    SDL_UnlockMutex(music.mutex);
    return ok;
}

int pc_sound_command(std::int32_t command, std::int32_t a, std::int32_t b, std::int32_t c) {
    switch (command) {
    case 0x500:
        return pc_sfx_play(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)) ? 0 : -1;
    case 0x580:
        return pc_sfx_play_on_channel(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), c) ? 0 : -1;
    case 0x510:
        pc_sfx_stop_channel(a);
        return 0;
    case 0x520:
    case 0x540:
        pc_sfx_stop_all();
        return 0;
    case 0x530:
        return 0;
    default:
        break;
    }
    const std::int32_t base = command & ~1;
    if (!is_music_code(base) || !worker_present()) return -1;
    SDL_LockMutex(music.mutex);
    const int result = music_command(base, music.tracks[command & 1], a, b);
    SDL_UnlockMutex(music.mutex);
    return result;
}
