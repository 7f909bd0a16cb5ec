// Stands in for the framework's call-stack facilities: the frames of the running thread and
// readable, demangled texts for them and for type names.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

namespace fw {

// The return addresses of the calling thread, innermost first, without the innermost `skip`
// frames (this function itself is never included).
std::vector<void*> CaptureFrames(int skip = 0);

// One text per frame: the module, the demangled function with its offset, and the address.
std::vector<std::string> DescribeFrames(const std::vector<void*>& frames);

// The readable form of a mangled C++ name; the name itself when it cannot be demangled.
std::string Demangle(const char* mangled);

// The full name of a type, for example "fw::NilObjectException".
inline std::string TypeName(const std::type_info& type) {
    return Demangle(type.name());
}

}  // namespace fw
