// Stands in for the platform's status item in the menu bar: an icon in the desktop's system
// tray (XEmbed or StatusNotifier host) whose menu reports the chosen entry by its tag.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::statusitem {

// One entry of the status item's menu.
struct MenuEntry {
    std::string text;  // ignored for a separator
    int64_t tag = 0;
    bool enabled = true;
    bool separator = false;
};

// A failure that the tray itself reports while the item is put in place.
class SystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StatusItem {
public:
    using Chosen = std::function<void(int64_t tag)>;

    virtual ~StatusItem() = default;
    // Puts the item into the tray; false when the tray refuses it. May throw SystemError.
    virtual bool Create() = 0;
    // The normal image and the one shown while the item is pressed.
    virtual void SetImages(const QImage& normal, const QImage& pressed) = 0;
    // Replaces the menu; choosing an entry calls chosen with the entry's tag.
    virtual void SetMenu(const std::string& title, std::vector<MenuEntry> entries,
                         Chosen chosen) = 0;
    // Removes the item from the tray.
    virtual void Close() = 0;
};

// Makes status items and answers whether this session has a tray to show them in.
class Service {
public:
    virtual ~Service() = default;
    virtual bool Available() = 0;
    virtual std::unique_ptr<StatusItem> Make() = 0;
};

// The installed service; the system tray of the display unless one was installed.
Service& Current();
// Installs a service (tests install the fake); none goes back to the system tray.
void Install(std::shared_ptr<Service> service);

}  // namespace platform::statusitem
