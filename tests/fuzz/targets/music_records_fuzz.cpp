// The music records of a quick savestate: the input is the two 32-byte track records, then up to
// sixteen sound-driver music commands (a code, then two 32-bit arguments) that play on after them.
// The music service runs on the virtual device over the test disc, its first track playing. A
// refused pair leaves both tracks as they were; an accepted pair plays on (refills read the disc
// only through its checked reads) and what a capture then gives is a pair the service takes back.
#include <cstring>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/disc/disc_image.hpp"
#include "platform/sound/bgm.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

constexpr std::size_t records_bytes = sizeof(MusicTrackRecord) * bgm_track_count;
static_assert(records_bytes == 64);
// One field of 48000 Hz stereo samples, rounded to whole frames.
constexpr std::uint32_t field_bytes = 3200;
constexpr std::int32_t music_codes[] = {0x10, 0x30, 0x160, 0x50, 0x150, 0x60, 0x110, 0x80,
                                        0xA0, 0x100, 0x80B0, 0x80C0, 0xE0, 0x140, 0x200, 0x8000};

struct Records {
    MusicTrackRecord tracks[bgm_track_count];
};

Records playing;  // the state every input starts from
DiscExtent first_file;

Records capture() {
    Records records{};
    FUZZ_REQUIRE(pc_bgm_capture(records.tracks), "the music service captures its tracks");
    return records;
}

bool same(const Records& a, const Records& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void play_fields(int fields) {
    for (int i = 0; i < fields; ++i) {
        pc_bgm_worker_pass();
        pc_bgm_virtual_play(field_bytes);
    }
}

std::vector<std::uint8_t> command(std::uint8_t code, std::int32_t a, std::int32_t b) {
    std::vector<std::uint8_t> bytes(9);
    bytes[0] = code;
    std::memcpy(bytes.data() + 1, &a, 4);
    std::memcpy(bytes.data() + 5, &b, 4);
    return bytes;
}

std::uint8_t code_index(std::int32_t code) {
    for (std::uint8_t i = 0; i < std::size(music_codes); ++i) {
        if (music_codes[i] == code) return i;
    }
    return 0;
}

}  // namespace

void fuzz_setup() {
    FUZZ_REQUIRE(SDL_InitSubSystem(SDL_INIT_AUDIO), "SDL's audio starts");
    DiscImage* image = disc_image_open(test_disc_image().c_str());
    FUZZ_REQUIRE(image && disc_image_find(image, "BGM/BGM1.D2", &first_file), "the test disc has its music");
    disc_image_close(image);
    pc_bgm_use_virtual_device(true);
    FUZZ_REQUIRE(pc_bgm_open(test_disc_image().c_str()), "the music service opens");
    pc_sound_command(0x80C0, 0, 0, 0);  // repeat
    pc_sound_command(0x160, static_cast<std::int32_t>(first_file.size), static_cast<std::int32_t>(first_file.sector), 0);
    pc_sound_command(0x150, 0, 0, 0);
    play_fields(5);
    playing = capture();
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const auto seed = [&](const char* name, const Records& records, const std::vector<std::vector<std::uint8_t>>& commands) {
        std::vector<std::uint8_t> bytes(records_bytes);
        std::memcpy(bytes.data(), &records, records_bytes);
        for (const auto& c : commands) bytes.insert(bytes.end(), c.begin(), c.end());
        seeds.add(name, bytes);
    };
    seed("playing", playing, {});
    Records both = playing;
    both.tracks[1] = both.tracks[0];
    both.tracks[1].loop = 0;
    both.tracks[1].gain2 = 0.25f;
    seed("both-tracks", both, {command(code_index(0x100), 0, 0), command(code_index(0x80B0), 0, 0)});
    Records near_end = playing;
    near_end.tracks[0].position = near_end.tracks[0].length - 4;
    seed("near-the-end", near_end, {command(code_index(0x60), 0, 0), command(code_index(0x150), 0, 0)});
    seed("restart", Records{}, {command(code_index(0x160), static_cast<std::int32_t>(first_file.size),
                                        static_cast<std::int32_t>(first_file.sector)),
                                command(code_index(0x50), 0, 0), command(code_index(0x80), 0x4000, 0)});
}

void fuzz_one_input(FuzzBytes input) {
    FUZZ_REQUIRE(pc_bgm_restore(playing.tracks), "the starting state restores");
    if (input.size() < records_bytes) return;
    Records records;
    std::memcpy(&records, input.data(), records_bytes);
    if (!pc_bgm_restore(records.tracks)) {
        FUZZ_REQUIRE(same(capture(), playing), "a refused record pair leaves the tracks as they were");
        return;
    }
    FuzzCursor cursor(input.subspan(records_bytes));
    for (int i = 0; i < 16 && !cursor.empty(); ++i) {
        const std::int32_t code = music_codes[cursor.u8() % std::size(music_codes)];
        const auto a = static_cast<std::int32_t>(cursor.u32());
        const auto b = static_cast<std::int32_t>(cursor.u32());
        pc_sound_command(code | (i & 1), a, b, 0);
        play_fields(1);
    }
    play_fields(3);
    const Records after = capture();
    FUZZ_REQUIRE(pc_bgm_restore(after.tracks), "a captured record pair is one the service takes back");
}
