// A client application for the x11 test tier: it opens windows with exactly the properties a
// test asks for (including malformed ones) and acts on them from the application's side on
// commands read from standard input, one per line:
//
//   window key=value...   open a window; answers "window <id>"
//       title=<hex bytes>  title-fill=<char code>:<count>  type=normal|dialog|utility|toolbar|
//       menu|splash  x= y= (outer frame position)  w= h=  modal=1  close=0  pid=0  map=0
//       min=WxH max=WxH base=WxH inc=WxH
//   move <id> <x> <y>       the outer frame's position
//   resize <id> <w> <h>     the outer frame's size
//   title <id> <hex bytes>
//   retitle-flood <id> <count>   retitles the window count times, as fast as it can
//   minimise <id>   restore <id>   destroy <id>   quit
//   activate <id>           answers once the window is active (or after two seconds)
//   close-action <id> <0|1>   takes the close action out of (or puts it into) the window
//                             manager's _NET_WM_ALLOWED_ACTIONS for the window
//
// Options: --name=<process name>  --wm-class=<instance>,<class>  --no-wm-class; any further
// key=value arguments open a first window.
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both globals stay null until main has connected and picked the screen. The helpers below use
// them without a check, so none that talks to the server may run earlier.
xcb_connection_t* gConn = nullptr;
xcb_screen_t* gScreen = nullptr;
// An empty optional means the WM_CLASS property is left off altogether, which differs from setting
// it to empty strings.
std::optional<std::pair<std::string, std::string>> gWmClass{{"orvanel-testclient", "OrvanelTest"}};

// Each call waits for a server reply, which also pushes out requests queued so far. The 0 argument
// lets the server create an atom that doesn't exist yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(const char* name) {
    auto cookie = xcb_intern_atom(gConn, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(gConn, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Hex lets a title carry spaces, newlines or invalid UTF-8 through a command line that is split at
// whitespace. Digits are taken in pairs and an odd last one is dropped: "48692" gives "Hi". A pair
// that doesn't start as a number makes std::stoi throw.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Splits a value such as "200x100" into 200 and 100. An absent key gives nullopt, so the caller
// can leave that hint unset rather than send zeros.
std::optional<std::pair<int, int>> Pair(const std::map<std::string, std::string>& keys,
                                        const std::string& key) {
    const auto it = keys.find(key);
    if (it == keys.end()) return std::nullopt;
    const size_t x = it->second.find('x');
    return std::make_pair(std::stoi(it->second.substr(0, x)), std::stoi(it->second.substr(x + 1)));
}

// The fallback covers only an absent key; a value that is present must start with a number, or
// std::stoi throws.
int Int(const std::map<std::string, std::string>& keys, const std::string& key, int fallback) {
    const auto it = keys.find(key);
    return it == keys.end() ? fallback : std::stoi(it->second);
}

void SetAtoms(xcb_window_t window, const char* property, const std::vector<xcb_atom_t>& atoms) {
    xcb_change_property(gConn, XCB_PROP_MODE_REPLACE, window, Atom(property), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
}

// Writes the same raw bytes to both the EWMH and the older ICCCM name, without checking the
// encoding, so malformed titles reach the window manager unchanged. The two Atom lookups are round
// trips, and these pace a retitle flood.
void SetTitle(xcb_window_t window, const std::string& title) {
    xcb_change_property(gConn, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_NAME"),
                        Atom("UTF8_STRING"), 8, static_cast<uint32_t>(title.size()), title.data());
    xcb_change_property(gConn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.data());
}

// An explicit title wins over title-fill. The fill form makes long titles from a short command:
// "65:3" gives "AAA".
std::string TitleOf(const std::map<std::string, std::string>& keys) {
    if (keys.contains("title")) return FromHex(keys.at("title"));
    if (keys.contains("title-fill")) {
        const std::string& fill = keys.at("title-fill");
        const size_t colon = fill.find(':');
        return std::string(std::stoul(fill.substr(colon + 1)),
                           static_cast<char>(std::stoi(fill.substr(0, colon))));
    }
    return "Test window";
}

void SetSizeHints(xcb_window_t window, const std::map<std::string, std::string>& keys) {
    // The hints start with no flags set and each setter raises its own flag, so only what the test
    // asked for is declared. Values go through as given, even a minimum above the maximum.
    xcb_size_hints_t hints{};
    if (keys.contains("x")) {
        xcb_icccm_size_hints_set_position(&hints, 1, Int(keys, "x", 0), Int(keys, "y", 0));
    }
    // North-west gravity makes a requested position refer to the outer corner of the frame.
    // Without it, x and y here and in Move wouldn't reliably mean the frame's position.
    xcb_icccm_size_hints_set_win_gravity(&hints, XCB_GRAVITY_NORTH_WEST);
    if (auto min = Pair(keys, "min"))
        xcb_icccm_size_hints_set_min_size(&hints, min->first, min->second);
    if (auto max = Pair(keys, "max"))
        xcb_icccm_size_hints_set_max_size(&hints, max->first, max->second);
    if (auto base = Pair(keys, "base"))
        xcb_icccm_size_hints_set_base_size(&hints, base->first, base->second);
    if (auto inc = Pair(keys, "inc"))
        xcb_icccm_size_hints_set_resize_inc(&hints, inc->first, inc->second);
    xcb_icccm_set_wm_normal_hints(gConn, window, &hints);
}

// Builds the atom name from the upper-cased type, so "dialog" becomes _NET_WM_WINDOW_TYPE_DIALOG.
// The type isn't checked against a list; an unknown one is simply interned and set.
void SetType(xcb_window_t window, const std::string& type) {
    const std::string name = "_NET_WM_WINDOW_TYPE_" + [&] {
        std::string upper = type;
        for (char& c : upper) c = static_cast<char>(std::toupper(c));
        return upper;
    }();
    SetAtoms(window, "_NET_WM_WINDOW_TYPE", {Atom(name.c_str())});
}

// Motif hints are how a client asks the window manager to offer no close action.
void RemoveCloseFunction(xcb_window_t window) {
    const uint32_t kFunctions = 1, kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16;
    // The first word says that only the functions field is valid. The second is 2 + 4 + 8 + 16 =
    // 30, which grants everything listed and leaves out the close bit, 32. The bit with value 1
    // must stay clear there, since in that field it means "all functions".
    const uint32_t hints[5] = {kFunctions, kResize | kMove | kMinimize | kMaximize, 0, 0, 0};
    const xcb_atom_t atom = Atom("_MOTIF_WM_HINTS");
    xcb_change_property(gConn, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 5, hints);
}

// Sets every property before mapping, because a window manager reads them when it takes on the
// window at the map request. With map=0 the window exists with all its properties but stays
// unmapped.
xcb_window_t OpenWindow(const std::map<std::string, std::string>& keys) {
    const xcb_window_t window = xcb_generate_id(gConn);
    const uint32_t values[] = {gScreen->white_pixel};
    xcb_create_window(
        gConn, XCB_COPY_FROM_PARENT, window, gScreen->root, static_cast<int16_t>(Int(keys, "x", 0)),
        static_cast<int16_t>(Int(keys, "y", 0)), static_cast<uint16_t>(Int(keys, "w", 320)),
        static_cast<uint16_t>(Int(keys, "h", 240)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        gScreen->root_visual, XCB_CW_BACK_PIXEL, values);
    SetTitle(window, TitleOf(keys));
    if (gWmClass) {
        // WM_CLASS is two strings that each end in a NUL, and the length has to count both.
        // Appending the character '\0' keeps it, whereas an appended "\0" literal would add
        // nothing. The default pair gives 18 + 1 + 11 + 1 = 31 bytes.
        const std::string wmClass = gWmClass->first + '\0' + gWmClass->second + '\0';
        xcb_change_property(gConn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, static_cast<uint32_t>(wmClass.size()),
                            wmClass.data());
    }
    if (Int(keys, "pid", 1) != 0) {
        const uint32_t pid = static_cast<uint32_t>(getpid());
        xcb_change_property(gConn, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    SetType(window, keys.contains("type") ? keys.at("type") : "normal");
    // Writing _NET_WM_STATE directly works only before the window is mapped; afterwards the window
    // manager owns the property and expects a client message.
    if (Int(keys, "modal", 0) != 0)
        SetAtoms(window, "_NET_WM_STATE", {Atom("_NET_WM_STATE_MODAL")});
    if (Int(keys, "close", 1) == 0) RemoveCloseFunction(window);
    SetSizeHints(window, keys);
    if (Int(keys, "map", 1) != 0) xcb_map_window(gConn, window);
    xcb_flush(gConn);
    return window;
}

// Returns left, right, top and bottom, in that order. If the property is missing or isn't exactly
// four 32-bit values (16 bytes), all are zero, and Resize then treats the frame as having no
// border.
std::vector<uint32_t> FrameExtents(xcb_window_t window) {
    auto cookie =
        xcb_get_property(gConn, 0, window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(gConn, cookie, nullptr);
    std::vector<uint32_t> extents(4, 0);
    if (reply && xcb_get_property_value_length(reply) == 16)
        std::memcpy(extents.data(), xcb_get_property_value(reply), 16);
    std::free(reply);
    return extents;
}

// The window is the subject of the message, not its destination: it goes to the root with the
// substructure masks, which is how a window manager receives client requests. Data is padded with
// zeros to the five words, 20 bytes, that the event holds.
void SendToRoot(xcb_window_t window, const char* type, std::vector<uint32_t> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(type);
    data.resize(5, 0);
    std::memcpy(event.data.data32, data.data(), 20);
    xcb_send_event(gConn, 0, gScreen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Reads the list, changes it and writes it back whole, so the other actions survive. If the window
// manager rewrites the property later, this change is lost.
void SetCloseAction(xcb_window_t window, bool allowed) {
    const xcb_atom_t property = Atom("_NET_WM_ALLOWED_ACTIONS");
    const xcb_atom_t close = Atom("_NET_WM_ACTION_CLOSE");
    auto cookie = xcb_get_property(gConn, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(gConn, cookie, nullptr);
    std::vector<xcb_atom_t> actions;
    if (reply) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        actions.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    // Removing the action first, even when it is to be allowed, keeps it from appearing twice.
    std::erase(actions, close);
    if (allowed) actions.push_back(close);
    SetAtoms(window, "_NET_WM_ALLOWED_ACTIONS", actions);
}

xcb_window_t ActiveWindow() {
    auto cookie = xcb_get_property(gConn, 0, gScreen->root, Atom("_NET_ACTIVE_WINDOW"),
                                   XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(gConn, cookie, nullptr);
    xcb_window_t active = XCB_WINDOW_NONE;
    if (reply && xcb_get_property_value_length(reply) == 4)
        active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return active;
}

// Asks for the focus as a pager would (the window manager grants that without its
// focus-stealing checks) and answers once the window manager has given it.
void Activate(xcb_window_t window) {
    // The leading 2 is the EWMH source indication for a pager; an ordinary application would send
    // 1.
    SendToRoot(window, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0});
    xcb_flush(gConn);
    // 200 tries with a 10 ms sleep give the two seconds, plus the time of the round trips. Running
    // out isn't reported: the caller answers "done" either way, so a test must check the active
    // window itself.
    for (int tries = 0; tries < 200 && ActiveWindow() != window; ++tries) usleep(10000);
}

void Move(xcb_window_t window, int x, int y) {
    const int32_t values[] = {x, y};
    xcb_configure_window(gConn, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
}

// The server takes the client area's size, so the frame is subtracted first. For 400x300 with
// extents 5, 5, 30, 5 it requests 390x265.
void Resize(xcb_window_t window, int width, int height) {
    const std::vector<uint32_t> e = FrameExtents(window);
    const uint32_t values[] = {static_cast<uint32_t>(width - static_cast<int>(e[0] + e[1])),
                               static_cast<uint32_t>(height - static_cast<int>(e[2] + e[3]))};
    xcb_configure_window(gConn, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
}

// Splits at the first '=', so a value may contain more of them but no whitespace. Tokens without
// '=' are skipped, and the last of several equal keys wins.
std::map<std::string, std::string> Keys(std::istream& in) {
    std::map<std::string, std::string> keys;
    for (std::string token; in >> token;) {
        const size_t equals = token.find('=');
        if (equals != std::string::npos) keys[token.substr(0, equals)] = token.substr(equals + 1);
    }
    return keys;
}

// "done" promises that the server has applied the command: a round trip ensures it.
void SyncWithServer() {
    // The server handles a client's requests in order, so this reply proves the earlier ones were
    // processed. It doesn't wait for the window manager, which may still be acting on a map, move
    // or resize redirected to it.
    std::free(xcb_get_input_focus_reply(gConn, xcb_get_input_focus(gConn), nullptr));
}

// Returns false on "quit".
bool Obey(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "quit") return false;
    if (command == "window") {
        const xcb_window_t window = OpenWindow(Keys(in));
        SyncWithServer();
        std::cout << "window " << window << std::endl;
        return true;
    }
    // Ids are read in decimal, the same form in which "window" prints them. An unknown command
    // matches no branch below and still gets "done".
    xcb_window_t window = 0;
    in >> window;
    if (command == "move" || command == "resize") {
        int a = 0, b = 0;
        in >> a >> b;
        command == "move" ? Move(window, a, b) : Resize(window, a, b);
    } else if (command == "title") {
        std::string hex;
        in >> hex;
        SetTitle(window, FromHex(hex));
    } else if (command == "retitle-flood") {
        int count = 0;
        in >> count;
        for (int i = 0; i < count; ++i) SetTitle(window, "Flood " + std::to_string(i));
    } else if (command == "minimise") {
        SendToRoot(window, "WM_CHANGE_STATE", {XCB_ICCCM_WM_STATE_ICONIC});
    } else if (command == "restore") {
        // Mapping is the ICCCM way for a client to bring an iconic window back to the normal
        // state.
        xcb_map_window(gConn, window);
    } else if (command == "activate") {
        Activate(window);
    } else if (command == "close-action") {
        // Leaving the number out keeps this 1, so the action is put back.
        int allowed = 1;
        in >> allowed;
        SetCloseAction(window, allowed != 0);
    } else if (command == "destroy") {
        xcb_destroy_window(gConn, window);
    }
    SyncWithServer();
    // std::endl also flushes; through a pipe the answer would otherwise sit in the buffer while
    // the test waits for it.
    std::cout << "done" << std::endl;
    return true;
}

// Discards everything, including errors from unchecked requests, such as one naming a destroyed
// window. Reading the events also clears the socket, which would otherwise keep waking poll.
void DrainEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(gConn)) std::free(event);
}

void ParseOptions(int argc, char** argv, std::string& firstWindow) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--name=", 0) == 0) {
            // Linux keeps at most 15 bytes of this name and cuts off the rest.
            prctl(PR_SET_NAME, arg.substr(7).c_str(), 0, 0, 0);
        } else if (arg.rfind("--wm-class=", 0) == 0) {
            const std::string value = arg.substr(11);
            const size_t comma = value.find(',');
            gWmClass = {value.substr(0, comma), value.substr(comma + 1)};
        } else if (arg == "--no-wm-class") {
            gWmClass.reset();
        } else {
            // Each argument gets a leading space, so main can put "window" in front and pass the
            // result to Obey as an ordinary command line.
            firstWindow += " " + arg;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string firstWindow;
    ParseOptions(argc, argv, firstWindow);
    int screenNumber = 0;
    gConn = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure, so the error state has to be
    // queried rather than the pointer.
    if (xcb_connection_has_error(gConn) != 0) {
        std::cerr << "testclient: cannot open the display" << std::endl;
        return 2;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(gConn));
    // The display string chooses the screen, and the iterator has to be stepped forward to reach
    // it.
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    gScreen = it.data;
    // Printed before the first window opens, so a reader sees "ready" and then that window's
    // "window <id>" line.
    std::cout << "ready" << std::endl;
    if (!firstWindow.empty()) Obey("window" + firstWindow);

    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(gConn), POLLIN, 0}};
    std::string pending;
    for (;;) {
        // A signal can interrupt poll; the wait simply starts again.
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) DrainEvents();
        if (fds[0].revents == 0) continue;
        char buffer[65536];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof(buffer));
        // End of input ends the program as "quit" does, and an unfinished last line is dropped.
        if (n <= 0) break;
        // A read may stop in the middle of a line or bring several. "move 5 1" waits here until "0
        // 20\n" arrives, and the loop below then runs each complete line in order.
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!Obey(line)) {
                xcb_disconnect(gConn);
                return 0;
            }
        }
    }
    xcb_disconnect(gConn);
    return 0;
}
