/*
 * Walks an X server's window tree from the root over one connection and records how each titled
 * window looks to an outside client. Each property is a separate request, so a window can vanish
 * between two of them; the error handler set on connecting turns that into a failed call. Without
 * a connection, queries come back empty or false and a close request does nothing.
 */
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
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes. A missing property also
    // returns Success, but with type None, which leads to the WM_NAME fallback below.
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

// Records a window before its children. An untitled window is left out, yet its subtree is still
// searched, since a titled window may lie inside an untitled frame.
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
        // The attributes give a position relative to the parent, which may be a frame; translating
        // the inner origin (0, 0) to the root gives the place on the screen.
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

// The default handler would end the test program.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

XLook::XLook(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    // Errors about windows that went away while they were looked at are expected.
    if (display_) XSetErrorHandler(ignore_error);
}

XLook::~XLook() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

std::vector<XWindowSeen> XLook::titled_windows() {
    std::vector<XWindowSeen> windows;
    auto* display = static_cast<Display*>(display_);
    if (!display) return windows;
    const Window root = DefaultRootWindow(display);
    collect(display, root, root, windows);
    return windows;
}

bool XLook::window_manager_running() {
    auto* display = static_cast<Display*>(display_);
    if (!display) return false;
    // Read, not tried: a try would hold the redirection for a moment and could keep a window
    // manager that starts just then from taking it.
    XWindowAttributes attributes{};
    // This mask joins the selections of all clients, and the server lets only one client at a time
    // hold the redirection on a window.
    return XGetWindowAttributes(display, DefaultRootWindow(display), &attributes) &&
           (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

void XLook::request_close(unsigned long window) {
    auto* display = static_cast<Display*>(display_);
    if (!display) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. The sync pushes it out of Xlib's buffer, but does not wait for the program to act on
    // it.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}
