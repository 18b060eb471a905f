#pragma once
// Playback into nothing, for a machine where no playback device can be opened (no sound server,
// no sound card). The game plays on without sound: the effect mixer and the music tracks keep
// their streams and their state exactly as on a device, and a thread of the output takes each
// stream's audio at the real-time rate and drops it, so voices end, music runs to its end and
// the music status answers as they would with sound.
//
// The first output opened while none is open logs the device's failure once as a warning.

struct SDL_AudioSpec;
struct SDL_AudioStream;
struct SilentOutput;

// Starts taking audio out of stream (format spec) at the real-time rate, paused when asked.
// reason is the device's failure, logged when this is the first output. nullptr, with SDL's
// error set, when the thread cannot start.
SilentOutput* pc_silent_output_open(SDL_AudioStream* stream, const SDL_AudioSpec& spec, bool paused,
                                    const char* reason);
// Stops the thread and frees the output; the stream stays the caller's. Harmless with nullptr.
void pc_silent_output_close(SilentOutput* output);
// The stand-in for pausing and resuming the stream's device.
void pc_silent_output_pause(SilentOutput* output, bool paused);
bool pc_silent_output_paused(const SilentOutput* output);
