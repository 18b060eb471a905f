#include "game/runtime/cd_io.hpp"

DiscFileEntry g_data_files[DATA_FILE_COUNT];
std::uint8_t g_cd_async_state;
std::uint8_t g_cd_async_busy;

void cd_read_async(void* /*buffer*/, std::uint32_t /*size*/, std::uint32_t /*sector*/) {
    g_cd_async_busy = 0;
    g_cd_async_state = 0;
}

void disc_files_locate() {}
