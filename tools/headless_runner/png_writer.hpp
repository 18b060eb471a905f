#pragma once
// A PNG file of an RGBA picture: 8-bit RGBA, no interlace, the image data as stored (uncompressed)
// deflate blocks, so that nothing beyond SDL is needed. Written to a temporary name and moved
// over the target.

#include <cstdint>
#include <string>
#include <vector>

// The PNG bytes of width x height pixels, rows of 4 bytes a pixel (R, G, B, A), top row first.
std::vector<std::uint8_t> png_encode(const std::uint8_t* rgba, int width, int height);
// Writes them to path; false (with SDL's error string set) when the file could not be written.
bool png_write(const std::string& path, const std::uint8_t* rgba, int width, int height);
