// The speech scene's script and picture codes: the final boss's parting words to the players, in
// six pages of vertical Shift-JIS text.
#include <string_view>

#include "game/edition/speech_scene.hpp"

namespace {

// Commands and text, page by page; each character is one two-byte literal.
constexpr char script_text[] =
    // Page 1: the full-screen picture fades in. "Let me thank you, you worms... Such fine sport
    // you gave. But here you are done away with."
    "g07" "p1601" "c00" "b2614" "i0008"
    // 礼を言おう、虫けら
    "\x97\xe7" "\x82\xf0" "\x8c\xbe" "\x82\xa8" "\x82\xa4" "\x81\x41" "\x92\x8e" "\x82\xaf" "\x82\xe7"
    "w0100"
    // よ
    "\x82\xe6"
    "\n" "i0008"
    // よく楽しませてくれた
    "\x82\xe6" "\x82\xad" "\x8a\x79" "\x82\xb5" "\x82\xdc" "\x82\xb9" "\x82\xc4" "\x82\xad" "\x82\xea" "\x82\xbd"
    "\n"
    // だがここで消えてもらう
    "\x82\xbe" "\x82\xaa" "\x82\xb1" "\x82\xb1" "\x82\xc5" "\x8f\xc1" "\x82\xa6" "\x82\xc4" "\x82\xe0" "\x82\xe7"
    "\x82\xa4"
    "\n" "w0192" "f0001" "\f"
    // Page 2: "Our war of a thousand years ends here and now. Victory is ours."
    "p1601" "i0012"
    // 千年に及ぶ我らの戦いも
    "\x90\xe7" "\x94\x4e" "\x82\xc9" "\x8b\x79" "\x82\xd4" "\x89\xe4" "\x82\xe7" "\x82\xcc" "\x90\xed" "\x82\xa2"
    "\x82\xe0"
    "\n"
    // 今ここに終わりを告げる
    "\x8d\xa1" "\x82\xb1" "\x82\xb1" "\x82\xc9" "\x8f\x49" "\x82\xed" "\x82\xe8" "\x82\xf0" "\x8d\x90" "\x82\xb0"
    "\x82\xe9"
    "\n"
    // 勝利を手にしたのは我らのほうだ
    "\x8f\x9f" "\x97\x98" "\x82\xf0" "\x8e\xe8" "\x82\xc9" "\x82\xb5" "\x82\xbd" "\x82\xcc" "\x82\xcd" "\x89\xe4"
    "\x82\xe7" "\x82\xcc" "\x82\xd9" "\x82\xa4" "\x82\xbe"
    "\n" "w0120" "f0001" "\f"
    // Page 3: "No help is left to you. You shall only die."
    "p1601"
    // もはや救いはない
    "\x82\xe0" "\x82\xcd" "\x82\xe2" "\x8b\x7e" "\x82\xa2" "\x82\xcd" "\x82\xc8" "\x82\xa2"
    "\n"
    // 貴様らはただ死ぬのみだ
    "\x8b\x4d" "\x97\x6c" "\x82\xe7" "\x82\xcd" "\x82\xbd" "\x82\xbe" "\x8e\x80" "\x82\xca" "\x82\xcc" "\x82\xdd"
    "\x82\xbe"
    "\n" "w0120" "f0001" "\f"
    // Page 4: "How long do you mean to struggle?"
    "p1601"
    // いつまであがくつもりなのだ
    "\x82\xa2" "\x82\xc2" "\x82\xdc" "\x82\xc5" "\x82\xa0" "\x82\xaa" "\x82\xad" "\x82\xc2" "\x82\xe0" "\x82\xe8"
    "\x82\xc8" "\x82\xcc" "\x82\xbe"
    "\n" "w0120" "f0001" "\f"
    // Page 5: "Try as often as you will, the end is the same. It is all in vain." The picture fades
    // out.
    "p1601"
    // 何度挑もうと結果は同じだ
    "\x89\xbd" "\x93\x78" "\x92\xa7" "\x82\xe0" "\x82\xa4" "\x82\xc6" "\x8c\x8b" "\x89\xca" "\x82\xcd" "\x93\xaf"
    "\x82\xb6" "\x82\xbe"
    "\n"
    // 全て無駄なことだ
    "\x91\x53" "\x82\xc4" "\x96\xb3" "\x91\xca" "\x82\xc8" "\x82\xb1" "\x82\xc6" "\x82\xbe"
    "\n" "w0150" "f0003" "\f"
    // Page 6, over the dark screen: "Die." Its first character in the second colour.
    "p2809" "i0024" "c01" "c01"
    // 死
    "\x8e\x80"
    "c00"
    // ぬがよい。
    "\x82\xca" "\x82\xaa" "\x82\xe6" "\x82\xa2" "\x81\x42"
    "w0192" "f0005" "\f"
    // The end byte, then the script's filling.
    "\0" "           ";

static_assert(sizeof script_text == INTRO_TEXT_SCRIPT_BYTES + 1, "the script is 416 bytes");
static_assert(std::string_view(script_text, INTRO_TEXT_SCRIPT_BYTES).find('\0') == 404,
              "the end byte is byte 404");

constexpr std::array<std::uint8_t, INTRO_TEXT_SCRIPT_BYTES> script_bytes() {
    std::array<std::uint8_t, INTRO_TEXT_SCRIPT_BYTES> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(script_text[i]);
    return bytes;
}

}  // namespace

const std::array<std::uint8_t, INTRO_TEXT_SCRIPT_BYTES> intro_text_update_table = script_bytes();

const std::array<std::uint32_t, INTRO_PICTURE_CODES> intro_picture_update_table = {0,    5476, 5477, 5474,
                                                                                     5475, 5472, 5473, 0};
