#pragma once
// The virtual audio device of headless runs: the effect mixer and the music tracks open on no
// audio device, and each game field plays exactly one field's worth of their audio and runs one
// music refill. Audio then moves with the frames instead of the wall clock, so a scripted run
// reaches the same state every time.

// Set before the module starts (true), or back to the real devices (false).
void pc_sound_use_virtual_device(bool on);
// Plays one field (1001/60000 s) of effects and music and refills the music tracks. The fields'
// sample counts add up exactly: 44100 and 48000 frames every 60000/1001 fields.
void pc_sound_virtual_field();
