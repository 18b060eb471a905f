/*
 * Decodes the sound banks into one vector and plays them through a fixed pool of voices that point
 * into it. The calls build on each other: pc_sfx_load fills the vector, pc_sfx_open_device starts
 * the output, and pc_sfx_shutdown undoes both. Audio is pulled: the stream asks supply_audio for
 * bytes, which runs mix and, for each voice in use, mix_voice. The callback and the game thread
 * share the global mixer, so voice changes made while a stream is open sit between lock_voices and
 * unlock_voices.
 */
#include "platform/sound/sfx.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/disc/disc_image.hpp"
#include "platform/sound/sfx_adpcm.hpp"
#include "platform/sound/silent_output.hpp"

namespace {

// Output frames per chunk of the callback: the mix buffer lives on the callback's stack.
constexpr std::uint32_t chunk_frames = 256;
// 255 x 32768: volume 255 at full scale gives 1.0.
constexpr float gain_divisor = 8355840.0f;
constexpr std::uint64_t render_frames_max = 0x3FFFFFFFFFFFFFFFull;

// In use exactly while sound is set; assigning EffectVoice{} frees it and leaves channel 0, which
// is also a usable tag, so matching a channel means testing sound too. While in use, position
// stays below the playing end, because mix_voice reads that sample before testing for the end.
struct EffectVoice {
    const EffectSound* sound;  // none: free voice
    std::uint32_t position;
    std::uint32_t fraction;    // 1/44100 of a sample, 0-44099
    std::uint32_t volume;      // 0-255
    std::int32_t channel;      // -1: untagged
    std::uint8_t loop;
};

// Voices point into the vector, so it must neither grow nor go while one plays: pc_sfx_load
// refuses to run over loaded sounds, and pc_sfx_shutdown clears the voices before freeing them.
struct Mixer {
    std::vector<EffectSound>* sounds;  // 56 once loaded; owned
    EffectVoice voices[sfx_voice_count];
    std::uint32_t next_voice;          // round-robin cursor
    SDL_AudioStream* playback;
    std::uint8_t virtual_open;         // opened on the virtual device instead of a real one
};

Mixer mixer;  // zero at load
bool use_virtual_device;  // a seam that outlives one opening
// Plays the stream into nothing when no playback device could be opened; none otherwise.
SilentOutput* silent_playback;

bool sounds_loaded() { return mixer.sounds && !mixer.sounds->empty(); }

const EffectSound* loaded_sound(std::uint32_t number) {
    if (!mixer.sounds || number >= mixer.sounds->size()) return nullptr;
    const EffectSound& sound = (*mixer.sounds)[number];
    return sound.length != 0 ? &sound : nullptr;
}

// The game thread's side of the stream lock; without a device there is nobody to race.
bool lock_voices() { return !mixer.playback || SDL_LockAudioStream(mixer.playback); }
void unlock_voices() {
    if (mixer.playback) SDL_UnlockAudioStream(mixer.playback);
}

void free_sounds() {
    delete mixer.sounds;
    mixer.sounds = nullptr;
}

// Adds one voice into out; frees the voice when a one-shot sound runs out.
void mix_voice(EffectVoice& voice, float* out, std::uint32_t frames) {
    const EffectSound& sound = *voice.sound;
    const std::int16_t* samples = sound.samples.data();
    const float gain = static_cast<float>(voice.volume) / gain_divisor;
    const bool loop = voice.loop != 0;
    // Never 0 for a loop: play and pc_sfx_check let a looping voice through only when the sound's
    // loop_end is above 0.
    const std::uint32_t end = loop ? sound.loop_end : sound.length;
    const std::uint32_t loop_start = sound.loop_start;
    const std::uint32_t rate = sound.rate;
    std::uint32_t position = voice.position;
    std::uint32_t fraction = voice.fraction;
    for (std::uint32_t f = 0; f < frames; ++f) {
        const std::int32_t s0 = samples[position];
        // Linear interpolation: samples 100 and 200 at fraction 22050 give 100 * 22050 / 44100 +
        // 100 = 150. At the end a loop leans towards its first sample, which joins the seam; a
        // one-shot has no next sample and holds its last value.
        if (fraction != 0) {
            std::int32_t difference = 0;
            const std::uint32_t next = position + 1;
            if (next < end) difference = samples[next] - s0;
            else if (loop) difference = samples[loop_start] - s0;
            out[f] += (static_cast<float>(difference) * static_cast<float>(fraction) /
                           static_cast<float>(sfx_output_rate) +
                       static_cast<float>(s0)) *
                      gain;
        } else {
            out[f] += static_cast<float>(s0) * gain;
        }
        // Integer steps, so no rounding error builds up. At rate 22050 the fraction goes 0, then
        // 22050, then t is 44100: one sample on, fraction 0 again.
        const std::uint32_t t = fraction + rate;
        position += t / sfx_output_rate;
        fraction = t % sfx_output_rate;
        if (position >= end) {
            if (!loop) {
                // Leaves at once, since the stores after the loop would put the old position into
                // the freed voice.
                voice = EffectVoice{};
                return;
            }
            // Keeps the overshoot: with loop_start 100 and end 200, position 203 becomes 103. The
            // remainder covers a step longer than the whole loop, and its divisor is above 0
            // because the decoder keeps loop_start below loop_end.
            position = loop_start + (position - end) % (end - loop_start);
        }
    }
    voice.position = position;
    voice.fraction = fraction;
}

// Only the sum is clamped, as several loud voices together can pass 1.0. Mixing also advances the
// voices, so with a stream open the caller must hold its lock.
void mix(float* out, std::uint32_t frames) {
    std::fill(out, out + frames, 0.0f);
    for (EffectVoice& voice : mixer.voices) {
        if (voice.sound) mix_voice(voice, out, frames);
    }
    for (std::uint32_t f = 0; f < frames; ++f) out[f] = std::clamp(out[f], -1.0f, 1.0f);
}

// Runs on SDL's audio thread with the stream's lock held.
void SDLCALL supply_audio(void*, SDL_AudioStream* stream, int additional_amount, int) {
    if (additional_amount <= 0) return;
    // Rounds up to whole 4-byte floats: 1025 bytes become 257 frames, mixed as 256 and then 1.
    // Widening first keeps the + 3 from overflowing.
    std::uint64_t remaining = (static_cast<std::uint64_t>(additional_amount) + 3) / 4;
    float chunk[chunk_frames];
    while (remaining > 0) {
        const auto frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, chunk_frames));
        mix(chunk, frames);
        if (!SDL_PutAudioStreamData(stream, chunk, static_cast<int>(frames * sizeof(float)))) return;
        remaining -= frames;
    }
}

// The first free voice from the cursor on, else the voice at the cursor; the cursor moves past it.
EffectVoice& choose_voice() {
    // Stands when every voice is busy, and that voice is then cut off. With the cursor at 14,
    // voices 14 and 15 busy and 0 free, 0 is taken and the cursor becomes 1.
    std::uint32_t taken = mixer.next_voice % sfx_voice_count;
    for (std::uint32_t k = 0; k < sfx_voice_count; ++k) {
        const std::uint32_t v = (mixer.next_voice + k) % sfx_voice_count;
        if (!mixer.voices[v].sound) {
            taken = v;
            break;
        }
    }
    mixer.next_voice = (taken + 1) % sfx_voice_count;
    return mixer.voices[taken];
}

void free_channel(std::int32_t channel) {
    for (EffectVoice& voice : mixer.voices) {
        if (voice.sound && voice.channel == channel) voice = EffectVoice{};
    }
}

// Id 0x85 is sound 5 with its loop; 0xB8 is refused, as its low bits give 56, one past the last
// sound. Every refusal comes before the first change to a voice.
bool play(std::uint32_t id, std::uint32_t volume, std::int32_t channel, bool replace_channel) {
    if (id >= 256) return false;
    const std::uint32_t number = id & 0x7F;
    if (number >= sfx_sound_count) return false;
    const EffectSound* sound = loaded_sound(number);
    if (!sound) return false;
    // Silence succeeds without using a voice, and a voice already on the channel plays on.
    if (volume == 0) return true;
    if (!lock_voices()) return false;
    if (replace_channel && channel >= 0) free_channel(channel);
    EffectVoice& voice = choose_voice();
    voice = EffectVoice{};
    voice.sound = sound;
    voice.volume = std::min(volume, sfx_volume_max);
    voice.channel = channel;
    // A sound without a loop has loop_end 0 and plays once even with the loop bit set.
    voice.loop = (id & sfx_id_loop_bit) && sound->loop_end != 0 ? 1 : 0;
    unlock_voices();
    return true;
}

// Reads one bank whole and appends its sounds; false for any fault, with nothing appended.
bool load_bank(DiscImage* image, const char* path, std::vector<EffectSound>& sounds) {
    DiscExtent extent{};
    if (!disc_image_find(image, path, &extent)) return false;
    if (extent.size < sfx_bank_bytes_min || extent.size > sfx_bank_bytes_max) return false;
    std::vector<std::uint8_t> bytes(extent.size);
    if (!disc_image_read(image, std::uint64_t{extent.sector} * disc_sector_size, bytes.data(), bytes.size()))
        return false;
    // Room left: after 50 sounds a bank may hold 6 at most. The decoder refuses more, so this
    // cannot go below 0.
    const auto missing = static_cast<std::uint32_t>(sfx_sound_count - sounds.size());
    return pc_sfx_decode_bank(bytes, missing, sounds);
}

}  // namespace

bool pc_sfx_load(const char* disc_path) {
    if (sounds_loaded()) return SDL_SetError("Sound banks are already loaded");
    DiscImage* image = disc_image_open(disc_path);
    if (!image) return SDL_SetError("Unable to open the disc for sound banks");
    free_sounds();
    mixer.sounds = new (std::nothrow) std::vector<EffectSound>();
    if (!mixer.sounds) {
        disc_image_close(image);
        return SDL_OutOfMemory();
    }
    for (std::uint32_t bank = 1; bank <= sfx_bank_count; ++bank) {
        char path[32];
        std::snprintf(path, sizeof path, "DATA/SE%u.VAG", static_cast<unsigned>(bank));
        if (!load_bank(image, path, *mixer.sounds)) {
            disc_image_close(image);
            // Comes before SDL_SetError, so no SDL call made during the clean-up can replace the
            // message.
            pc_sfx_shutdown();
            return SDL_SetError("Unable to decode sound bank %s", path);
        }
    }
    disc_image_close(image);
    const auto found = static_cast<unsigned>(mixer.sounds->size());
    if (found != sfx_sound_count) {
        pc_sfx_shutdown();
        return SDL_SetError("Expected %d sound effects, found %u", static_cast<int>(sfx_sound_count), found);
    }
    return true;
}

bool pc_sfx_open_device() {
    if (mixer.playback || mixer.virtual_open || !sounds_loaded())
        return SDL_SetError("Playback requires one loaded sound bank set");
    // Creates no stream, so playback stays none and the lock functions have nothing to lock;
    // virtual_open alone marks the device as open.
    if (use_virtual_device) {
        mixer.virtual_open = 1;
        return true;
    }
    const SDL_AudioSpec spec{SDL_AUDIO_F32, 1, static_cast<int>(sfx_output_rate)};
    SDL_AudioStream* stream =
        SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, supply_audio, nullptr);
    if (!stream) {
        // No device: the same stream and callback, played into nothing at the device's pace.
        char* reason = SDL_strdup(SDL_GetError());
        stream = SDL_CreateAudioStream(&spec, &spec);
        if (stream && SDL_SetAudioStreamGetCallback(stream, supply_audio, nullptr)) {
            mixer.playback = stream;
            silent_playback = pc_silent_output_open(stream, spec, false, reason);
        }
        SDL_free(reason);
        if (silent_playback) return true;
        mixer.playback = nullptr;
        if (stream) SDL_DestroyAudioStream(stream);
        return false;
    }
    // Published before the device runs, so the game thread locks from the first callback on.
    mixer.playback = stream;
    if (!SDL_ResumeAudioStreamDevice(stream)) {
        mixer.playback = nullptr;
        SDL_DestroyAudioStream(stream);
        return false;
    }
    return true;
}

// Works from the reader back to what it reads: the silent output that was given the stream, the
// stream with its callback, the voices, then the samples they point to. With the stream gone no
// callback can run, so the voices need no lock.
void pc_sfx_shutdown() {
    pc_silent_output_close(silent_playback);
    silent_playback = nullptr;
    if (mixer.playback) {
        SDL_DestroyAudioStream(mixer.playback);
        mixer.playback = nullptr;
    }
    mixer.virtual_open = 0;
    for (EffectVoice& voice : mixer.voices) voice = EffectVoice{};
    mixer.next_voice = 0;
    free_sounds();
}

bool pc_sfx_play(std::uint32_t id, std::uint32_t volume) { return play(id, volume, -1, false); }

bool pc_sfx_play_on_channel(std::uint32_t id, std::uint32_t volume, std::int32_t channel) {
    return play(id, volume, channel, true);
}

void pc_sfx_stop_channel(std::int32_t channel) {
    if (channel < 0 || !lock_voices()) return;
    free_channel(channel);
    unlock_voices();
}

void pc_sfx_stop_all() {
    if (!lock_voices()) return;
    for (EffectVoice& voice : mixer.voices) voice = EffectVoice{};
    mixer.next_voice = 0;
    if (mixer.playback) SDL_ClearAudioStream(mixer.playback);
    unlock_voices();
}

bool pc_sfx_capture(EffectSnapshot* snapshot) {
    if (!snapshot || !lock_voices()) return false;
    *snapshot = EffectSnapshot{};
    snapshot->cursor = mixer.next_voice;
    for (std::uint32_t v = 0; v < sfx_voice_count; ++v) {
        const EffectVoice& voice = mixer.voices[v];
        if (!voice.sound) continue;
        EffectVoiceRecord& record = snapshot->voices[v];
        // An index outlives a reload where a pointer would not: the third sound is stored as 3,
        // leaving 0 for a free voice.
        record.sound = static_cast<std::uint32_t>(voice.sound - mixer.sounds->data()) + 1;
        record.position = voice.position;
        record.fraction = voice.fraction;
        record.volume = voice.volume;
        record.channel = voice.channel;
        record.loop = voice.loop;
    }
    unlock_voices();
    return true;
}

bool pc_sfx_check(const EffectSnapshot* snapshot) {
    if (!snapshot || snapshot->cursor >= sfx_voice_count) return false;
    for (const EffectVoiceRecord& record : snapshot->voices) {
        if (record.sound == 0) continue;
        if (record.sound > sfx_sound_count || record.volume > sfx_volume_max || record.loop > 1 ||
            record.fraction >= sfx_output_rate)
            return false;
        const EffectSound* sound = loaded_sound(record.sound - 1);
        // An unloaded sound, or a loop asked of a sound without one, gives end 0, and then every
        // position is refused.
        const std::uint32_t end = !sound ? 0 : record.loop ? sound->loop_end : sound->length;
        if (record.position >= end) return false;
    }
    return true;
}

bool pc_sfx_restore(const EffectSnapshot* snapshot) { return pc_sfx_check(snapshot) && pc_sfx_apply(snapshot); }

// Trusts the records, so pc_sfx_check must have passed with the same sounds loaded: a position
// past the end would make mix_voice read outside the samples.
bool pc_sfx_apply(const EffectSnapshot* snapshot) {
    if (!lock_voices()) return false;
    if (mixer.playback && !SDL_ClearAudioStream(mixer.playback)) {
        unlock_voices();
        return false;
    }
    for (std::uint32_t v = 0; v < sfx_voice_count; ++v) {
        const EffectVoiceRecord& record = snapshot->voices[v];
        EffectVoice& voice = mixer.voices[v];
        voice = EffectVoice{};
        if (record.sound == 0) continue;
        voice.sound = loaded_sound(record.sound - 1);
        voice.position = record.position;
        voice.fraction = record.fraction;
        voice.volume = record.volume;
        voice.channel = record.channel;
        voice.loop = static_cast<std::uint8_t>(record.loop);
    }
    mixer.next_voice = snapshot->cursor;
    unlock_voices();
    return true;
}

void pc_sfx_use_virtual_device(bool on) { use_virtual_device = on; }

// The output is dropped, but mixing it moves the positions and ends one-shots as on a real device.
void pc_sfx_virtual_play(std::uint32_t frames) {
    if (!mixer.virtual_open) return;
    float chunk[chunk_frames];
    for (std::uint32_t done = 0; done < frames; done += chunk_frames) mix(chunk, std::min(chunk_frames, frames - done));
}

bool pc_sfx_render(float* buffer, std::uint64_t frames) {
    if (mixer.playback || mixer.virtual_open || !buffer || frames > render_frames_max) return false;
    while (frames > 0) {
        // mix counts frames in 32 bits, so longer requests go in pieces; the voices carry their
        // positions across.
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, 0x40000000u));
        mix(buffer, count);
        buffer += count;
        frames -= count;
    }
    return true;
}
