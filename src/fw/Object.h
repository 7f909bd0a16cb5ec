// Stands in for the framework's reference-counted object base.
#pragma once

#include <memory>

namespace fw {

// Base of every framework object that a variant value can hold by reference.
class Object {
public:
    virtual ~Object() = default;
};

using ObjectRef = std::shared_ptr<Object>;

}  // namespace fw
