// Stands in for the framework's events that a control or companion object raises to its owner.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace fw {

template <class Signature>
class Event;

// Holds at most one handler. Raising without a handler gives the "not handled" answer: a
// value-initialised result (false, 0, nullptr) and by-reference arguments left as they were.
template <class R, class... Args>
class Event<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    // A second handler replaces the first, as the framework allows one per event.
    void Handle(Handler handler) { handler_ = std::move(handler); }
    void Clear() { handler_ = nullptr; }
    bool IsHandled() const { return static_cast<bool>(handler_); }

    R Raise(Args... args) const {
        if constexpr (std::is_void_v<R>) {
            if (handler_) handler_(std::forward<Args>(args)...);
        } else {
            if (!handler_) return R{};
            return handler_(std::forward<Args>(args)...);
        }
    }

private:
    Handler handler_;
};

}  // namespace fw
