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

// One connection to the X server at display (":N"), kept while the test looks: a test that
// connects anew for every look makes the server refuse the program under test now and then.
class XLook {
public:
    explicit XLook(const std::string& display);
    ~XLook();
    XLook(const XLook&) = delete;
    XLook& operator=(const XLook&) = delete;

    // Every window with a title, at any depth (a window manager puts the program's window inside
    // a frame of its own). Empty when not connected.
    std::vector<XWindowSeen> titled_windows();
    // True when a window manager runs on the server (a client holds the root window's
    // substructure redirection).
    bool window_manager_running();
    // Sends the window the WM_DELETE_WINDOW request.
    void request_close(unsigned long window);

private:
    void* display_ = nullptr;  // the Xlib Display
};
