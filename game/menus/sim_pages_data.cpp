// Texts and value tables of the simulation pages.
#include "game/menus/sim_pages.hpp"

#include "game/menus/simulation.hpp"

// Holds the labels, help texts and value names of the simulation pages, and the tables that tie
// menu rows to simulation options. Labels are stored in row order, with the heading at row 0 and
// EXIT last, and the setting, player, rules and parameter pages have one help text for each row.
// The option and count tables leave out the heading, so their entry i belongs to row i + 1. Adding
// or moving a row therefore means changing its label, help, option and count together. The
// Japanese help texts are Shift-JIS bytes with the readable text beside them, and each ends in the
// bytes 81 8F.
const char* const g_menu_stage_select_items[MENU_STAGE_SELECT_ROWS] = {
    "STAGE SELECT", "1-1 START", "1-2 START", "1-3 START", "1-4 START", "1-5 START",
    "2-1 START",    "2-2 START", "2-3 START", "2-4 START", "2-5 START", "EXIT"};
// Drawn in place of a stage label while the stage is locked, so the row keeps its position and
// only its name is hidden.
const char* const g_menu_dashes_text = "---";
// Row 4, SETTING LOAD, is the row that menu_settings_load_result hands back when the file list
// closes; if it moves here, the number there has to move too.
const char* const g_menu_sim_setting_items[MENU_SIM_SETTING_ROWS] = {
    "SETTING", "PLAYER     SETTING", "SIMULATION SETTING", "PARAMETER  SETTING", "SETTING LOAD", "EXIT"};
// Rows 1 to 5 carry a value and are padded with spaces to 11 characters, which keeps the labels
// equally wide. DEFAULT and EXIT carry none and are not padded.
const char* const g_menu_sim_player_items[MENU_SIM_PLAYER_ROWS] = {
    "PLAYER SETTING", "DIFFICULTY ", "PLAYERTYPE ", "DOLL TYPE  ", "SHIP STOCK ", "EXTEND     ", "DEFAULT", "EXIT"};
// The nine value labels, rows 1 to 9, are 14 characters wide with their padding. They follow the
// order of g_menu_sim_rules_value_tables, so DEATH at row 2 goes with entry 1, sim::miss_rule.
const char* const g_menu_sim_rules_items[MENU_SIM_RULES_ROWS] = {
    "SIMULATION SETTING", "START POINT   ", "DEATH         ", "RANK          ", "MAX   BOM     ",
    "STOCK BOM     ",     "HYPER         ", "HYPER TIME    ", "HYPER STOCK   ", "HYPER GAGE    ",
    "DEFAULT",            "EXIT"};
// Six value labels, padded to 15 characters, in the order of g_menu_sim_param_value_tables: HYPER
// CNT at row 3 goes with entry 2, sim::hyper_count.
const char* const g_menu_sim_param_items[MENU_SIM_PARAM_ROWS] = {
    "PARAMETER SETTING", "MAXI LEVEL     ", "MAXI BOM_CNT   ", "HYPER CNT      ", "LASER LEVEL    ",
    "SHOT  LEVEL    ",   "POWERUP ITEM   ", "DEFAULT",         "EXIT"};

// Picked by the kind of row, not by its number: sim_page_help_text takes entry 1 when the cursor
// is on the last row and entry 0 otherwise. Entry 0 says that choosing a stage starts the game,
// entry 1 that the row leads back to the previous menu.
const char* const g_menu_stage_select_start_help[2] = {
    "\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xF0\x91\x49\x91\xF0\x82\xB5\x82\xC4\x81\x5E\x83\x51\x81\x5B\x83\x80\x82\xF0\x8A\x4A\x8E\x6E\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // ステージを選択して／ゲームを開始します。￥
    "\x91\x4F\x82\xCC\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xC9\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 前のメニューに戻ります。￥
};
// A single text, not one for each row: it asks for the file to load the settings from and names
// circle as decide and cross as back.
const char* const g_menu_load_file_help[1] = {
    "\x90\xDD\x92\xE8\x82\xF0\x83\x8D\x81\x5B\x83\x68\x82\xB7\x82\xE9\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x81\x5E\x91\x49\x91\xF0\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42\x81\x5E      \x81\x9B\x8C\x88\x92\xE8  \x81\x7E\x96\xDF\x82\xE9\x81\x8F",  // 設定をロードするファイルを／選択して下さい。／      ○決定  ×戻る￥
};
// Entry 0 is the closing mark alone, as the heading needs no help. It has to stay, because the
// text is looked up by row number and the later ones would all shift by one.
const char* const g_menu_sim_setting_help[6] = {
    "\x81\x8F",  // ￥
    "\x8B\x40\x91\xCC\x8A\xD6\x8C\x57\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x81\x5E\x95\xCF\x8D\x58\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 機体関係の設定を／変更します。￥
    "\x83\x56\x83\x7E\x83\x85\x83\x8C\x81\x5B\x83\x56\x83\x87\x83\x93\x90\xDD\x92\xE8\x82\xF0\x81\x5E\x95\xCF\x8D\x58\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // シミュレーション設定を／変更します。￥
    "\x83\x56\x83\x7E\x83\x85\x83\x8C\x81\x5B\x83\x56\x83\x87\x83\x93\x90\xDD\x92\xE8\x82\xC9\x81\x5E\x8A\xD6\x8C\x57\x82\xB7\x82\xE9\x83\x70\x83\x89\x83\x81\x81\x5B\x83\x5E\x81\x5B\x82\xF0\x81\x5E\x95\xCF\x8D\x58\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // シミュレーション設定に／関係するパラメーターを／変更します。￥
    "\x83\x8A\x83\x76\x83\x8C\x83\x43\x83\x66\x81\x5B\x83\x5E\x82\xA9\x82\xE7\x81\x5E\x8A\x65\x8E\xED\x90\xDD\x92\xE8\x82\xF0\x83\x8D\x81\x5B\x83\x68\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // リプレイデータから／各種設定をロードします。￥
    "\x91\x4F\x82\xCC\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xC9\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 前のメニューに戻ります。￥
};
// Rows 1 to 5 explain difficulty, ship type, strengthening type, ships left and extend; row 6 is
// the return to the defaults and row 7 the exit.
const char* const g_menu_sim_player_help[8] = {
    "\x81\x8F",  // ￥
    "\x93\xEF\x88\xD5\x93\x78\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 難易度を設定します。￥
    "\x8B\x40\x91\xCC\x83\x5E\x83\x43\x83\x76\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 機体タイプを設定します。￥
    "\x8B\xAD\x89\xBB\x83\x5E\x83\x43\x83\x76\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 強化タイプを設定します。￥
    "\x8E\x63\x8B\x40\x90\x94\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 残機数を設定します。￥
    "\x83\x47\x83\x4E\x83\x58\x83\x65\x83\x93\x83\x68\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // エクステンドを設定します。￥
    "\x83\x66\x83\x74\x83\x48\x83\x8B\x83\x67\x90\xDD\x92\xE8\x82\xC9\x96\xDF\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // デフォルト設定に戻します。￥
    "\x91\x4F\x82\xCC\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xC9\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 前のメニューに戻ります。￥
};
// Some texts mix ASCII with byte escapes. A hex escape swallows every hex digit that follows it,
// so plain text right after one must not begin with 0-9 or A-F; ON, OFF and HYPER begin with
// letters that end the escape. By these texts, DEATH ON revives with the configured state and OFF
// revives without the power-up, while HYPER STOCK means hypers used when HYPER is on and hypers
// gained when it is off.
const char* const g_menu_sim_rules_help[12] = {
    "\x81\x8F",  // ￥
    "\x83\x51\x81\x5B\x83\x80\x8A\x4A\x8E\x6E\x88\xCA\x92\x75\x82\xF0\x81\x5E\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // ゲーム開始位置を／設定します。￥
    "\x83\x7E\x83\x58\x8E\x9E\x82\xCC\x95\x9C\x8A\x88\x8F\xF3\x8B\xB5\x82\xCC\x90\xDD\x92\xE8\x81\x42\x81\x5EON  \x90\xDD\x92\xE8\x82\xCC\x8F\xF3\x8B\xB5\x82\xC5\x95\x9C\x8A\x88\x81\x5EOFF POWER-UP\x82\xF0\x8E\xB8\x82\xC1\x82\xC4\x95\x9C\x8A\x88\x81\x8F",  // ミス時の復活状況の設定。／ON  設定の状況で復活／OFF POWER-UPを失って復活￥
    "\x8F\x89\x8A\xFA\x83\x89\x83\x93\x83\x4E\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x5E\x81\x9B\x83\x7B\x83\x5E\x83\x93\x89\x9F\x89\xBA\x8C\xE3\x81\x41\x81\x5E\x8D\xB6\x89\x45\x82\xC5\x95\xCF\x8D\x58\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 初期ランクを設定します。／○ボタン押下後、／左右で変更します。￥
    "\x8E\x9D\x82\xC4\x82\xE9\x83\x7B\x83\x80\x82\xCC\x8F\xE3\x8C\xC0\x90\x94\x82\xF0\x81\x5E\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 持てるボムの上限数を／設定します。￥
    "\x8E\xE6\x93\xBE\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x83\x7B\x83\x80\x90\x94\x82\xF0\x81\x5E\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 取得しているボム数を／設定します。￥
    "\x83\x58\x83\x5E\x81\x5B\x83\x67\x8E\x9E\x82\xCC\x83\x6E\x83\x43\x83\x70\x81\x5B\x8F\xF3\x91\xD4\x82\xCC\x81\x5EON/OFF\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // スタート時のハイパー状態の／ON/OFFを設定します。￥
    "HYPER ON\x8E\x9E\x82\xCC\x83\x6E\x83\x43\x83\x70\x81\x5B\x81\x5E\x8C\x70\x91\xB1\x8E\x9E\x8A\xD4\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // HYPER ON時のハイパー／継続時間を設定します。￥
    "\x83\x6E\x83\x43\x83\x70\x81\x5B\x90\x94\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x5EHYPER ON: \x83\x6E\x83\x43\x83\x70\x81\x5B\x8E\x67\x97\x70\x90\x94\x81\x5EHYPER OFF:\x83\x6E\x83\x43\x83\x70\x81\x5B\x8E\xE6\x93\xBE\x90\x94\x81\x8F",  // ハイパー数を設定します。／HYPER ON: ハイパー使用数／HYPER OFF:ハイパー取得数￥
    "\x83\x6E\x83\x43\x83\x70\x81\x5B\x83\x51\x81\x5B\x83\x57\x82\xCC\x90\x94\x97\xCA\x82\xF0\x81\x5E\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // ハイパーゲージの数量を／設定します。￥
    "\x83\x66\x83\x74\x83\x48\x83\x8B\x83\x67\x90\xDD\x92\xE8\x82\xC9\x96\xDF\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // デフォルト設定に戻します。￥
    "\x91\x4F\x82\xCC\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xC9\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 前のメニューに戻ります。￥
};
// Row 3 sets the running total of hypers used, and row 6 the initial number of power-up items that
// appear after a miss.
const char* const g_menu_sim_param_help[9] = {
    "\x81\x8F",  // ￥
    "MAXIMUM\x82\xCC\x83\x8C\x83\x78\x83\x8B\x82\xF0\x81\x5E\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // MAXIMUMのレベルを／設定します。￥
    "MAXIMUM\x82\xCC\x94\x7B\x97\xA6\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // MAXIMUMの倍率を設定します。￥
    "\x83\x6E\x83\x43\x83\x70\x81\x5B\x97\xDD\x90\xCF\x8E\x67\x97\x70\x89\xF1\x90\x94\x82\xF0\x81\x5E\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // ハイパー累積使用回数を／設定します。￥
    "\x83\x8C\x81\x5B\x83\x55\x81\x5B\x83\x8C\x83\x78\x83\x8B\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x8F",  // レーザーレベルを設定します￥
    "\x83\x56\x83\x87\x83\x62\x83\x67\x83\x8C\x83\x78\x83\x8B\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x8F",  // ショットレベルを設定します￥
    "\x83\x7E\x83\x58\x8E\x9E\x82\xC9\x8F\x6F\x8C\xBB\x82\xB7\x82\xE9\x81\x5E\x83\x70\x83\x8F\x81\x5B\x83\x41\x83\x62\x83\x76\x83\x41\x83\x43\x83\x65\x83\x80\x90\x94\x82\xCC\x81\x5E\x8F\x89\x8A\xFA\x92\x6C\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // ミス時に出現する／パワーアップアイテム数の／初期値を設定します。￥
    "\x83\x66\x83\x74\x83\x48\x83\x8B\x83\x67\x90\xDD\x92\xE8\x82\xC9\x96\xDF\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // デフォルト設定に戻します。￥
    "\x91\x4F\x82\xCC\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xC9\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x81\x42\x81\x8F",  // 前のメニューに戻ります。￥
};

// The same order as the operator's difficulty setting, so 1 is NORMAL in both.
const char* const g_menu_sim_difficulty_names[4] = {"EASY", "NORMAL", "HARD", "VERY HARD"};
const char* const g_menu_ship_type_names[2] = {"TYPE-A", "TYPE-B"};
// Three names for the three values that sim::doll is allowed in g_menu_sim_player_value_counts; a
// further name needs a higher count there.
const char* const g_menu_doll_names[3] = {"MERVAN", "TOSKREL", "RUQ"};
// Entry n reads n up to 19, and entry 20 reads FREE. The 21 entries match the value count of
// sim::ship_stock, which is wider than the operator's ship stock setting of 0-4.
const char* const g_menu_numbers_0_to_20[21] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                                "11", "12", "13", "14", "15", "16", "17", "18", "19", "FREE"};
// Three pairs of first and second extend scores and one single entry make up the four extend
// choices: value 0 has entries 0 and 1, value 2 has entries 4 and 5, and value 3 has only entry 6.
// The spacing keeps each score text at 15 characters, which is why the nine-digit score has no
// space after 2ND.
const char* const g_menu_sim_extend_names[7] = {"1ST 10000000PTS", "2ND 30000000PTS", "1ST 50000000PTS",
                                                "2ND100000000PTS", "1ST  5000000PTS", "2ND 20000000PTS",
                                                "NO EXTEND"};
const char* const g_menu_start_point_names[2] = {"STAGE FIRST", "BOSS"};
const char* const g_menu_sim_death_off_on[2] = {"OFF", "ON"};
// Shifted by one against the index: entry 0 reads 1 and entry 5 reads 6. Entry 6 reads DEFAULT,
// which brings the length to 7, the value count of sim::max_bomb.
const char* const g_menu_numbers_1_to_7[7] = {"1", "2", "3", "4", "5", "6", "DEFAULT"};
// Here index and number agree up to 6, then entry 7 reads MAXIMUM and entry 8 DEFAULT. The length
// of 9 equals the value count of sim::stock_bomb.
const char* const g_menu_sim_level_names_a[9] = {"0", "1", "2", "3", "4", "5", "6", "MAXIMUM", "DEFAULT"};
const char* const g_menu_sim_off_on[2] = {"OFF", "ON"};
// Six entries, as many as sim::hyper_stock has values.
const char* const g_menu_sim_level_names_b[6] = {"0", "1", "2", "3", "4", "5"};
// One line of names for each parameter option, in the order of g_menu_sim_param_value_tables. The
// lines fill 3, 10, 16, 5, 5 and 9 of the 16 columns and the rest are null pointers, so an index
// has to stay below the matching entry of g_menu_sim_param_value_counts. The first two lines begin
// at 1, so index 0 reads 1 there; in the other four the index is the number shown.
const char* const g_menu_sim_param_values[6][16] = {
    {"1", "2", "3"},
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"},
    {"0", "1", "2", "3", "4"},
    {"0", "1", "2", "3", "4"},
    {"0", "1", "2", "3", "4", "5", "6", "7", "8"}};
const char* const g_menu_percent_text = "%";
const char* const g_menu_default_text = "DEFAULT ";
const char* const g_menu_blank_text_a = "            ";
// Entry n is the number n, right-aligned to three characters plus the terminator, so each entry
// takes exactly 4 bytes and the digits line up. The strings lie in the array itself rather than
// behind pointers: entry 57 starts at byte 228. The 501 entries cover the largest value count in
// these tables, that of sim::hyper_gauge.
const char g_menu_numbers_0_to_500[501][4] = {
    "  0", "  1", "  2", "  3", "  4", "  5", "  6", "  7", "  8", "  9",
    " 10", " 11", " 12", " 13", " 14", " 15", " 16", " 17", " 18", " 19",
    " 20", " 21", " 22", " 23", " 24", " 25", " 26", " 27", " 28", " 29",
    " 30", " 31", " 32", " 33", " 34", " 35", " 36", " 37", " 38", " 39",
    " 40", " 41", " 42", " 43", " 44", " 45", " 46", " 47", " 48", " 49",
    " 50", " 51", " 52", " 53", " 54", " 55", " 56", " 57", " 58", " 59",
    " 60", " 61", " 62", " 63", " 64", " 65", " 66", " 67", " 68", " 69",
    " 70", " 71", " 72", " 73", " 74", " 75", " 76", " 77", " 78", " 79",
    " 80", " 81", " 82", " 83", " 84", " 85", " 86", " 87", " 88", " 89",
    " 90", " 91", " 92", " 93", " 94", " 95", " 96", " 97", " 98", " 99",
    "100", "101", "102", "103", "104", "105", "106", "107", "108", "109",
    "110", "111", "112", "113", "114", "115", "116", "117", "118", "119",
    "120", "121", "122", "123", "124", "125", "126", "127", "128", "129",
    "130", "131", "132", "133", "134", "135", "136", "137", "138", "139",
    "140", "141", "142", "143", "144", "145", "146", "147", "148", "149",
    "150", "151", "152", "153", "154", "155", "156", "157", "158", "159",
    "160", "161", "162", "163", "164", "165", "166", "167", "168", "169",
    "170", "171", "172", "173", "174", "175", "176", "177", "178", "179",
    "180", "181", "182", "183", "184", "185", "186", "187", "188", "189",
    "190", "191", "192", "193", "194", "195", "196", "197", "198", "199",
    "200", "201", "202", "203", "204", "205", "206", "207", "208", "209",
    "210", "211", "212", "213", "214", "215", "216", "217", "218", "219",
    "220", "221", "222", "223", "224", "225", "226", "227", "228", "229",
    "230", "231", "232", "233", "234", "235", "236", "237", "238", "239",
    "240", "241", "242", "243", "244", "245", "246", "247", "248", "249",
    "250", "251", "252", "253", "254", "255", "256", "257", "258", "259",
    "260", "261", "262", "263", "264", "265", "266", "267", "268", "269",
    "270", "271", "272", "273", "274", "275", "276", "277", "278", "279",
    "280", "281", "282", "283", "284", "285", "286", "287", "288", "289",
    "290", "291", "292", "293", "294", "295", "296", "297", "298", "299",
    "300", "301", "302", "303", "304", "305", "306", "307", "308", "309",
    "310", "311", "312", "313", "314", "315", "316", "317", "318", "319",
    "320", "321", "322", "323", "324", "325", "326", "327", "328", "329",
    "330", "331", "332", "333", "334", "335", "336", "337", "338", "339",
    "340", "341", "342", "343", "344", "345", "346", "347", "348", "349",
    "350", "351", "352", "353", "354", "355", "356", "357", "358", "359",
    "360", "361", "362", "363", "364", "365", "366", "367", "368", "369",
    "370", "371", "372", "373", "374", "375", "376", "377", "378", "379",
    "380", "381", "382", "383", "384", "385", "386", "387", "388", "389",
    "390", "391", "392", "393", "394", "395", "396", "397", "398", "399",
    "400", "401", "402", "403", "404", "405", "406", "407", "408", "409",
    "410", "411", "412", "413", "414", "415", "416", "417", "418", "419",
    "420", "421", "422", "423", "424", "425", "426", "427", "428", "429",
    "430", "431", "432", "433", "434", "435", "436", "437", "438", "439",
    "440", "441", "442", "443", "444", "445", "446", "447", "448", "449",
    "450", "451", "452", "453", "454", "455", "456", "457", "458", "459",
    "460", "461", "462", "463", "464", "465", "466", "467", "468", "469",
    "470", "471", "472", "473", "474", "475", "476", "477", "478", "479",
    "480", "481", "482", "483", "484", "485", "486", "487", "488", "489",
    "490", "491", "492", "493", "494", "495", "496", "497", "498", "499",
    "500"};

// Option identifiers for rows 1 to 5 of the player page, in the order of its labels: row 4, SHIP
// STOCK, takes entry 3.
const std::size_t g_menu_sim_player_value_tables[5] = {sim::difficulty, sim::ship_type, sim::doll, sim::ship_stock,
                                                       sim::extend};
// Number of values for each option above, so the highest value is one less: difficulty runs 0-3
// and ship stock 0-20.
const std::uint16_t g_menu_sim_player_value_counts[5] = {4, 2, 3, 21, 4};
// Rows 1 to 9 of the rules page. The labels differ from the option names in places: DEATH is
// sim::miss_rule and HYPER is sim::hyper_rule.
const std::size_t g_menu_sim_rules_value_tables[9] = {sim::start_point, sim::miss_rule,  sim::rank,
                                                      sim::max_bomb,    sim::stock_bomb, sim::hyper_rule,
                                                      sim::hyper_time,  sim::hyper_stock, sim::hyper_gauge};
// Parallel to the table above: rank runs 0-255, hyper time 0-100 and the hyper gauge 0-500. The
// last two need more than the name lists of a few entries, and 501 does not fit a byte, so the
// counts are 16 bits wide.
const std::uint16_t g_menu_sim_rules_value_counts[9] = {2, 2, 256, 7, 9, 2, 101, 6, 501};
// Rows 1 to 6 of the parameter page; the same position also selects the line of
// g_menu_sim_param_values.
const std::size_t g_menu_sim_param_value_tables[6] = {sim::maxi_level,  sim::maxi_bomb_count, sim::hyper_count,
                                                      sim::laser_level, sim::shot_level,      sim::power_up_item};
// Each count equals the number of names filled in on the same line of g_menu_sim_param_values.
// Raising one without adding names would let the selection reach a null pointer, and 16 is the
// most a line can hold.
const std::uint16_t g_menu_sim_param_value_counts[6] = {3, 10, 16, 5, 5, 9};
