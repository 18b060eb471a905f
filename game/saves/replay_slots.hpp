#pragma once
// The replay slot list (ten rows: the card's replay slots or the disc's demo replays) with its
// cursor, saves and loads; the save prompt after a recorded run; the look-up of the next part of
// a replay being played; and the loads of the disc's demo replays and their headers.
//
// The list is one shared screen: its callers run replay_slots_update once a frame and draw it
// with replay_slots_draw from their draw hooks. Game thread only.

#include <cstddef>
#include <cstdint>

// List state: 0 closed, 1 opening, 2 scanning, 3 ready, 4 selecting, 5 saving, 6 loading,
// 7 closing.
inline constexpr std::uint8_t REPLAY_SLOTS_CLOSED = 0, REPLAY_SLOTS_OPENING = 1, REPLAY_SLOTS_SCANNING = 2,
                              REPLAY_SLOTS_READY = 3, REPLAY_SLOTS_SELECTING = 4, REPLAY_SLOTS_SAVING = 5,
                              REPLAY_SLOTS_LOADING = 6, REPLAY_SLOTS_CLOSING = 7;
// Results of replay_slots_update.
inline constexpr int REPLAY_SLOTS_RESULT_CLOSED = 0, REPLAY_SLOTS_RESULT_BUSY = 1, REPLAY_SLOTS_RESULT_SAVED = 2,
                     REPLAY_SLOTS_RESULT_LOADED = 3;
inline constexpr int REPLAY_SLOT_ROWS = 10;

extern std::uint8_t g_replay_slots_state;
extern std::uint8_t g_replay_slots_cursor;       // row under the cursor, 0-9
extern std::uint8_t g_replay_slots_fade;         // 0 none, 1 fading in, 2 fading out
extern std::int32_t g_replay_slots_alpha;        // 0-128
extern std::uint8_t g_replay_slots_pad;          // 0 player 1, 1 player 2, 2 both merged
extern std::uint8_t g_replay_slots_saving;       // 1: opened to save, else to load
extern std::uint8_t g_replay_slots_from_disc;    // 1: the disc's demo replays, 0: the card
extern std::uint8_t g_replay_slots_step;         // sub-step of a save or load
extern std::uint32_t replay_slots_card_save_state;  // the last save's success flag
extern std::uint8_t g_replay_slot_loaded;        // the row loaded last

// The save prompt's step (0-17) or the next-part look-up's; 0 when neither runs. The prompt
// overlay is drawn while it is not 0.
extern std::uint32_t g_replay_save_prompt_step;

// The disc load of a demo replay: 0 idle, 1 waiting for the disc reader, 2 reading; the replay
// being loaded; and 1 when the last load was refused (a file too short to hold a replay image
// or too long for the load buffer: nothing was read and the loaded file image holds no replay).
extern std::uint8_t g_replay_disc_load_step;
extern std::uint8_t g_replay_disc_load_slot;
extern std::uint8_t g_replay_disc_load_failed;

// The row texts: difficulties 0-3, power styles (style / 2 + 4), ship types (type / 2 + 8), and
// the save prompt's message (10).
inline constexpr std::size_t REPLAY_SLOT_TEXTS = 11, REPLAY_SLOT_TEXT_PROMPT = 10;
extern const char* const g_replay_slot_difficulty_names[REPLAY_SLOT_TEXTS];

// --- The list ---------------------------------------------------------------------------------

void replay_slots_open(int saving, int pad, int from_disc);
void replay_slots_close();
void replay_slots_reset();
// One frame: 0 when the list is closed, 2 in the frame a save has succeeded, 3 in the frame a
// replay was loaded into the working image, else 1.
int replay_slots_update();
void replay_slots_start();
void replay_slots_card_scan_begin();
int replay_slots_card_scan_wait();
int replay_slots_card_ready();
void replay_slots_card_select();
void replay_slots_disc_select();
int replay_slots_card_save();
int replay_slots_card_load();
int replay_slots_disc_load();
void replay_slots_disc_scan();
void replay_slots_disc_ready();
std::int32_t replay_slots_closing();
// Draws the list (its fade steps here); 0 when the list is closed, else 1.
int replay_slots_draw();
// The texts of one row from its 1024-byte slot record, with their places relative to the row's
// (x, y) and whether they take the wide glyphs; returns how many (2 or 7).
inline constexpr int REPLAY_SLOT_ROW_TEXTS = 7;
struct ReplaySlotRowText {
    char text[16];
    int x, y;
    int wide;
};
int replay_slot_row_texts(int row, const std::uint8_t* record, ReplaySlotRowText (&texts)[REPLAY_SLOT_ROW_TEXTS]);
// One row; record points at a 1024-byte slot record. Nothing when alpha is 0.
void replay_slot_draw(int row, int x, int y, std::int32_t alpha, int selected, const std::uint8_t* record);

// --- The save prompt and the next part ----------------------------------------------------------

// The prompt overlay's message panel alone (when g_menu_alpha is not 0).
void replay_save_prompt_text_draw();
// The next part of the replay being played, one frame: 0 while busy, 1 when finished;
// g_replay_watch_after_run is 1 when the next part was adopted as the working image.
int replay_save_prompt_update();
int replay_save_prompt_update_card();
int replay_save_prompt_update_disc();
// Checks the next part in g_replay_file_loaded (same game and part as pc_loaded_replay_id, the
// replay engine's check of outside images, the six start scores equal to the bit) and adopts
// it as the working image. 1 when adopted; a file whose scores differ stays decoded in
// g_replay_file_loaded.
int replay_loaded_file_adopt();

// --- The disc's demo replays --------------------------------------------------------------------

// Whether demo replay n's file can be loaded: located, at least a replay image long and no
// longer than the load buffer.
bool replay_disc_file_size_ok(int n);
// Clears the ten slot records and copies the ten disc headers into them; a demo replay whose
// file cannot be loaded gets the broken-data state. Returns 1.
int replay_disc_headers_load();
// One frame of loading demo replay n (0-9) into g_replay_file_loaded: 1 in the frame it is
// complete (or refused, g_replay_disc_load_failed 1), else 0.
int replay_disc_file_load(int n);
