// The one place that picks the platform's backends: the X11 desktop of the process's display
// serves accessibility, the workspace and the window list (without a display, a desktop that
// answers that nothing is there), and the system tray makes the status items. A service
// installed in a backend's place is served instead; tests install the fakes so.
#include "platform/InstalledService.h"
#include "platform/ax/Accessibility.h"
#include "platform/ax/x11/X11Desktop.h"
#include "platform/statusitem/StatusItem.h"
#include "platform/statusitem/TrayStatusItem.h"
#include "platform/windowlist/WindowList.h"
#include "platform/workspace/Workspace.h"

namespace platform::ax {

namespace {

// Stands in when no X display can be opened: nothing is available, no application runs.
class NoDesktop : public Service, public workspace::Service, public windowlist::Service {
public:
    bool Available() override { return false; }
    bool APIEnabled() override { return false; }
    bool IsProcessTrusted(bool) override { return false; }
    ElementRef SystemWideElement() override { return nullptr; }
    ElementRef ApplicationElement(int64_t) override { return nullptr; }
    std::optional<Value> AttributeValue(const ElementRef&, const std::string&,
                                        int64_t* error) override {
        if (error) *error = kAPIDisabled;
        return std::nullopt;
    }
    int64_t SetAttributeValue(const ElementRef&, const std::string&, const Value&) override {
        return kAPIDisabled;
    }
    std::shared_ptr<Observer> NewObserver() override { return std::make_shared<NoObserver>(); }

    std::vector<workspace::RunningApplication> RunningApplications() override { return {}; }
    void AddObserver(const std::string&, Handler) override {}

    std::vector<windowlist::WindowInfo> Windows() override { return {}; }
    std::optional<windowlist::WindowInfo> Window(uint64_t) override { return std::nullopt; }
    uint64_t WindowNumberAtPoint(double, double, uint64_t) override { return 0; }
    void PointerPosition(double& x, double& y) override { x = y = 0; }

private:
    class NoObserver : public Observer {
    public:
        int64_t Create(int64_t) override { return kAPIDisabled; }
        int64_t AddNotification(const ElementRef&, const std::string&) override {
            return kAPIDisabled;
        }
    };
};

// The desktop the three services fall back to; opened once, on first use, and shared by them.
struct DefaultDesktop {
    std::shared_ptr<Service> accessibility;
    std::shared_ptr<workspace::Service> workspace;
    std::shared_ptr<windowlist::Service> windowList;
};

template <class Desktop>
DefaultDesktop ServicesOf(const std::shared_ptr<Desktop>& desktop) {
    return DefaultDesktop{desktop, desktop, desktop};
}

DefaultDesktop OpenDefaultDesktop() {
    if (auto desktop = x11::Desktop::Open()) return ServicesOf(desktop);
    return ServicesOf(std::make_shared<NoDesktop>());
}

const DefaultDesktop& TheDefaultDesktop() {
    static const DefaultDesktop desktop = OpenDefaultDesktop();
    return desktop;
}

}  // namespace

Service& Current() {
    return InstalledService<Service>::Current(
        []() -> Service& { return *TheDefaultDesktop().accessibility; });
}

void Install(std::shared_ptr<Service> service) {
    InstalledService<Service>::Install(std::move(service));
}

}  // namespace platform::ax

namespace platform::workspace {

Service& Current() {
    return InstalledService<Service>::Current(
        []() -> Service& { return *ax::TheDefaultDesktop().workspace; });
}

void Install(std::shared_ptr<Service> service) {
    InstalledService<Service>::Install(std::move(service));
}

}  // namespace platform::workspace

namespace platform::windowlist {

Service& Current() {
    return InstalledService<Service>::Current(
        []() -> Service& { return *ax::TheDefaultDesktop().windowList; });
}

void Install(std::shared_ptr<Service> service) {
    InstalledService<Service>::Install(std::move(service));
}

}  // namespace platform::windowlist

namespace platform::statusitem {

Service& Current() {
    return InstalledService<Service>::Current([]() -> Service& {
        static TrayService tray;
        return tray;
    });
}

void Install(std::shared_ptr<Service> service) {
    InstalledService<Service>::Install(std::move(service));
}

}  // namespace platform::statusitem
