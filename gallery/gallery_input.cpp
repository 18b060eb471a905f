// The gallery's own pad reading, disc reads and interface sounds. Disc reads here never retry:
// a failed read ends the run.
#include "gallery/gallery_local.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL3/SDL.h>

#include "platform/disc/cdvd.hpp"
#include "platform/sound/sfx.hpp"

namespace gallery {

// Entries 0 and 1 are the two ports; entry 2 is the merged pad, rebuilt by each pad_poll_hardware
// call.
GalleryPad g_pads[3];
Vibration g_vibration[2];
std::uint8_t g_pad_act_direct[6];

DiscFileEntry g_cd_file;
std::uint8_t g_cd_async_state;
std::uint8_t g_cd_async_busy;
std::uint8_t g_cd_retry_timer;
std::uint32_t g_cd_last_read_size;
std::uint32_t g_cd_total_bytes_read;
std::int32_t g_cd_io_error;

std::int32_t g_se_volume;
std::int32_t g_se_priority;
std::int32_t g_se_last_result;
std::uint8_t g_system_mute;

namespace {

// Assigns actuators 0 and 1 to the first two bytes of g_pad_act_direct; 0xFF marks the bytes
// without an actuator.
constexpr std::uint8_t g_pad_act_align[6] = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
// The pad library needs a 64-byte aligned buffer of 256 bytes for each open port, and keeps
// writing to it, so the storage is static.
alignas(64) std::uint8_t pad_dma_buffers[2][256];

constexpr std::int32_t dead_zone = 63;

int abs_value(int v) { return v < 0 ? -v : v; }

// The stick value of larger magnitude; `first` wins a tie.
std::int8_t larger_push(int first, int second) {
    return static_cast<std::int8_t>(abs_value(second) > abs_value(first) ? second : first);
}

// Advances one port's connection sequence by about one step per call, so setup never blocks a
// frame. Requests are made in one step and their outcome is polled in the next; step 128 is the
// reading state.
void poll_port(int port) {
    GalleryPad& p = g_pads[port];
    p.raw = 0;
    p.analog_x = 0;
    p.analog_y = 0;
    const int state = scePadGetState(port, 0);
    if (state == 0) {
        p.connection_step = 0;
        return;
    }
    const bool ready = state == 6 || state == 2;
    switch (p.connection_step) {
    case 0:
        if (!ready) break;
        if (scePadInfoMode(port, 0, 1, 0) != 0) {
            int id = scePadInfoMode(port, 0, 2, 0);
            if (id <= 0) id = scePadInfoMode(port, 0, 1, 0);
            // Id 4 leads to the attempt to switch modes, id 7 to the actuator and pressure setup,
            // and other ids straight to reading.
            p.connection_step = id == 4 ? 40 : id == 7 ? 70 : 128;
        }
        break;
    case 40:
        if (scePadInfoMode(port, 0, 4, -1) == 0) {
            p.connection_step = 128;
            p.kind = 1;
            break;
        }
        p.connection_step = 41;
        [[fallthrough]];
    case 41:
        if (scePadSetMainMode(port, 0, 1, 3) == 1) p.connection_step = 42;
        break;
    case 42: {
        const int req = scePadGetReqState(port, 0);
        if (req == 1) p.connection_step = 41;
        else if (req == 0) p.connection_step = 0;
        break;
    }
    case 70:
        if (scePadInfoAct(port, 0, -1, 0) != 0) {
            if (scePadSetActAlign(port, 0, g_pad_act_align) != 0) p.connection_step = 71;
        } else {
            p.connection_step = 128;
            p.kind = 2;
        }
        break;
    case 71: {
        const int req = scePadGetReqState(port, 0);
        if (req == 1) p.connection_step = 70;
        else if (req == 0) p.connection_step = 72;
        break;
    }
    case 72:
        if (scePadInfoPressMode(port, 0) == 0) {
            p.connection_step = 128;
            p.kind = 4;
            break;
        }
        p.connection_step = 76;
        [[fallthrough]];
    case 76:
        // A refused request goes back to 72, which asks again whether pressure mode is supported.
        p.connection_step = scePadEnterPressMode(port, 0) == 1 ? 77 : 72;
        break;
    case 77: {
        const int req = scePadGetReqState(port, 0);
        if (req == 1) {
            p.connection_step = 76;
        } else if (req == 0) {
            p.connection_step = 128;
            p.kind = 8;
        }
        break;
    }
    case 128: {
        if (!ready) break;
        // Saved before the new read, because the press edge is the set of buttons down now that
        // were not down in the last read.
        p.previous_held = p.held;
        if (scePadRead(port, 0, &p.data) <= 0) break;
        if (p.kind == 2 || p.kind == 4 || p.kind == 8) {
            // Stick bytes are centred on 128, so the offsets run from -128 to 127 and fit a signed
            // byte. The stick pushed further wins on each axis separately.
            p.analog_x = larger_push(p.data.left_x - 128, p.data.right_x - 128);
            p.analog_y = larger_push(p.data.left_y - 128, p.data.right_y - 128);
        }
        // The pad reports a pressed button as a 0 bit, hence the inversion; the cast drops the
        // upper bits that the inversion sets.
        const std::uint32_t buttons =
            static_cast<std::uint16_t>(~((p.data.buttons_high << 8) | p.data.buttons_low));
        p.raw = buttons;
        p.held = buttons;
        p.pressed = buttons & ~p.previous_held;
        // A changed id means another pad or mode, so the setup runs again. A previous id of 0
        // marks the first read and does not count as a change.
        if (p.data.id != p.previous_pad_id && p.previous_pad_id != 0) p.connection_step = 0;
        p.previous_pad_id = p.data.id;
        p.pad_id = p.data.id;
        break;
    }
    default:
        break;
    }
}

void play(std::int32_t volume, std::uint32_t effect) {
    g_se_volume = volume;
    g_se_priority = 6;
    if (g_system_mute) return;
    // The effect is played 30 below the recorded volume: 148 becomes 118. The difference is cast
    // to unsigned, so volumes must be at least 30.
    g_se_last_result = pc_sfx_play(effect, static_cast<std::uint32_t>(g_se_volume - 30)) ? 0 : -1;
}

std::uint32_t capacity_of(const void* buffer) {
    if (buffer == g_vram_load_buf) return static_cast<std::uint32_t>(font_buffer_bytes);
    if (buffer == tex_bitmap_work_buf()) return static_cast<std::uint32_t>(tex_bitmap_work_bytes);
    // Any other pointer is taken to be the start of one of the work area's large buffers. A
    // smaller destination needs its own case here.
    return static_cast<std::uint32_t>(area_bytes);
}

CdReadMode read_mode() { return CdReadMode{0, 1, 0, 0}; }

}  // namespace

void pad_init_system() {
    std::memset(g_pads, 0, sizeof g_pads);
    std::memset(g_vibration, 0, sizeof g_vibration);
    scePadInit(0);
    scePadPortOpen(0, 0, pad_dma_buffers[0]);
    scePadPortOpen(1, 0, pad_dma_buffers[1]);
}

void pad_poll_hardware() {
    poll_port(0);
    poll_port(1);
    GalleryPad& m = g_pads[pad_merged];
    m.held = g_pads[0].held | g_pads[1].held;
    // The edges are merged, not recomputed from the merged held word, so a press on one pad counts
    // even while the other pad holds the same button.
    m.pressed = g_pads[0].pressed | g_pads[1].pressed;
    m.raw = g_pads[0].raw | g_pads[1].raw;
    // Port 1 wins a tie.
    m.analog_x = larger_push(g_pads[1].analog_x, g_pads[0].analog_x);
    m.analog_y = larger_push(g_pads[1].analog_y, g_pads[0].analog_y);
}

void pad_update() {
    pad_poll_hardware();
    for (GalleryPad& p : g_pads) {
        // Offsets from -63 to 63 become 0; 64 is the first value that passes.
        if (abs_value(p.analog_x) <= dead_zone) p.analog_x = 0;
        if (abs_value(p.analog_y) <= dead_zone) p.analog_y = 0;
    }
}

void pad_update_vibration() {
    if (g_system_mute) return;
    for (int port = 0; port < 2; ++port) {
        Vibration& v = g_vibration[port];
        switch (v.state) {
        case 1:
            g_pad_act_direct[0] = 0;
            g_pad_act_direct[1] = v.power;
            scePadSetActDirect(port, 0, g_pad_act_direct);
            v.state = 2;
            break;
        case 2:
            // A timer of 3 stays in this state for three calls; the motor is switched off on the
            // call after that.
            if (v.timer-- == 1) v.state = 3;
            break;
        case 3:
            g_pad_act_direct[0] = 0;
            g_pad_act_direct[1] = 0;
            scePadSetActDirect(port, 0, g_pad_act_direct);
            v.state = 0;
            break;
        default:
            break;
        }
    }
}

void cd_read_sync(void* buffer, std::int32_t size, std::uint32_t sector) {
    g_cd_file = DiscFileEntry{static_cast<std::uint32_t>(size), sector};
    g_cd_last_read_size = static_cast<std::uint32_t>(size);
    if (size <= 0 || static_cast<std::uint32_t>(size) > capacity_of(buffer)) {
        SDL_SetError("Gallery: a disc read of %d bytes does not fit its buffer", size);
        g_cd_io_error = 1;
        return;
    }
    const CdReadMode mode = read_mode();
    // Rounds up to whole sectors, so the read can write past size. The check above still suffices,
    // because each capacity is a whole number of sectors.
    const std::uint32_t sectors = (static_cast<std::uint32_t>(size) + cd_sector_size - 1) / cd_sector_size;
    if (sceCdRead(sector, sectors, buffer, &mode) && sceCdSync(0) == 0 && sceCdGetError() == 0) return;
    SDL_SetError("Gallery: the disc read of sector %u failed", sector);
    g_cd_io_error = 1;
}

void cd_start_async() {
    // Marked busy at once, so a caller that polls the flag does not take the read for finished
    // before its first step.
    g_cd_async_busy = 1;
    g_cd_async_state = 0;
}

// Does one step per call. The same arguments must be passed until the busy flag clears, since
// later steps use them again. On an error the flag stays set, and g_cd_io_error tells of the
// failure.
void cd_read_async(void* buffer, std::int32_t size, std::uint32_t sector) {
    switch (g_cd_async_state) {
    case 0:
        g_cd_async_busy = 1;
        g_cd_last_read_size = 0;
        g_cd_retry_timer = 0;
        g_cd_async_state = 1;
        break;
    case 1:
        if (sceCdDiskReady(1) == 2) {
            g_cd_async_state = 2;
        } else if (g_cd_retry_timer++ >= 60) {
            sceCdBreak();
            g_cd_retry_timer = 0;
            std::fputs("err cd break\n", stdout);
        }
        break;
    case 2: {
        if (size <= 0 || static_cast<std::uint32_t>(size) > capacity_of(buffer)) {
            SDL_SetError("Gallery: a disc read of %d bytes does not fit its buffer", size);
            g_cd_io_error = 1;
            break;
        }
        g_cd_last_read_size = static_cast<std::uint32_t>(size);
        const CdReadMode mode = read_mode();
        const std::uint32_t sectors = (static_cast<std::uint32_t>(size) + cd_sector_size - 1) / cd_sector_size;
        // A read that the drive does not accept leaves the state at 2, so it is issued again on
        // the next call.
        if (sceCdRead(sector, sectors, buffer, &mode)) g_cd_async_state = 3;
        break;
    }
    case 3:
        // Argument 1 polls without blocking; nonzero means that the read is still running.
        if (sceCdSync(1) != 0) break;
        if (sceCdGetError() != 0) {
            SDL_SetError("Gallery: the disc read of sector %u failed", sector);
            g_cd_io_error = 1;
            break;
        }
        g_cd_total_bytes_read += static_cast<std::uint32_t>(size);
        g_cd_async_busy = 0;
        // Back in state 0, another call would begin the same read again, so callers must stop once
        // the busy flag is clear.
        g_cd_async_state = 0;
        break;
    default:
        break;
    }
}

// Performs one step of reading the font file into g_vram_load_buf; nothing is sent to graphics
// memory here.
void tex_upload_step() {
    const DiscFileEntry& font = g_data_files[data_file_font];
    cd_read_async(g_vram_load_buf, static_cast<std::int32_t>(font.size), font.sector);
}

void sound_play_cursor_se() { play(148, 54); }
void sound_play_page_se() { play(128, 19); }
void sound_play_confirm_se() { play(255, 34); }

}  // namespace gallery
