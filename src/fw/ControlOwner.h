// Stands in for the framework's control list of a window or an embedded container.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class Control;
class Window;

// Holds the owner's controls in creation order. Walks go over this list, never over Qt's
// child tree, and a container's controls belong to the container, not to its window.
class ControlOwner {
public:
    ControlOwner() = default;
    virtual ~ControlOwner();
    ControlOwner(const ControlOwner&) = delete;
    ControlOwner& operator=(const ControlOwner&) = delete;

    int64_t ControlCount() const { return static_cast<int64_t>(controls_.size()); }
    // Throws OutOfBoundsException outside 0 .. ControlCount() - 1.
    Control* ControlAt(int64_t index) const;
    // The first control of that name, or nullptr.
    Control* FindControl(const std::string& name) const;
    // The member of a control set: that name and that index, or nullptr.
    Control* FindControl(const std::string& name, int64_t index) const;

    // The widget whose top-left corner is (0, 0) for the owner's controls.
    virtual QWidget* ContentWidget() const = 0;
    // The top-level window that holds the owner (itself for a window).
    virtual Window* TrueWindow() const = 0;

private:
    friend class Control;
    void Add(Control* control) { controls_.push_back(control); }
    void Remove(Control* control);

    std::vector<Control*> controls_;
};

}  // namespace fw
