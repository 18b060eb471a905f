/*
 * Keeps the five-row score tables in memory: fills them with defaults and inserts a finished game
 * into the live set. An insert packs one side's result into the shared registers, fills that
 * side's buffer, finds the row the score earns, moves the rows below it down and writes the entry.
 * Success or failure comes back in cond_flag, and the buffer keeps a link to the name words of the
 * row taken. Inserts change the live columns and one set of text rows; the stored and second
 * columns are written here only when the defaults are set. The search relies on rows being sorted
 * best first, so the defaults must be in place before the first insert.
 */
#include "game/play/rankings.hpp"

#include <cstdio>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

std::uint16_t g_ranking_ship_types[RANKING_ROWS];
std::uint16_t g_ranking_power_styles[RANKING_ROWS];
std::uint16_t g_ranking_loops[RANKING_ROWS];
std::uint16_t g_ranking_stages[RANKING_ROWS];
std::uint16_t g_ranking_hits[RANKING_ROWS];
RankingNames g_ranking_names;
std::uint32_t g_ranking_scores[RANKING_ROWS];
std::uint16_t g_ranking_score_tops[RANKING_ROWS];
std::uint16_t g_ranking_continues[RANKING_ROWS];
std::uint16_t g_stored_ranking_ship_types[RANKING_ROWS];
std::uint16_t g_stored_ranking_power_styles[RANKING_ROWS];
std::uint16_t g_stored_ranking_loops[RANKING_ROWS];
std::uint16_t g_stored_ranking_stages[RANKING_ROWS];
std::uint16_t g_stored_ranking_hits[RANKING_ROWS];
RankingNames g_stored_ranking_names;
std::uint32_t g_stored_ranking_scores[RANKING_ROWS];
std::uint16_t g_stored_ranking_score_tops[RANKING_ROWS];
std::uint16_t g_stored_ranking_continues[RANKING_ROWS];
std::uint16_t g_ember_crown_ranking_ship_types[RANKING_ROWS];
std::uint16_t g_ember_crown_ranking_power_styles[RANKING_ROWS];
std::uint16_t g_ember_crown_ranking_loops[RANKING_ROWS];
std::uint16_t g_ember_crown_ranking_stages[RANKING_ROWS];
std::uint16_t g_ember_crown_ranking_hits[RANKING_ROWS];
RankingNames g_ember_crown_ranking_names;
std::uint32_t g_ember_crown_ranking_scores[RANKING_ROWS];
std::uint16_t g_ember_crown_ranking_score_tops[RANKING_ROWS];
std::uint16_t g_ember_crown_ranking_continues[RANKING_ROWS];
// The names of the two text tables run crosswise to their use: rank_entry_place puts ordinary
// play's rows in this one and those of game mode 2 in g_stored_ranking_texts.
RankingTexts g_ember_crown_ranking_texts;
RankingTexts g_stored_ranking_texts;
std::uint8_t g_ranking_entry_index;
RankInsertBuffer p1_rank_entry_insert_buffer, p2_rank_entry_insert_buffer;

// The const covers the pointers, not the rows, so ranking_columns_copy can write through any of
// the three sets. A new column has to be added here, in the copy, in the defaults and in the
// shifts of rank_entry_place, or its values drift away from their rows.
const RankingColumns ranking_live{g_ranking_ship_types, g_ranking_power_styles, g_ranking_loops,
                                  g_ranking_stages,     g_ranking_hits,         g_ranking_names,
                                  g_ranking_scores,     g_ranking_score_tops,   g_ranking_continues};
const RankingColumns ranking_stored{g_stored_ranking_ship_types, g_stored_ranking_power_styles,
                                    g_stored_ranking_loops,      g_stored_ranking_stages,
                                    g_stored_ranking_hits,       g_stored_ranking_names,
                                    g_stored_ranking_scores,     g_stored_ranking_score_tops,
                                    g_stored_ranking_continues};
const RankingColumns ranking_second{g_ember_crown_ranking_ship_types, g_ember_crown_ranking_power_styles,
                                    g_ember_crown_ranking_loops,      g_ember_crown_ranking_stages,
                                    g_ember_crown_ranking_hits,       g_ember_crown_ranking_names,
                                    g_ember_crown_ranking_scores,     g_ember_crown_ranking_score_tops,
                                    g_ember_crown_ranking_continues};

namespace {

// A three-letter name as letter-board codes (cell x 4, A = cell 0).
constexpr RankingDefaultRow row(std::uint32_t score, std::uint16_t stage, std::uint16_t continues,
                                std::uint16_t power_style, std::uint16_t ship_type, std::uint16_t hits,
                                const char (&name)[4]) {
    return RankingDefaultRow{score,
                             stage,
                             continues,
                             power_style,
                             ship_type,
                             hits,
                             {static_cast<std::uint32_t>(name[0] - 'A') * 4, static_cast<std::uint32_t>(name[1] - 'A') * 4,
                              static_cast<std::uint32_t>(name[2] - 'A') * 4}};
}

// Scores and hits are packed decimal written as hex: 0x00729671 reads as 729671 and 0x57 as 57
// hits. Each table must stay in descending score order, because the row search stops at the first
// row it cannot beat and row 0 supplies the high score.
constexpr RankingDefaultRow default_rank_rows[RANKING_ROWS] = {
    row(0x00729671, 3, 4, 4, 0, 0x57, "QIL"), row(0x00728094, 3, 5, 4, 0, 0x53, "VAN"),
    row(0x00719354, 2, 7, 2, 4, 0x24, "ROK"), row(0x00704468, 2, 3, 4, 2, 0x44, "MAR"),
    row(0x00694352, 1, 2, 2, 2, 0x38, "CHE"),
};
constexpr RankingDefaultRow ivory_crown_rank_rows[RANKING_ROWS] = {
    row(0x01182223, 3, 4, 6, 0, 0x719, "IVO"), row(0x00846001, 2, 4, 4, 6, 0x719, "RYC"),
    row(0x00816579, 2, 2, 6, 2, 0x719, "ROW"), row(0x00775305, 1, 0, 4, 2, 0x719, "NEL"),
    row(0x00699653, 1, 6, 4, 2, 0x720, "GEM"),
};
// The second set's own columns; its stages come from the first set's defaults.
constexpr RankingDefaultRow default_ember_crown_rank_rows[RANKING_ROWS] = {
    row(0x00770000, 0, 0, 6, 0, 0x99, "EMB"), row(0x00760000, 0, 0, 4, 2, 0x99, "ERC"),
    row(0x00750000, 0, 0, 6, 0, 0x99, "ROW"), row(0x00740000, 0, 0, 6, 0, 0x99, "NED"),
    row(0x00730000, 0, 0, 2, 2, 0x99, "FLM"),
};

// Playable stages are 0 to 4, so stage 5 can only mean a completed game.
constexpr std::uint16_t completed_loop = 1, completed_stage = 5;
constexpr std::uint8_t game_mode_second_set = 2;
constexpr std::uint8_t replay_playback = 2;

template <class T>
void copy_column(T* to, const T* from) {
    // The parameters are plain pointers, so the size has to come from the element type: 10 bytes
    // for a 16-bit column, 20 for the scores. The two columns must not overlap.
    std::memcpy(to, from, sizeof(T) * RANKING_ROWS);
}

// Rows from the place to 3 move down one; row 4 drops.
template <class T>
void shift_down(T* column, std::size_t place) {
    // Runs from the bottom up so that each row is read before it is overwritten. With place 2, row
    // 3 goes to 4 and row 2 to 3; row 2 keeps its old value until the caller writes the new one.
    // With place 4 nothing moves and the caller overwrites the last row.
    for (std::size_t r = RANKING_ROWS - 1; r > place; --r) column[r] = column[r - 1];
}

void shift_down_names(std::uint32_t (*names)[RANKING_NAME_WORDS], std::size_t place) {
    // Names are arrays and cannot be assigned, so whole rows of three words (12 bytes) are copied,
    // in the same bottom-up order as shift_down.
    for (std::size_t r = RANKING_ROWS - 1; r > place; --r) std::memcpy(names[r], names[r - 1], sizeof names[r]);
}

// A score as one comparable number: the high digit above the eight packed decimal digits.
std::uint64_t score_key(std::uint16_t top, std::uint32_t score) {
    // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
    // Packed decimal compares in the same order as the number it stands for, so no conversion is
    // needed: top 1 with score 0 still beats top 0 with 0x99999999.
    return (static_cast<std::uint64_t>(top) << 32) | score;
}

// Where one player's result lives and what sets that player apart, so both sides share one insert
// routine. The members are pointers to the game's variables, read at the moment of the insert.
struct InsertSide {
    RankInsertBuffer* buffer;
    std::uint32_t* score;
    std::uint16_t* score_top;
    std::uint16_t* ship_type;
    std::uint16_t* power_style;
    std::uint16_t* max_hits;
    std::uint16_t* continues;
    std::uint16_t ship_type_add;
    std::uint32_t marker;
};

// There is a single bank, so a save and its restore must not be nested: a second save before the
// restore would overwrite the caller's values.
void registers_save_bank_3() {
    reg_save3_d0 = reg_d0, reg_save3_d1 = reg_d1, reg_save3_d2 = reg_d2, reg_save3_d3 = reg_d3;
    reg_save3_d4 = reg_d4, reg_save3_d5 = reg_d5, reg_save3_d6 = reg_d6, reg_save3_d7 = reg_d7;
    reg_save3_a0 = reg_a0, reg_save3_a1 = reg_a1, reg_save3_a2 = reg_a2, reg_save3_a3 = reg_a3;
    reg_save3_a4 = reg_a4, reg_save3_a5 = reg_a5, reg_save3_a6 = reg_a6;
}

void registers_restore_bank_3() {
    reg_d0 = reg_save3_d0, reg_d1 = reg_save3_d1, reg_d2 = reg_save3_d2, reg_d3 = reg_save3_d3;
    reg_d4 = reg_save3_d4, reg_d5 = reg_save3_d5, reg_d6 = reg_save3_d6, reg_d7 = reg_save3_d7;
    reg_a0 = reg_save3_a0, reg_a1 = reg_save3_a1, reg_a2 = reg_save3_a2, reg_a3 = reg_save3_a3;
    reg_a4 = reg_save3_a4, reg_a5 = reg_save3_a5, reg_a6 = reg_save3_a6;
}

// Passes the result through the registers that rank_entry_fill reads, inside a save and restore
// that keep the caller's registers intact.
void rank_entry_insert_by(const InsertSide& side) {
    registers_save_bank_3();
    reg_d6 = side.marker;
    reg_d7 = *side.score;
    reg_d5 = *side.score_top;
    // The offset of 4 for player 2 keeps the two sides' ships apart in the shared table: ship type
    // 2 is stored as 2 for player 1 and as 6 for player 2.
    reg_d0 = static_cast<std::uint16_t>(*side.ship_type + side.ship_type_add);
    reg_d1 = *side.power_style;
    reg_d2 = *side.max_hits;
    reg_d3 = *side.continues;
    reg_a4 = reinterpret_cast<std::uint8_t*>(side.buffer);
    rank_entry_fill();
    // Taken at once and written back last, so that cond_flag still holds the result of the placing
    // when the caller tests it.
    const std::uint8_t placed = cond_flag;
    if (placed == 0) {
        // Valid only after a successful placing, which has just set the link; on failure the
        // buffer still holds whatever link it had before. Only the first word becomes the marker,
        // and the other two keep the letters that stood in that row.
        auto* name = static_cast<std::uint32_t*>(pc_arcade_address_decode(arcade_long_get(side.buffer->name)));
        name[0] = side.marker;
    }
    registers_restore_bank_3();
    cond_flag = placed;
}

}  // namespace

const std::uint8_t default_rank_texts[RANKING_TEXT_BYTES] = {'-', '-', '-', '-', '-', '-', '-', '-', '-', '-',
                                                             '-', '-', '-', '-', '-', '-', '-', '-', '-', '-'};
const std::uint8_t rank_text_blank[RANKING_TEXT_BYTES] = {'-', '-', '-', '-', '-', '-', '-', '-', '-', '-',
                                                          '-', '-', '-', '-', '-', '-', '-', '-', '-', '-',
                                                          '-', '-', '-'};

// The edition is asked on every call. The row is not checked and must be below RANKING_ROWS.
const RankingDefaultRow& ranking_default_first(std::size_t r) {
    return ivory_crown_active() ? ivory_crown_rank_rows[r] : default_rank_rows[r];
}

const RankingDefaultRow& ranking_default_second(std::size_t r) { return default_ember_crown_rank_rows[r]; }

void ranking_columns_copy(const RankingColumns& to, const RankingColumns& from) {
    copy_column(to.ship_types, from.ship_types);
    copy_column(to.power_styles, from.power_styles);
    copy_column(to.loops, from.loops);
    copy_column(to.stages, from.stages);
    copy_column(to.hits, from.hits);
    // RankingColumns holds the names as a pointer to rows, so the size must come from the array
    // type; sizeof on the member would give the size of a pointer.
    std::memcpy(to.names, from.names, sizeof(RankingNames));
    copy_column(to.scores, from.scores);
    copy_column(to.score_tops, from.score_tops);
    copy_column(to.continues, from.continues);
}

void rankings_set_defaults() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        const RankingDefaultRow& first = ranking_default_first(r);
        g_ranking_scores[r] = first.score;
        // The default scores fit in eight digits, so the digit above them is 0.
        g_ranking_score_tops[r] = 0;
        std::memcpy(g_ranking_names[r], first.name, sizeof first.name);
        g_ranking_hits[r] = first.hits;
        g_ranking_ship_types[r] = first.ship_type;
        g_ranking_power_styles[r] = first.power_style;
        g_ranking_loops[r] = 0;
        g_ranking_stages[r] = first.stage;
        g_ranking_continues[r] = first.continues;
    }
    g_high_score = ranking_default_first(0).score;
    // Must run before the game mode 2 block below, so that the stored copy holds the first set's
    // defaults in every mode.
    ranking_columns_copy(ranking_stored, ranking_live);
    // Gives the second set its stages and score tops, which the next loop does not write; the
    // other columns are replaced there.
    ranking_columns_copy(ranking_second, ranking_live);
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        const RankingDefaultRow& second = ranking_default_second(r);
        g_ember_crown_ranking_scores[r] = second.score;
        g_ember_crown_ranking_hits[r] = second.hits;
        g_ember_crown_ranking_loops[r] = 0;
        g_ember_crown_ranking_continues[r] = 0;
        std::memcpy(g_ember_crown_ranking_names[r], second.name, sizeof second.name);
        g_ember_crown_ranking_ship_types[r] = second.ship_type;
        g_ember_crown_ranking_power_styles[r] = second.power_style;
        std::memcpy(g_stored_ranking_texts[r], default_rank_texts, RANKING_TEXT_BYTES);
        std::memcpy(g_ember_crown_ranking_texts[r], default_rank_texts, RANKING_TEXT_BYTES);
    }
    // Stages and score tops are left out because the second set took them from the live set above,
    // so they already match.
    if (g_game_mode == game_mode_second_set) {
        copy_column(g_ranking_scores, g_ember_crown_ranking_scores);
        copy_column(g_ranking_hits, g_ember_crown_ranking_hits);
        copy_column(g_ranking_ship_types, g_ember_crown_ranking_ship_types);
        copy_column(g_ranking_power_styles, g_ember_crown_ranking_power_styles);
        std::memcpy(g_ranking_names, g_ember_crown_ranking_names, sizeof(RankingNames));
        std::memset(g_ranking_loops, 0, sizeof g_ranking_loops);
        std::memset(g_ranking_continues, 0, sizeof g_ranking_continues);
    }
}

void p1_rank_entry_insert() {
    rank_entry_insert_by({&p1_rank_entry_insert_buffer, &g_p1_score, &g_p1_score_billions, &g_p1_ship_type,
                          &g_p1_power_style, &g_p1_max_hits, &g_p1_score_digits, 0, NAME_MARKER_P1});
}

void p2_rank_entry_insert() {
    rank_entry_insert_by({&p2_rank_entry_insert_buffer, &g_p2_score, &g_p2_score_billions, &g_p2_ship_type,
                          &g_p2_power_style, &g_p2_max_hits, &g_p2_score_digits, 4, NAME_MARKER_P2});
}

// Runs on into rank_entry_place, which leaves the result in cond_flag. Only the low words of the
// registers are stored.
void rank_entry_fill() {
    auto* buffer = reinterpret_cast<RankInsertBuffer*>(reg_a4);
#if EMBER_EDITION
    // The edition's second round counts as the second loop, whatever g_loop holds.
    buffer->loop = ember_D_00290DC0;
#else
    buffer->loop = g_loop;
#endif
    buffer->stage = g_stage;
    // Has to follow the plain loop and stage above, as it replaces both.
    if (g_game_completed != 0) {
        buffer->loop = completed_loop;
        buffer->stage = completed_stage;
    }
    buffer->ship_type = reg_w(reg_d0);
    buffer->power_style = reg_w(reg_d1);
    buffer->hits = reg_w(reg_d2);
    buffer->continues = reg_w(reg_d3);
    rank_entry_place();
}

void rank_entry_place() {
    // A replay being played back leaves the tables and g_ranking_entry_index untouched, though the
    // buffer is already filled by then.
    if (g_replay_mode == replay_playback) {
        std::printf("replay nameentry skip");
        cond_flag = 1;
        return;
    }
    // rank_tables_shift returns its results in these three registers, so the caller's values are
    // set aside, the row is read, and then they are put back.
    const std::uint32_t d0 = reg_d0, d1 = reg_d1, d2 = reg_d2;
    rank_tables_shift();
    const std::size_t place = reg_d2;
    reg_d0 = d0, reg_d1 = d1, reg_d2 = d2;
    if (place >= RANKING_ROWS) {
        cond_flag = 1;
        return;
    }
    // Reached only when a row was won; a rejected score leaves the previous index standing.
    g_ranking_entry_index = static_cast<std::uint8_t>(place);
    if (g_game_mode == game_mode_second_set) {
        std::printf("---ember--rank[%d]\n", static_cast<int>(place));
    } else {
        std::printf("-----rank[%d]\n", static_cast<int>(place));
    }
    RankingTexts& texts = g_game_mode == game_mode_second_set ? g_stored_ranking_texts : g_ember_crown_ranking_texts;
    // The text rows move in step with the columns below, so each text stays beside its entry.
    for (std::size_t r = RANKING_ROWS - 1; r > place; --r) std::memcpy(texts[r], texts[r - 1], RANKING_TEXT_BYTES);
    std::memcpy(texts[place], rank_text_blank, RANKING_TEXT_BYTES);

    auto* buffer = reinterpret_cast<RankInsertBuffer*>(reg_a4);
    shift_down(g_ranking_scores, place);
    shift_down(g_ranking_score_tops, place);
    shift_down_names(g_ranking_names, place);
    shift_down(g_ranking_hits, place);
    shift_down(g_ranking_ship_types, place);
    shift_down(g_ranking_power_styles, place);
    shift_down(g_ranking_loops, place);
    shift_down(g_ranking_stages, place);
    shift_down(g_ranking_continues, place);
    // The score and its top digit come straight from the registers, because the insert buffer has
    // no fields for them.
    g_ranking_scores[place] = reg_d7;
    g_ranking_score_tops[place] = reg_w(reg_d5);
    // The link names the row, not the entry: it does not follow the entry if a later insert moves
    // it down.
    arcade_long_set(buffer->name, pc_arcade_address_encode(g_ranking_names[place]));
    g_ranking_loops[place] = buffer->loop;
    g_ranking_stages[place] = buffer->stage;
    g_ranking_ship_types[place] = buffer->ship_type;
    g_ranking_power_styles[place] = buffer->power_style;
    g_ranking_hits[place] = buffer->hits;
    g_ranking_continues[place] = buffer->continues;
    cond_flag = 0;
}

// Despite its name this moves nothing; it only finds the row, and rank_entry_place does the
// shifting.
void rank_tables_shift() {
    const std::uint64_t key = score_key(reg_w(reg_d5), reg_d7);
    std::uint32_t place = RANKING_ROWS;
    // Climbs from the worst row while the score beats the row, and stops at the first that is
    // equal or better. Against the ordinary defaults 0x00700000 beats row 4 (694352) but not row 3
    // (704468), so it takes row 4.
    for (std::size_t r = RANKING_ROWS; r-- > 0;) {
        if (key <= score_key(g_ranking_score_tops[r], g_ranking_scores[r])) break;
        place = static_cast<std::uint32_t>(r);
    }
    reg_d2 = place;
    // For row 2 the results are 2, 2 and 16. When no row is won the row is 5, and this value wraps
    // to 0xFFFFFFFF, so callers must test reg_d2 first.
    reg_d1 = static_cast<std::uint32_t>(RANKING_ROWS - 1) - place;
    reg_d0 = place * 8;
}

// The link is later used as an address to write name words through, so apart from 0 only the exact
// start of a live name row is accepted.
bool rank_insert_buffer_restore_valid(std::uint32_t packed_name) {
    if (packed_name == 0) return true;
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        if (packed_name == pc_arcade_address_encode(g_ranking_names[r])) return true;
    }
    return false;
}
