// The engine on the fake desktop: the desktop installed as the accessibility and workspace
// services behind a recorder of every set request, the engine's lists empty, the log empty.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AppObserverTVX.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "platform/ax/fake/FakeDesktop.h"
#include "platform/sysinfo/SystemInfo.h"

namespace enginetest {

using platform::ax::ElementRef;
using platform::ax::Value;
using platform::ax::fake::FakeDesktop;

// Passes every call to the fake desktop and records the reads and the set requests. With echo
// on, every set request is answered with the window's moved or resized report even when
// nothing changed, as window managers do when they refuse or adjust a request.
class RecordingService : public platform::ax::Service {
public:
    struct Request {
        uint64_t window;
        std::string attribute;
        Value value;
    };

    explicit RecordingService(std::shared_ptr<FakeDesktop> desktop)
        : desktop_(std::move(desktop)) {}

    bool Available() override { return desktop_->Available(); }
    bool APIEnabled() override { return desktop_->APIEnabled(); }
    bool IsProcessTrusted(bool prompt) override { return desktop_->IsProcessTrusted(prompt); }
    ElementRef SystemWideElement() override { return desktop_->SystemWideElement(); }
    ElementRef ApplicationElement(int64_t pid) override {
        return desktop_->ApplicationElement(pid);
    }
    std::optional<Value> AttributeValue(const ElementRef& element, const std::string& name,
                                        int64_t* error) override {
        reads.push_back(name);
        return desktop_->AttributeValue(element, name, error);
    }
    int64_t SetAttributeValue(const ElementRef& element, const std::string& name,
                              const Value& value) override {
        requests.push_back({element->Handle(), name, value});
        const int64_t result = desktop_->SetAttributeValue(element, name, value);
        if (echo && result == 0)
            desktop_->PostNotification(
                element->ProcessID(), element,
                name == platform::ax::kPositionAttribute ? "AXWindowMoved" : "AXWindowResized");
        return result;
    }
    std::shared_ptr<platform::ax::Observer> NewObserver() override {
        return desktop_->NewObserver();
    }
    int64_t SetFrame(const ElementRef& window, const std::optional<Value>& position,
                     const std::optional<Value>& size) override {
        ++frames;
        return Service::SetFrame(window, position, size);
    }
    // The fake desktop places a window at once, so a landing is known at once; with
    // deferLandings on, the test hands the landings over itself, after the window's reports.
    void AwaitLanding(const ElementRef& window, std::chrono::milliseconds,
                      LandingHandler handler) override {
        if (deferLandings)
            landings.push_back(
                [this, window, handler] { handler(platform::ax::FrameOf(*desktop_, window)); });
        else
            handler(platform::ax::FrameOf(*desktop_, window));
    }
    void Land() {
        auto due = std::move(landings);
        landings.clear();
        for (const auto& landing : due) landing();
    }

    std::vector<Request> requests;
    std::vector<std::string> reads;  // the attribute names read, in order
    bool echo = false;
    int frames = 0;  // the requests that moved and resized in one
    bool deferLandings = false;
    std::vector<std::function<void()>> landings;

private:
    std::shared_ptr<FakeDesktop> desktop_;
};

class EngineTest : public testing::Test {
protected:
    EngineTest()
        : desktop_(FakeDesktop::Create()), service_(std::make_shared<RecordingService>(desktop_)) {
        platform::ax::Install(service_);
        platform::workspace::Install(desktop_);
        platform::SystemInfo::SetWorkAreaTopInsetForTesting(0);
        CoreAccessibility::ResetForTesting();
        CoreEngine::xLogEntries.clear();
    }
    ~EngineTest() override {
        CoreAccessibility::ResetForTesting();
        CoreEngine::xLogEntries.clear();
        CoreEngine::SetUniversalNoticePresenter(nullptr);
        platform::SystemInfo::SetWorkAreaTopInsetForTesting(std::nullopt);
        platform::workspace::Install(nullptr);
        platform::ax::Install(nullptr);
    }

    int64_t Launch(int64_t pid, const std::string& name, const std::string& bundleId) {
        desktop_->Launch({pid, name, bundleId, "/usr/bin/" + name});
        return pid;
    }

    uint64_t Open(platform::ax::fake::Window window) {
        const uint64_t id = desktop_->CreateWindow(window);
        desktop_->ProcessEvents();
        return id;
    }

    ElementRef WindowElement(uint64_t id) {
        const auto state = desktop_->WindowState(id);
        const auto windows = desktop_->AttributeValue(
            desktop_->ApplicationElement(state->processId), platform::ax::kWindowsAttribute);
        for (const ElementRef& element : windows->elements)
            if (element->Handle() == id) return element;
        return nullptr;
    }

    AppObserverRef ObserverOf(int64_t pid) {
        AppObserverRef observer = AppObserverTVX::New();
        observer->MainElement = desktop_->ApplicationElement(pid);
        return observer;
    }

    static ProcessInfoRef Info(int64_t pid, const std::string& name, const std::string& bundleId) {
        auto info = std::make_shared<ProcessInfoTVX>();
        info->ProcessID = pid;
        info->Name = name;
        info->BundleID = bundleId;
        return info;
    }

    // The log rows, oldest first.
    static std::vector<std::vector<std::string>> Rows() {
        std::vector<std::vector<std::string>> rows;
        for (auto entry = CoreEngine::xLogEntries.rbegin(); entry != CoreEngine::xLogEntries.rend();
             ++entry)
            rows.push_back((*entry)->Columns);
        return rows;
    }

    // The Notification column of each row, oldest first.
    static std::vector<std::string> RowTexts() {
        std::vector<std::string> texts;
        for (const auto& row : Rows()) texts.push_back(row.at(1));
        return texts;
    }

    std::shared_ptr<FakeDesktop> desktop_;
    std::shared_ptr<RecordingService> service_;
};

}  // namespace enginetest
