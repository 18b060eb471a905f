#pragma once
// The top-five rankings: the live set that play inserts into and the screens show, its stored
// copy, and the second set (the ranking of game mode 2, which the save block keeps as well), each
// kept column by column, row 0 the best; the text rows (score passwords) of the two saved sets;
// the defaults of each edition; the insert of a finished game.

#include <cstddef>
#include <cstdint>

#include "game/runtime/arcade_long.hpp"

inline constexpr std::size_t RANKING_ROWS = 5;
inline constexpr std::size_t RANKING_NAME_WORDS = 3;
inline constexpr std::size_t RANKING_TEXT_BYTES = 30;
// The password letters of a text row, and the dashes of its placeholders.
inline constexpr std::size_t RANKING_TEXT_LETTERS = 20;
inline constexpr std::size_t RANKING_BLANK_DASHES = 23;
// g_ranking_entry_index when no entry waits for its name.
inline constexpr std::uint8_t RANKING_NO_ENTRY = 255;
// Letter-board codes of a name: cell x 4 for cells 0-26, the blank, and the first-word markers
// of an entry that waits for player 1's or player 2's name.
inline constexpr std::uint32_t NAME_CODE_LAST_LETTER = 104;
inline constexpr std::uint32_t NAME_CODE_BLANK = 112;
inline constexpr std::uint32_t NAME_MARKER_P1 = 255, NAME_MARKER_P2 = 254;

using RankingNames = std::uint32_t[RANKING_ROWS][RANKING_NAME_WORDS];
using RankingTexts = std::uint8_t[RANKING_ROWS][RANKING_TEXT_BYTES];

// Live set.
extern std::uint16_t g_ranking_ship_types[RANKING_ROWS];    // 0, 2 player 1's ships; 4, 6 player 2's
extern std::uint16_t g_ranking_power_styles[RANKING_ROWS];  // 2, 4 or 6
extern std::uint16_t g_ranking_loops[RANKING_ROWS];         // 0 first, 1 second
extern std::uint16_t g_ranking_stages[RANKING_ROWS];        // stage index; a completed game 5
extern std::uint16_t g_ranking_hits[RANKING_ROWS];          // maximum hits, packed decimal
extern RankingNames g_ranking_names;
extern std::uint32_t g_ranking_scores[RANKING_ROWS];       // eight packed decimal digits
extern std::uint16_t g_ranking_score_tops[RANKING_ROWS];   // the digit above them
extern std::uint16_t g_ranking_continues[RANKING_ROWS];    // the score's continue digit
// Stored copy of the live set of ordinary play.
extern std::uint16_t g_stored_ranking_ship_types[RANKING_ROWS];
extern std::uint16_t g_stored_ranking_power_styles[RANKING_ROWS];
extern std::uint16_t g_stored_ranking_loops[RANKING_ROWS];
extern std::uint16_t g_stored_ranking_stages[RANKING_ROWS];
extern std::uint16_t g_stored_ranking_hits[RANKING_ROWS];
extern RankingNames g_stored_ranking_names;
extern std::uint32_t g_stored_ranking_scores[RANKING_ROWS];
extern std::uint16_t g_stored_ranking_score_tops[RANKING_ROWS];
extern std::uint16_t g_stored_ranking_continues[RANKING_ROWS];
// Second set.
extern std::uint16_t g_ember_crown_ranking_ship_types[RANKING_ROWS];
extern std::uint16_t g_ember_crown_ranking_power_styles[RANKING_ROWS];
extern std::uint16_t g_ember_crown_ranking_loops[RANKING_ROWS];
extern std::uint16_t g_ember_crown_ranking_stages[RANKING_ROWS];
extern std::uint16_t g_ember_crown_ranking_hits[RANKING_ROWS];
extern RankingNames g_ember_crown_ranking_names;
extern std::uint32_t g_ember_crown_ranking_scores[RANKING_ROWS];
extern std::uint16_t g_ember_crown_ranking_score_tops[RANKING_ROWS];
extern std::uint16_t g_ember_crown_ranking_continues[RANKING_ROWS];
// Text rows: those of the first set (ordinary play) and those of the second set (game mode 2).
// Each goes with its set in every game mode.
extern RankingTexts g_ember_crown_ranking_texts;
extern RankingTexts g_stored_ranking_texts;

// The row of the entry that waits for its name, 255 for none.
extern std::uint8_t g_ranking_entry_index;

// A finished game on its way into the ranking.
struct RankInsertBuffer {
    std::uint16_t loop;         // 0x00
    std::uint16_t stage;        // 0x02
    std::uint16_t ship_type;    // 0x04
    std::uint16_t power_style;  // 0x06
    std::uint16_t hits;         // 0x08  packed decimal
    std::uint16_t continues;    // 0x0A
    ArcadeLong name;            // 0x0C  packed address of the name words of the row placed
};
static_assert(sizeof(RankInsertBuffer) == 16 && offsetof(RankInsertBuffer, name) == 12);
extern RankInsertBuffer p1_rank_entry_insert_buffer, p2_rank_entry_insert_buffer;

// The nine columns of one set, for code that treats the three sets alike.
struct RankingColumns {
    std::uint16_t* ship_types;
    std::uint16_t* power_styles;
    std::uint16_t* loops;
    std::uint16_t* stages;
    std::uint16_t* hits;
    std::uint32_t (*names)[RANKING_NAME_WORDS];
    std::uint32_t* scores;
    std::uint16_t* score_tops;
    std::uint16_t* continues;
};
extern const RankingColumns ranking_live, ranking_stored, ranking_second;
// Copies every column of one set into another.
void ranking_columns_copy(const RankingColumns& to, const RankingColumns& from);

// One default entry.
struct RankingDefaultRow {
    std::uint32_t score;
    std::uint16_t stage, continues, power_style, ship_type, hits;
    std::uint32_t name[RANKING_NAME_WORDS];
};
// The first set's defaults of the edition in force (the Ivory Crown edition has its own), and the
// second set's.
const RankingDefaultRow& ranking_default_first(std::size_t row);
const RankingDefaultRow& ranking_default_second(std::size_t row);
// The placeholder text row of the defaults: 20 dashes, then zeros.
extern const std::uint8_t default_rank_texts[RANKING_TEXT_BYTES];
// The text row of a newly placed entry: 23 dashes, then zeros.
extern const std::uint8_t rank_text_blank[RANKING_TEXT_BYTES];

// Boot: every set from the edition's defaults, g_high_score from the best default score; in game
// mode 2 the live set shows the second set.
void rankings_set_defaults();
// Inserts the side's finished game. out: cond_flag 0 placed (g_ranking_entry_index = the row, the
// row's first name word the side's marker, 255 or 254), 1 not placed (a replay being played back,
// or a score that does not beat row 4). keeps: every register.
void p1_rank_entry_insert();
void p2_rank_entry_insert();
// in: reg_a4 = insert buffer, reg_d0 ship type, reg_d1 power style, reg_d2 maximum hits, reg_d3
// continue digit, reg_d5 score high digit, reg_d7 score. Fills the buffer (loop and stage of the
// game, loop 1 and stage 5 once it is completed) and places it (rank_entry_place).
void rank_entry_fill();
// in: as rank_entry_fill, the buffer filled. out: cond_flag as the inserts.
void rank_entry_place();
// in: reg_d5 high digit, reg_d7 score. out: reg_d2 = the row the score takes (5 for none),
// reg_d1 = 4 - row, reg_d0 = row x 8. A score equal to a row's goes below it.
void rank_tables_shift();

// Whether a restored insert buffer's name link is 0 or names one of the live rows.
bool rank_insert_buffer_restore_valid(std::uint32_t packed_name);
