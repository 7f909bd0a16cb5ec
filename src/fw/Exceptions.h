// Stands in for the framework's runtime exceptions (nil object, out of bounds, type mismatch, ...).
#pragma once

#include <stdexcept>
#include <string>

namespace fw {

class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const std::string& message) : std::runtime_error(message) {}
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
    explicit UnsupportedOperationException(const std::string& message) : RuntimeException(message) {}
};

}  // namespace fw
