#pragma once
// Sound effects: the banks decoded from the disc image and the mixer on the audio device.

// Loads the sound-effect banks from the disc image at disc_path (UTF-8). False on failure, with
// the reason in SDL's error string.
bool pc_sfx_load(const char* disc_path);
// Opens the audio device for the mixed effects. False on failure, with SDL's error string.
bool pc_sfx_open_device();
// Closes the audio device and frees the loaded sounds; harmless when nothing was started, and
// the banks can be loaded again afterwards.
void pc_sfx_shutdown();
