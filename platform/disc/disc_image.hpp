#pragma once
// Read-only access to an ISO 9660 disc image: one walk of the directory tree at open builds a
// sorted index of every file; lookups are binary searches, reads are one seek and one read.
// Each user opens its own image; an image has no lock and serves one thread at a time.

#include <cstdint>
#include <cstdio>

inline constexpr std::uint32_t disc_sector_size = 2048;
inline constexpr std::uint32_t disc_path_capacity = 256;        // path bytes incl. the NUL
inline constexpr std::uint32_t disc_max_files = 0x4000;
inline constexpr std::uint32_t disc_max_depth = 15;             // below the root
inline constexpr std::uint32_t disc_directory_budget = 0x1000000;

struct DiscExtent {
    std::uint32_t sector;  // first logical sector (2048 bytes each)
    std::uint32_t size;    // bytes
};

struct DiscIndexEntry {
    char path[disc_path_capacity];  // normalised: "DATA/FONT.GF"
    DiscExtent extent;
};

struct DiscImage {
    std::FILE* file;
    std::int64_t size;
    DiscIndexEntry* entries;
    std::uint32_t count;
    std::uint32_t capacity;
};

// nullptr when the file cannot be opened or is not an image this reader accepts; sets no error.
DiscImage* disc_image_open(const char* utf8_path);
void disc_image_close(DiscImage* image);
// True when the path names exactly one indexed file ("cdrom0:\DATA\FONT.GF;1", "data/font.gf").
bool disc_image_find(const DiscImage* image, const char* path, DiscExtent* extent);
// True when all `length` bytes at `offset` were read.
bool disc_image_read(DiscImage* image, std::uint64_t offset, void* buffer, std::uint64_t length);
