#include "tests/support/x_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::string title_of(Display* display, Window window) {
    const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == utf8 && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data) XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) title = name;
        if (name) XFree(name);
    }
    return title;
}

void collect(Display* display, Window root, Window window, std::vector<XWindowSeen>& out) {
    XWindowSeen seen;
    seen.title = title_of(display, window);
    if (!seen.title.empty()) {
        seen.id = window;
        Window owner = None;
        // SDL marks its plain windows transient for the root window; a dialog names its owner.
        seen.transient = XGetTransientForHint(display, window, &owner) && owner != None && owner != root;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes)) {
            seen.viewable = attributes.map_state == IsViewable;
            seen.width = attributes.width;
            seen.height = attributes.height;
        }
        Window child = None;
        XTranslateCoordinates(display, window, root, 0, 0, &seen.x, &seen.y, &child);
        out.push_back(seen);
    }
    Window root_back = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root_back, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) collect(display, root, children[i], out);
        if (children) XFree(children);
    }
}

// Errors about windows that went away while they were looked at are expected; the default
// handler would end the test program.
int ignore_error(Display*, XErrorEvent*) { return 0; }

bool redirect_refused = false;
int note_refusal(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) redirect_refused = true;
    return 0;
}

}  // namespace

std::vector<XWindowSeen> x_titled_windows(const std::string& display_name) {
    std::vector<XWindowSeen> windows;
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return windows;
    // No server grab: while one lasts the server takes no new clients, and the program under test
    // may be connecting just then.
    XSetErrorHandler(ignore_error);
    const Window root = DefaultRootWindow(display);
    collect(display, root, root, windows);
    XCloseDisplay(display);
    return windows;
}

bool x_window_manager_running(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return false;
    redirect_refused = false;
    XSetErrorHandler(note_refusal);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    const bool running = redirect_refused;
    XCloseDisplay(display);
    return running;
}

bool x_request_close(const std::string& display_name, unsigned long window) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return false;
    XSetErrorHandler(ignore_error);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
