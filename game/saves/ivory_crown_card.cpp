// The Ivory Crown edition's card names: every directory gets the suffix "QZ"; the data files
// inside keep their names.
#include "game/saves/card_local.hpp"

#include <cstdio>

void ivory_crown_card_init() {
    for (int file = 0; file < MC_FILES; ++file) {
        // The directory is "/" + the data file's name, which never changes: a second call
        // builds the same names.
        const char* name = g_mc_data_file_names[file];
        std::snprintf(g_mc_ivory_dir_names[file], MC_IVORY_DIR_BYTES, "/%sQZ", name);
        std::snprintf(g_mc_ivory_dir_patterns[file], MC_IVORY_PATTERN_BYTES, "%s/*", g_mc_ivory_dir_names[file]);
        std::snprintf(g_mc_ivory_file_paths[file], MC_IVORY_PATH_BYTES, "%s/%s", g_mc_ivory_dir_names[file], name);
        g_mc_dir_names[file] = g_mc_ivory_dir_names[file];
        g_mc_dir_patterns[file] = g_mc_ivory_dir_patterns[file];
        g_mc_file_paths[file] = g_mc_ivory_file_paths[file];
    }
}
