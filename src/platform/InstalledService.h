// The slot of an installable platform service: the service installed in its place (tests put
// a fake there), else the backend's default, which is asked for only while none is installed.
#pragma once

#include <memory>
#include <utility>

namespace platform {

template <class Service>
class InstalledService {
public:
    // The installed service, else the one fallback() gives.
    template <class Fallback>
    static Service& Current(Fallback&& fallback) {
        if (Slot()) return *Slot();
        return std::forward<Fallback>(fallback)();
    }

    // Installs a service; none goes back to the default.
    static void Install(std::shared_ptr<Service> service) { Slot() = std::move(service); }

private:
    static std::shared_ptr<Service>& Slot() {
        static std::shared_ptr<Service> slot;
        return slot;
    }
};

}  // namespace platform
