// The slot of an installable service: the installed one wins, and the backend's default is not
// even asked for while one is installed (so tests with fakes open no display).
#include <gtest/gtest.h>

#include <memory>

#include "platform/InstalledService.h"

namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual int Id() const = 0;
};

struct NumberedGreeter : Greeter {
    explicit NumberedGreeter(int id) : id(id) {}
    int Id() const override { return id; }
    int id;
};

TEST(InstalledServiceTest, TheInstalledServiceWinsAndTheDefaultIsMadeOnlyWithoutOne) {
    using Slot = platform::InstalledService<Greeter>;
    NumberedGreeter fallback(0);
    int defaultsAskedFor = 0;
    const auto current = [&]() -> Greeter& {
        return Slot::Current([&]() -> Greeter& {
            ++defaultsAskedFor;
            return fallback;
        });
    };

    EXPECT_EQ(current().Id(), 0);
    EXPECT_EQ(defaultsAskedFor, 1);

    Slot::Install(std::make_shared<NumberedGreeter>(7));
    EXPECT_EQ(current().Id(), 7);
    EXPECT_EQ(defaultsAskedFor, 1) << "no default while one is installed";

    Slot::Install(nullptr);
    EXPECT_EQ(current().Id(), 0);
    EXPECT_EQ(defaultsAskedFor, 2);
}

}  // namespace
