#include "platform/ax/Accessibility.h"

#include <QTimer>

#include "platform/ax/DefaultDesktop.h"
#include "platform/ax/x11/X11Desktop.h"

namespace platform::ax {

Value Value::MakePoint(float x, float y) {
    Value value;
    value.type = Type::Point;
    value.x = x;
    value.y = y;
    return value;
}

Value Value::MakeSize(float width, float height) {
    Value value;
    value.type = Type::Size;
    value.width = width;
    value.height = height;
    return value;
}

Value Value::MakeRect(float x, float y, float width, float height) {
    Value value;
    value.type = Type::Rect;
    value.x = x;
    value.y = y;
    value.width = width;
    value.height = height;
    return value;
}

Value Value::MakeString(std::string text) {
    Value value;
    value.type = Type::String;
    value.text = std::move(text);
    return value;
}

Value Value::MakeBoolean(bool boolean) {
    Value value;
    value.type = Type::Boolean;
    value.boolean = boolean;
    return value;
}

Value Value::MakeNumber(double number) {
    Value value;
    value.type = Type::Number;
    value.number = number;
    return value;
}

Value Value::MakeArray(std::vector<ElementRef> elements) {
    Value value;
    value.type = Type::Array;
    value.elements = std::move(elements);
    return value;
}

Value Value::MakeElement(ElementRef element) {
    Value value;
    value.type = Type::Element;
    value.element = std::move(element);
    return value;
}

int64_t Service::SetFrame(const ElementRef& window, const std::optional<Value>& position,
                          const std::optional<Value>& size) {
    if (!position && !size) return kIllegalArgument;
    if (position) {
        const int64_t error = SetAttributeValue(window, kPositionAttribute, *position);
        if (error != kSuccess) return error;
    }
    return size ? SetAttributeValue(window, kSizeAttribute, *size) : kSuccess;
}

// Without events to learn from: the frame as it stands, handed over on the next turn of the
// event loop.
void Service::AwaitLanding(const ElementRef& window, std::chrono::milliseconds,
                           LandingHandler handler) {
    QTimer::singleShot(
        0, [frame = FrameOf(*this, window), handler = std::move(handler)] { handler(frame); });
}

std::optional<Value> FrameOf(Service& service, const ElementRef& window) {
    const auto position = service.AttributeValue(window, kPositionAttribute);
    const auto size = service.AttributeValue(window, kSizeAttribute);
    if (!position || !size || position->type != Value::Type::Point ||
        size->type != Value::Type::Size)
        return std::nullopt;
    return Value::MakeRect(position->x, position->y, size->width, size->height);
}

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

template <class Desktop>
DefaultDesktop ServicesOf(const std::shared_ptr<Desktop>& desktop) {
    return DefaultDesktop{desktop, desktop, desktop};
}

DefaultDesktop OpenDefaultDesktop() {
    if (auto desktop = x11::Desktop::Open()) return ServicesOf(desktop);
    return ServicesOf(std::make_shared<NoDesktop>());
}

std::shared_ptr<Service>& Installed() {
    static std::shared_ptr<Service> installed;
    return installed;
}

}  // namespace

const DefaultDesktop& TheDefaultDesktop() {
    static const DefaultDesktop desktop = OpenDefaultDesktop();
    return desktop;
}

Service& Current() {
    if (Installed()) return *Installed();
    return *TheDefaultDesktop().accessibility;
}

void Install(std::shared_ptr<Service> service) {
    Installed() = std::move(service);
}

}  // namespace platform::ax
