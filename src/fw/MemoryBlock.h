// Stands in for the framework's memory block: a run of bytes with a size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fw/Object.h"

namespace fw {

class MemoryBlock : public Object {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    explicit MemoryBlock(const std::string& bytes) : bytes_(bytes.begin(), bytes.end()) {}

    int64_t Size() const { return static_cast<int64_t>(bytes_.size()); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t>& Bytes() { return bytes_; }
    std::string StringValue() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<uint8_t> bytes_;
};

using MemoryBlockRef = std::shared_ptr<MemoryBlock>;

}  // namespace fw
