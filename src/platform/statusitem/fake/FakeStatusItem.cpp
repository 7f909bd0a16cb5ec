/*
 * Records what a caller does to a status item in a State shared with the service, so a test can
 * still inspect it after the item is destroyed.
 */
#include "platform/statusitem/fake/FakeStatusItem.h"

namespace platform::statusitem {

bool FakeStatusItem::Create() {
    // Throws before the state is touched, so created stays false.
    if (throwOnCreate_) throw SystemError("the tray refused the item");
    state_->created = createResult_;
    return createResult_;
}

void FakeStatusItem::SetImages(const QImage& normal, const QImage& pressed) {
    state_->normal = normal;
    state_->pressed = pressed;
}

void FakeStatusItem::SetMenu(const std::string& title, std::vector<MenuEntry> entries,
                             Chosen chosen) {
    state_->title = title;
    state_->entries = std::move(entries);
    state_->chosen = std::move(chosen);
}

std::unique_ptr<StatusItem> FakeStatusItemService::Make() {
    items.push_back(std::make_shared<FakeStatusItem::State>());
    return std::make_unique<FakeStatusItem>(items.back(), createResult, throwOnCreate);
}

void FakeStatusItemService::Choose(int64_t tag) {
    // Does nothing before an item exists or while the newest one has no callback; the tag is not
    // checked against the entries.
    if (items.empty() || !items.back()->chosen) return;
    items.back()->chosen(tag);
}

}  // namespace platform::statusitem
