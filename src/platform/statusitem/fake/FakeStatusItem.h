// A tray in memory for tests: it records the status items made, their images and menus, and
// chooses menu entries on request.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/statusitem/StatusItem.h"

namespace platform::statusitem {

class FakeStatusItem : public StatusItem {
public:
    struct State {
        bool created = false;
        bool closed = false;
        QImage normal;
        QImage pressed;
        std::string title;
        std::vector<MenuEntry> entries;
        Chosen chosen;
    };

    FakeStatusItem(std::shared_ptr<State> state, bool createResult, bool throwOnCreate)
        : state_(std::move(state)), createResult_(createResult), throwOnCreate_(throwOnCreate) {}

    bool Create() override;
    void SetImages(const QImage& normal, const QImage& pressed) override;
    void SetMenu(const std::string& title, std::vector<MenuEntry> entries, Chosen chosen) override;
    void Close() override { state_->closed = true; }

private:
    std::shared_ptr<State> state_;
    bool createResult_;
    bool throwOnCreate_;
};

class FakeStatusItemService : public Service {
public:
    bool available = true;
    bool createResult = true;
    bool throwOnCreate = false;
    // One record per item made, in order.
    std::vector<std::shared_ptr<FakeStatusItem::State>> items;

    bool Available() override { return available; }
    std::unique_ptr<StatusItem> Make() override;
    // Chooses the entry with the tag in the newest item's menu, as a click would.
    void Choose(int64_t tag);
};

}  // namespace platform::statusitem
