#pragma once
// A look at the windows on an X server from outside the program that owns them, as a player
// sees them: which are there, their titles, where they lie on the screen, and a close request
// like the one a window manager sends when the player closes a window.

#include <string>
#include <vector>

struct XWindowSeen {
    unsigned long id = 0;
    std::string title;       // _NET_WM_NAME, else WM_NAME
    bool transient = false;  // WM_TRANSIENT_FOR names another window: a dialog over it
    bool viewable = false;   // mapped, with every ancestor mapped
    int x = 0, y = 0;        // the top-left corner of its inside on the screen
    int width = 0, height = 0;
};

// Every window with a title on the server at display (":N"), at any depth (a window manager
// puts the program's window inside a frame of its own). Empty when the server cannot be reached.
std::vector<XWindowSeen> x_titled_windows(const std::string& display);

// True when a window manager runs on the server (another client holds the root window's
// substructure redirection).
bool x_window_manager_running(const std::string& display);

// Sends the window the WM_DELETE_WINDOW request. False when the server cannot be reached.
bool x_request_close(const std::string& display, unsigned long window);
