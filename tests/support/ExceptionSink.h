// Catches the exceptions that reach the framework's dispatch boundary while it lives, noting
// each one's text, and then lets the handler go again.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "fw/Application.h"

namespace testsupport {

class ExceptionSink {
public:
    ExceptionSink() {
        fw::Application::SetUnhandledExceptionHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                messages.push_back(e.what());
            }
            return true;
        });
    }
    ~ExceptionSink() { fw::Application::SetUnhandledExceptionHandler(nullptr); }
    ExceptionSink(const ExceptionSink&) = delete;
    ExceptionSink& operator=(const ExceptionSink&) = delete;

    std::vector<std::string> messages;
};

}  // namespace testsupport
