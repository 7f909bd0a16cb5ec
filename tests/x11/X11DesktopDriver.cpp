#include "X11DesktopDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace testsupport {
namespace {

constexpr int kAnswerTimeoutMs = 5000;

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

const char* TypeName(WindowType type) {
    switch (type) {
        case WindowType::Normal:
            return "normal";
        case WindowType::Dialog:
            return "dialog";
        case WindowType::Utility:
            return "utility";
        case WindowType::Toolbar:
            return "toolbar";
        case WindowType::Menu:
            return "menu";
        case WindowType::Splash:
            return "splash";
    }
    return "normal";
}

void AddPair(std::ostringstream& out, const char* key,
             const std::optional<std::pair<int, int>>& value) {
    if (value) out << ' ' << key << '=' << value->first << 'x' << value->second;
}

std::string WindowCommand(const WindowSpec& spec) {
    std::ostringstream out;
    out << "window title=" << Hex(spec.title) << " type=" << TypeName(spec.type)
        << " w=" << spec.width << " h=" << spec.height << " modal=" << spec.modal
        << " close=" << spec.closeButton << " pid=" << spec.setPid << " map=" << spec.mapped;
    if (spec.position) out << " x=" << spec.position->first << " y=" << spec.position->second;
    AddPair(out, "min", spec.hints.minSize);
    AddPair(out, "max", spec.hints.maxSize);
    AddPair(out, "base", spec.hints.baseSize);
    AddPair(out, "inc", spec.hints.increment);
    return out.str();
}

// The windows on the window manager's client list, read afresh from the server. The backend
// forgets a window as soon as it is destroyed, while the window manager may list it a moment
// longer, and the server may meanwhile hand its id to the next client.
std::vector<uint64_t> ManagedWindows() {
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> conn(xcb_connect(nullptr, nullptr),
                                                                      &xcb_disconnect);
    if (xcb_connection_has_error(conn.get()) != 0) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn.get())).data->root;
    const std::string name = "_NET_CLIENT_LIST";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(
            conn.get(),
            xcb_intern_atom(conn.get(), 1, static_cast<uint16_t>(name.size()), name.data()),
            nullptr),
        &free);
    if (!atom) return {};
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> list(
        xcb_get_property_reply(
            conn.get(),
            xcb_get_property(conn.get(), 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1 << 16),
            nullptr),
        &free);
    if (!list || list->format != 32) return {};
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    return {ids, ids + xcb_get_property_value_length(list.get()) / 4};
}

// Waits (bounded) until the window manager lists none of the windows that pass the filter.
template <typename Filter>
void WaitUntilUnlisted(DesktopDriver& driver, const std::map<uint64_t, int64_t>& owners,
                       Filter filter) {
    driver.WaitUntil([&] {
        const std::vector<uint64_t> listed = ManagedWindows();
        return std::none_of(owners.begin(), owners.end(), [&](const auto& owner) {
            return filter(owner.second) &&
                   std::find(listed.begin(), listed.end(), owner.first) != listed.end();
        });
    });
}

}  // namespace

std::unique_ptr<X11DesktopDriver> X11DesktopDriver::Make() {
    std::shared_ptr<platform::x11::Desktop> desktop = platform::x11::Desktop::Open();
    if (!desktop) return nullptr;
    return std::unique_ptr<X11DesktopDriver>(new X11DesktopDriver(std::move(desktop)));
}

X11DesktopDriver::~X11DesktopDriver() {
    for (auto& [pid, client] : clients_) {
        client->kill();
        client->waitForFinished(kAnswerTimeoutMs);
    }
    // The server hands a new client the ids of one that has gone; wait until the window
    // manager has let go of the old windows, so that a later test cannot meet them.
    WaitUntilUnlisted(*this, owners_, [](int64_t) { return true; });
}

std::string X11DesktopDriver::Ask(QProcess& client, const std::string& line) {
    if (!line.empty()) {
        client.write((line + "\n").c_str());
        client.waitForBytesWritten(kAnswerTimeoutMs);
    }
    QElapsedTimer timer;
    timer.start();
    while (!client.canReadLine() && timer.elapsed() < kAnswerTimeoutMs) {
        if (!client.waitForReadyRead(100) && client.state() == QProcess::NotRunning) break;
    }
    return client.readLine().trimmed().toStdString();
}

int64_t X11DesktopDriver::Launch(const AppSpec& app) {
    auto client = std::make_unique<QProcess>();
    QStringList arguments{QString::fromStdString("--name=" + app.processName)};
    arguments << (app.wmClass
                      ? QString::fromStdString("--wm-class=" + app.processName + "," + *app.wmClass)
                      : QString("--no-wm-class"));
    client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client->start(ORVANEL_X11_TEST_CLIENT, arguments);
    if (!client->waitForStarted(kAnswerTimeoutMs) || Ask(*client, "") != "ready") return 0;
    const int64_t pid = client->processId();
    clients_[pid] = std::move(client);
    return pid;
}

void X11DesktopDriver::Terminate(int64_t processId) {
    const auto it = clients_.find(processId);
    if (it == clients_.end()) return;
    it->second->write("quit\n");
    if (!it->second->waitForFinished(kAnswerTimeoutMs)) it->second->kill();
    it->second->waitForFinished(kAnswerTimeoutMs);
    clients_.erase(it);
    WaitUntilUnlisted(*this, owners_, [processId](int64_t owner) { return owner == processId; });
    std::erase_if(owners_, [processId](const auto& owner) { return owner.second == processId; });
}

uint64_t X11DesktopDriver::CreateWindow(int64_t processId, const WindowSpec& spec) {
    const auto it = clients_.find(processId);
    if (it == clients_.end()) return 0;
    std::istringstream answer(Ask(*it->second, WindowCommand(spec)));
    std::string word;
    uint64_t window = 0;
    answer >> word >> window;
    if (word != "window" || window == 0) return 0;
    owners_[window] = processId;
    if (!spec.mapped) return window;
    // A mapped window counts as created once the window manager lists it.
    if (!WaitUntil([&] { return desktop_->Window(window).has_value(); })) return 0;
    // Whether a new window takes the focus is the window manager's guess (openbox weighs
    // recent input); a new window here always does, so tests start from a known focus.
    Command(window, "activate");
    // Whether a window can be closed is the window manager's call, and openbox makes it by the
    // window type alone (it ignores the Motif hint that asks for no close). Stand in for a
    // manager that honours the hint: put the action list in the state the test asks for.
    Command(window, "close-action", spec.closeButton ? "1" : "0");
    const auto element = std::make_shared<platform::ax::Element>(
        platform::ax::Element::Kind::Window, window, processId);
    const bool settled = WaitUntil([&] {
        const bool closable =
            desktop_->AttributeValue(element, platform::ax::kCloseButtonAttribute).has_value();
        return closable == spec.closeButton;
    });
    return settled ? window : 0;
}

std::string X11DesktopDriver::Command(uint64_t window, const std::string& verb,
                                      const std::string& arguments) {
    const auto owner = owners_.find(window);
    if (owner == owners_.end()) return {};
    const auto client = clients_.find(owner->second);
    if (client == clients_.end()) return {};
    const std::string line = verb + " " + std::to_string(window);
    return Ask(*client->second, arguments.empty() ? line : line + " " + arguments);
}

void X11DesktopDriver::ForEachWindowOf(int64_t processId, const std::string& command) {
    for (const auto& [window, owner] : owners_) {
        if (owner == processId) Command(window, command);
    }
}

void X11DesktopDriver::DestroyWindow(uint64_t window) {
    Command(window, "destroy");
    owners_.erase(window);
}

void X11DesktopDriver::MoveWindow(uint64_t window, int x, int y) {
    Command(window, "move", std::to_string(x) + " " + std::to_string(y));
}

void X11DesktopDriver::ResizeWindow(uint64_t window, int width, int height) {
    Command(window, "resize", std::to_string(width) + " " + std::to_string(height));
}

void X11DesktopDriver::Minimize(uint64_t window) {
    Command(window, "minimise");
}
void X11DesktopDriver::Restore(uint64_t window) {
    Command(window, "restore");
}
void X11DesktopDriver::Activate(uint64_t window) {
    Command(window, "activate");
}

void X11DesktopDriver::HideApplication(int64_t processId) {
    ForEachWindowOf(processId, "minimise");
}

void X11DesktopDriver::ShowApplication(int64_t processId) {
    ForEachWindowOf(processId, "restore");
}

void X11DesktopDriver::SetTitle(uint64_t window, const std::string& title) {
    Command(window, "title", Hex(title));
}

void X11DesktopDriver::ProcessEvents() {
    QCoreApplication::processEvents();
}

}  // namespace testsupport
