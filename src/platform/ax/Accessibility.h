// Stands in for the platform's accessibility interface: elements of the system, of running
// applications and of their windows, their attribute values, setting a window's position and
// size, and observers that report notifications of one process on the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/Object.h"

namespace platform::ax {

// Error codes of the accessibility calls; callers tell 0 from the rest and log the number.
enum ErrorCode : int64_t {
    kSuccess = 0,
    kFailure = 1,                  // the request failed for another reason
    kIllegalArgument = 2,          // a value of the wrong kind, an unknown element
    kInvalidElement = 3,           // the element is gone (the window was destroyed)
    kCannotComplete = 4,           // the other side did not answer
    kAttributeUnsupported = 5,     // the element has no such attribute
    kAttributeNotSettable = 6,     // the attribute cannot be written
    kNotificationUnsupported = 7,  // reserved: registering any name succeeds
    kAPIDisabled = 8,              // no accessibility connection (no X display)
    kNoValue = 9,                  // the attribute exists but holds nothing now
};

class Element;
using ElementRef = std::shared_ptr<Element>;

// One element. Elements compare by identity: the same window (or application) always gives
// the same handle, whichever reference it came through.
class Element : public fw::Object {
public:
    enum class Kind { SystemWide, Application, Window };

    Element(Kind kind, uint64_t id, int64_t processId) : kind_(kind), id_(id), pid_(processId) {}

    Kind GetKind() const { return kind_; }
    // The identity: the X window id for a window, the process id for an application, 0 for
    // the system-wide element.
    uint64_t Handle() const { return id_; }
    // The process the element belongs to (0 for the system-wide element or when unknown).
    int64_t ProcessID() const { return pid_; }

    bool operator==(const Element& other) const { return kind_ == other.kind_ && id_ == other.id_; }

private:
    Kind kind_;
    uint64_t id_;
    int64_t pid_;
};

// A list of elements (the application's windows) as one object a variant value can hold.
class ElementArray : public fw::Object {
public:
    explicit ElementArray(std::vector<ElementRef> items) : items_(std::move(items)) {}
    int64_t Count() const { return static_cast<int64_t>(items_.size()); }
    const ElementRef& Item(int64_t index) const { return items_.at(static_cast<size_t>(index)); }
    const std::vector<ElementRef>& Items() const { return items_; }

private:
    std::vector<ElementRef> items_;
};

// An attribute value as the interface hands it over; numbers of geometry are single precision.
struct Value {
    enum class Type { Point, Size, Rect, String, Boolean, Number, Array, Element, Other };

    Type type = Type::Other;
    float x = 0, y = 0, width = 0, height = 0;  // Point, Size, Rect
    std::string text;                           // String
    bool boolean = false;                       // Boolean
    double number = 0;                          // Number
    std::vector<ElementRef> elements;           // Array (of elements)
    ElementRef element;                         // Element

    static Value MakePoint(float x, float y);
    static Value MakeSize(float width, float height);
    static Value MakeRect(float x, float y, float width, float height);
    static Value MakeString(std::string text);
    static Value MakeBoolean(bool value);
    static Value MakeNumber(double value);
    static Value MakeArray(std::vector<ElementRef> elements);
    static Value MakeElement(ElementRef element);
};

// The attribute names the program reads and writes.
inline constexpr const char* kFocusedApplicationAttribute = "AXFocusedApplication";
inline constexpr const char* kWindowsAttribute = "AXWindows";
inline constexpr const char* kTitleAttribute = "AXTitle";
inline constexpr const char* kRoleAttribute = "AXRole";
inline constexpr const char* kSubroleAttribute = "AXSubrole";
inline constexpr const char* kDescriptionAttribute = "AXDescription";
inline constexpr const char* kPositionAttribute = "AXPosition";
inline constexpr const char* kSizeAttribute = "AXSize";
inline constexpr const char* kMinimizedAttribute = "AXMinimized";
inline constexpr const char* kModalAttribute = "AXModal";
inline constexpr const char* kCloseButtonAttribute = "AXCloseButton";

// The observer of one process: after Create and AddNotification, each registered notification
// of the process arrives through the action, on the main thread. Dropping the last reference
// ends the observation.
class Observer {
public:
    using Action = std::function<void(const ElementRef& element,
                                      const std::optional<std::string>& notification)>;

    virtual ~Observer() = default;
    // Makes the observer for the process; 0 or an error code.
    virtual int64_t Create(int64_t processId) = 0;
    // Registers one notification name on the element; 0 or an error code. Names that this
    // platform never produces are accepted and simply never arrive.
    virtual int64_t AddNotification(const ElementRef& element, const std::string& name) = 0;
    void SetAction(Action action) { action_ = std::move(action); }

protected:
    void Raise(const ElementRef& element, const std::optional<std::string>& notification) {
        if (action_) action_(element, notification);
    }

private:
    Action action_;
};

// The accessibility service of a desktop (the X11 backend or the fake desktop).
class Service {
public:
    virtual ~Service() = default;

    // The interface can be used (an X display could be opened).
    virtual bool Available() = 0;
    // Accessibility use is enabled (an EWMH window manager runs).
    virtual bool APIEnabled() = 0;
    // Whether the process may use the interface; with prompt, the system may ask the user.
    virtual bool IsProcessTrusted(bool prompt) = 0;

    // The system-wide element, none on failure.
    virtual ElementRef SystemWideElement() = 0;
    // The element of a running application.
    virtual ElementRef ApplicationElement(int64_t processId) = 0;

    // The attribute's value, or none when the element lacks it or the request fails (the
    // error code, when asked for, says which).
    virtual std::optional<Value> AttributeValue(const ElementRef& element, const std::string& name,
                                                int64_t* error = nullptr) = 0;
    // Sets the attribute; 0 or an error code (the element's last error).
    virtual int64_t SetAttributeValue(const ElementRef& element, const std::string& name,
                                      const Value& value) = 0;

    virtual std::shared_ptr<Observer> NewObserver() = 0;

    // ---- Moving and resizing without waiting ----
    // SetAttributeValue for "AXPosition" or "AXSize" only sends the request: it returns as soon
    // as the request is on its way, and the window manager places the window later. Reading
    // the window's position or size right after a set gives where the window still stands.
    // Where the window came to rest shows up as "AXWindowMoved" / "AXWindowResized" (and
    // "AXMoved" / "AXResized") notifications, and, for whoever needs the answer to one
    // request, through AwaitLanding below. A window that refuses a geometry (size limits,
    // character cells) may land elsewhere or not move at all; then no notification comes.

    // Moves and resizes a window in one request (the outer frame, as "AXPosition" and "AXSize"
    // are read); either part may be left out. 0 or an error code, as SetAttributeValue gives.
    virtual int64_t SetFrame(const ElementRef& window, const std::optional<Value>& position,
                             const std::optional<Value>& size);

    // The window's outer frame (a Rect value) once the requests sent so far have been
    // answered: when the window stands where it was asked to be, when the window manager's
    // events about it have fallen quiet, or when the time limit has passed, whichever comes
    // first; none when the window is gone. The handler runs once, later, on the main thread;
    // nothing here waits.
    using LandingHandler = std::function<void(const std::optional<Value>& frame)>;
    virtual void AwaitLanding(const ElementRef& window, std::chrono::milliseconds limit,
                              LandingHandler handler);

    // ---- One notification's reading ----
    // While a scope is open for an element (the notification being handed to the watchers),
    // the service may answer AttributeValue for that element from one reading made for all of
    // its attributes at the first request, instead of asking the desktop at every read. The
    // values are those of the moment of that reading; the scope ends with the notification.
    virtual void BeginReading(const ElementRef& element) { (void)element; }
    virtual void EndReading() {}
};

// Opens a reading scope for the element on the service for as long as it lives.
class ReadingScope {
public:
    ReadingScope(Service& service, const ElementRef& element) : service_(service) {
        service_.BeginReading(element);
    }
    ~ReadingScope() { service_.EndReading(); }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    Service& service_;
};

// The window's outer frame as a Rect value, read from its position and size; none when either
// cannot be read.
std::optional<Value> FrameOf(Service& service, const ElementRef& window);

// The service in use: the one installed, else the X11 backend of the process's display.
Service& Current();
// Installs a service (tests install the fake desktop); none goes back to the default.
void Install(std::shared_ptr<Service> service);

}  // namespace platform::ax
