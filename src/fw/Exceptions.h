// Stands in for the framework's runtime exceptions (nil object, out of bounds, type mismatch, ...).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "fw/Backtrace.h"

namespace fw {

// Every exception of the framework remembers the call stack where it was made, so that a
// crash report can show where it came from.
class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const std::string& message)
        : std::runtime_error(message), frames_(CaptureFrames(1)) {}

    // The call stack where the exception was made, innermost first, one text per frame.
    std::vector<std::string> Stack() const { return DescribeFrames(frames_); }

private:
    std::vector<void*> frames_;
};

// An operation was given, or reached, an object that is not there.
class NilObjectException : public RuntimeException {
public:
    NilObjectException() : RuntimeException("NilObjectException") {}
    explicit NilObjectException(const std::string& message) : RuntimeException(message) {}
};

// An index or position lies outside the valid range.
class OutOfBoundsException : public RuntimeException {
public:
    OutOfBoundsException() : RuntimeException("OutOfBoundsException") {}
    explicit OutOfBoundsException(const std::string& message) : RuntimeException(message) {}
};

// A value was taken as a kind that it does not hold.
class TypeMismatchException : public RuntimeException {
public:
    TypeMismatchException() : RuntimeException("TypeMismatchException") {}
    explicit TypeMismatchException(const std::string& message) : RuntimeException(message) {}
};

// A dictionary was asked for a key that it does not hold.
class KeyNotFoundException : public RuntimeException {
public:
    KeyNotFoundException() : RuntimeException("KeyNotFoundException") {}
    explicit KeyNotFoundException(const std::string& message) : RuntimeException(message) {}
};

// The system refused an operation that it does not support here.
class UnsupportedOperationException : public RuntimeException {
public:
    UnsupportedOperationException() : RuntimeException("UnsupportedOperationException") {}
    explicit UnsupportedOperationException(const std::string& message)
        : RuntimeException(message) {}
};

}  // namespace fw
