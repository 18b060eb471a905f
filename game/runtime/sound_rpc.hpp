#pragma once
// The sound command layer: music and effect entry points over the sound driver.

// Boot: resets the music slots and the driver's volumes. Does nothing yet: no sound driver.
void sound_init();
// A step of the boot order that does nothing.
void sound_unused();
// Per frame at the frame end: music fades and start checks. Does nothing yet: no sound driver.
void sound_update();
// The confirm sound (sound 34, channel 6). Plays nothing yet: no sound driver.
void sfx_confirm();
