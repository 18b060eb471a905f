#pragma once
// The emulated disc drive: the mounted disc image behind the console's disc calls.

// Mounts the disc image at disc_path (UTF-8). False when a disc is already mounted or the image
// does not open; SDL's error string then says which.
bool pc_cdvd_mount(const char* disc_path);
// Unmounts the disc image; harmless when nothing is mounted.
void pc_cdvd_unmount();
