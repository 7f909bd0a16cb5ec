/*
 * Keeps an owner's controls in a list and finds them by position, name or name and index. The list
 * holds plain pointers and deletes none of them; controls enter and leave it through their own
 * constructor and destructor.
 */
#include "fw/ControlOwner.h"

#include <algorithm>

#include "fw/Control.h"
#include "fw/Exceptions.h"

namespace fw {

// Afterwards a control's destructor sees a null owner and does not reach into the destroyed list.
ControlOwner::~ControlOwner() {
    // The controls' widgets outlive this part of the owner by a moment; they must not call back.
    for (Control* control : controls_) control->owner_ = nullptr;
}

Control* ControlOwner::ControlAt(int64_t index) const {
    if (index < 0 || index >= ControlCount()) {
        throw OutOfBoundsException("Control index " + std::to_string(index) + " out of range");
    }
    return controls_[static_cast<size_t>(index)];
}

Control* ControlOwner::FindControl(const std::string& name) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [&](const Control* c) { return c->Name == name; });
    return found == controls_.end() ? nullptr : *found;
}

Control* ControlOwner::FindControl(const std::string& name, int64_t index) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(), [&](const Control* c) {
        return c->Name == name && c->Index == index;
    });
    return found == controls_.end() ? nullptr : *found;
}

void ControlOwner::Remove(Control* control) {
    // Closes the gap and keeps the order, so the controls behind the removed one move down one
    // index.
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

}  // namespace fw
