// One entry of the status menu: a command item or a separator; choosing it runs the command of
// its tag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class StatusMenuItemTVX {
public:
    static std::shared_ptr<StatusMenuItemTVX> MakeItem(const std::string& text, int64_t tag,
                                                       bool enabled);
    static std::shared_ptr<StatusMenuItemTVX> MakeSeparator();

    const std::string& Text() const { return text_; }
    int64_t Tag() const { return tag_; }
    bool Enabled() const { return enabled_; }
    bool IsSeparator() const { return separator_; }

    // Runs the command of the item's tag.
    void Action() const;
    // Runs the command of a tag: the status menu's dispatch table.
    static void RunCommand(int64_t tag);

private:
    std::string text_;
    int64_t tag_ = 0;
    bool enabled_ = true;
    bool separator_ = false;
};

using StatusMenuItemTVXRef = std::shared_ptr<StatusMenuItemTVX>;
