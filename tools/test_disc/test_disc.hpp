#pragma once
// The synthetic test disc: every file the game locates or reads, written by the project itself
// with recognisable content, in the formats the game expects where those formats are built and
// as tagged placeholders elsewhere. Each file family has one function that adds its files to the
// tree; `build_test_disc` calls them all.
//
// A placeholder file begins with its tag (`placeholder_tag`), followed by bytes drawn from a
// generator seeded by the file's path, so every file and every sector of it differs: a read of
// the wrong file or the wrong sector shows, and a screenshot or a dump names the file it came
// from. Placeholder sizes stay within the buffer the game reads the file into, counted in whole
// sectors, since the drive always transfers whole sectors.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/iso/iso_writer.hpp"

namespace test_disc {

// The boot file the launcher looks for to recognise the game's disc.
inline constexpr char boot_file_name[] = "QTRX_418.06";

// The whole disc tree, ready for iso::build_image. Two calls give the same tree.
iso::Image build_test_disc();

// Every file of the disc in the console's form ("\DATA\FONT.GF;1"), in the order
// `build_test_disc` adds them.
std::vector<std::string> console_paths();

// The first bytes of a placeholder file: "IlkRoVan test disc: " and its console path, then a
// line feed ("IlkRoVan test disc: \DATA\FONT.GF;1\n").
std::string placeholder_tag(std::string_view console_path);

// File families, one function each (the tree in `build_test_disc`'s order).
std::vector<std::uint8_t> boot_file_contents();
void add_boot_file(iso::Image& image);
void add_music_files(iso::Image& image);             // "\BGM\BGM1.D2;1" .. "\BGM\BGM33.D2;1"
void add_stage_background_files(iso::Image& image);  // "\SPRITE\ST1BG.PHD;1" .. "ST5BG.PRS"
void add_sprite_files(iso::Image& image);            // the sprite pages, sets and stage sprites
void add_data_files(iso::Image& image);              // font, common texture, pictures
void add_demo_replays(iso::Image& image);            // "\REP\SP00.DAT;1" .. "\REP\SP09.DAT;1"
void add_sound_banks(iso::Image& image);             // "\DATA\SE1.VAG;1" .. "\DATA\SE7.VAG;1"
void add_card_icons(iso::Image& image);              // "\DATA\QMRC3_1.ICO;1", "QMRC3_2.ICO"
void add_gallery_archive(iso::Image& image);         // "\GALLERY\GALLERY.DA;1"
void add_picture_files(iso::Image& image);           // common texture and the ".8" pictures

// Demo replay n (0-9) as the disc holds it: a stored replay image, a part of a game recorded by
// the headless runner on this disc (tools/test_disc/demo_replays); empty for any other n.
std::vector<std::uint8_t> demo_replay_contents(int n);
// The packed form of a stored replay image (131816 bytes) that the builder keeps as
// demo_replays/NAME.inc: C++ definitions of NAME_runs and NAME_inputs. Throws
// std::runtime_error for an image of another size.
std::string pack_demo_replay(const std::string& name, const std::vector<std::uint8_t>& image);

// The picture family's content, for tests that check what reached graphics memory.
inline constexpr std::uint32_t common_texture_width = 1024;
inline constexpr std::uint32_t common_texture_height = 512;
inline constexpr std::uint32_t stage_map_width = 48;
inline constexpr std::uint32_t stage_map_height = 416;
// "\DATA\QMRC3_02.DAT;1": raw 4-bit pixels, two per byte, low nibble first.
std::vector<std::uint8_t> common_texture_contents();
// A ".8" picture file by its console path (a 512-byte colour table, then 8-bit pixels); empty
// for any other path.
std::vector<std::uint8_t> picture_file_contents(std::string_view console_path);
// Stage n's (1-5) background: the number of tile codes, the offset file, the tile file (even
// codes packed, odd codes raw) and the 1024 pixels that tile code unpacks to.
int stage_tile_count(int stage);
std::vector<std::uint8_t> stage_tile_offsets_file(int stage);
std::vector<std::uint8_t> stage_tile_file(int stage);
std::vector<std::uint8_t> stage_tile_pixels(int stage, int code);

// The sprite family's content. Every sprite picture is square: 16 x 16, except the codes placed
// on a fixed texture page, whose pictures there (and in the sprite data) have the side of their
// place. Pixel (x, y) of a picture of side n: 31 on rows 0 and n - 1, else 12 in column 0, else
// 10 + variant on row n - 2, else 20 or 4 as bit y - 1 of the code is set or clear (clear
// past the code's 13 bits). The variant
// names the source: 0 the sprite data, 1 to 5 the stage stream of that stage, 6 the bullet page,
// 7 the explosion page.
inline constexpr int sprite_side = 16;
inline constexpr int sprite_variant_bullets = 6;
inline constexpr int sprite_variant_explosions = 7;
int sprite_picture_side(std::uint32_t code);
std::uint8_t sprite_picture_pixel(int variant, std::uint32_t code, int x, int y);
std::vector<std::uint8_t> sprite_picture(int variant, std::uint32_t code);
// "\SPRITE\SPHED.PRS;1": 8192 records (offset, width, height), little-endian; codes from 6494
// on point into the unpacked stage sprites, 256 bytes apart in code order.
std::vector<std::uint8_t> sprite_header_file();
// "\SPRITE\SPDAT.PRS;1": the pictures of codes 0 to 6493, even codes packed, odd codes raw.
std::vector<std::uint8_t> sprite_pixel_file();
// "\SPRITE\BULLET.DAT;1" (false, 512 x 512) or "\SPRITE\EXP.DAT;1" (true, 1024 x 512): the
// known places' pictures on index 0.
std::vector<std::uint8_t> sprite_page_file(bool explosions);
// Stage n's (1-5) packed sprite stream, and what it unpacks to.
std::vector<std::uint8_t> stage_sprite_file(int stage);
std::vector<std::uint8_t> stage_sprites_unpacked(int stage);

}  // namespace test_disc
