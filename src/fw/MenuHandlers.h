// Stands in for the framework's menu handlers: commands bound to menu-item names.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace fw {

// The commands one object answers, by item name. A later binding of a name replaces the
// earlier one, so a subclass that binds a name in its constructor takes the base's place.
class MenuHandlers {
public:
    using Handler = std::function<bool()>;

    virtual ~MenuHandlers() = default;

    void AddMenuHandler(const std::string& itemName, Handler handler) {
        handlers_[itemName] = std::move(handler);
    }
    void RemoveMenuHandler(const std::string& itemName) { handlers_.erase(itemName); }
    bool HasMenuHandler(const std::string& itemName) const {
        return handlers_.count(itemName) != 0;
    }

    // True when a handler for the name ran and reported the command handled.
    bool HandleMenuCommand(const std::string& itemName) {
        const auto found = handlers_.find(itemName);
        return found != handlers_.end() && found->second && found->second();
    }

private:
    std::map<std::string, Handler> handlers_;
};

}  // namespace fw
