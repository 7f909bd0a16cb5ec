// The attribute reader turns every kind of interface value into a plain value, or nil.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/CoreAccessibility.h"
#include "fw/Geometry.h"
#include "platform/ax/fake/FakeDesktop.h"

namespace {

using platform::ax::ElementArray;
using platform::ax::ElementRef;
using platform::ax::Value;
using platform::ax::fake::FakeDesktop;

// Reads attributes of a window on a fake desktop through GetAXAttrValueTVX and checks the variant
// that comes back. ReadProbe plants a chosen value under a probe attribute and reads it again,
// which lets the tests try value kinds directly. Supported kinds keep their type in the result,
// and what cannot be read or represented gives nil, not an exception. The desktop is installed
// globally, so the fixture puts it in place first and takes it away at the end.
constexpr int64_t kProcess = 640;
constexpr const char* kProbe = "AXProbe";

class CoreAccessibilityAttributesTest : public testing::Test {
protected:
    CoreAccessibilityAttributesTest() : desktop_(FakeDesktop::Create()) {
        platform::ax::Install(desktop_);
        desktop_->Launch({kProcess, "Probe", "org.example.probe", "/usr/bin/probe"});
        id_ = desktop_->CreateWindow({.processId = kProcess, .title = "Probe window"});
        // The reader takes an element, not a window number, so the fixture fetches one from the
        // application's window list; index 0 is right because one window exists so far.
        window_ = desktop_
                      ->AttributeValue(desktop_->ApplicationElement(kProcess),
                                       platform::ax::kWindowsAttribute)
                      ->elements.at(0);
    }
    ~CoreAccessibilityAttributesTest() override { platform::ax::Install(nullptr); }

    fw::Variant ReadProbe(const Value& value) {
        desktop_->OverrideAttribute(id_, kProbe, value);
        return CoreAccessibility::GetAXAttrValueTVX(window_, kProbe);
    }

    std::shared_ptr<FakeDesktop> desktop_;
    uint64_t id_ = 0;
    ElementRef window_;
};

struct GeometryCase {
    Value value;
    std::vector<int64_t> expected;  // empty: nil
};

class CoreAccessibilityGeometryTest : public CoreAccessibilityAttributesTest,
                                      public testing::WithParamInterface<GeometryCase> {};

// The members of the geometry read, with the kind that held them.
std::pair<Value::Type, std::vector<int64_t>> Members(const fw::Variant& result) {
    // A point and a size both have two members, so the type is returned with them to tell them
    // apart.
    if (auto rect = result.As<fw::Rect>())
        return {Value::Type::Rect, {rect->Left, rect->Top, rect->Width, rect->Height}};
    if (auto size = result.As<fw::Size>()) return {Value::Type::Size, {size->Width, size->Height}};
    if (auto point = result.As<fw::Point>()) return {Value::Type::Point, {point->X, point->Y}};
    return {Value::Type::Other, {}};
}

TEST_P(CoreAccessibilityGeometryTest, TruncatesTowardZeroOrGivesNil) {
    const GeometryCase& c = GetParam();
    const fw::Variant result = ReadProbe(c.value);
    EXPECT_EQ(result.IsNil(), c.expected.empty());
    const auto [type, members] = Members(result);
    EXPECT_EQ(members, c.expected);
    if (!c.expected.empty()) {
        // Skipped for nil, where Members gives Other while the case still names the type that was
        // planted.
        EXPECT_EQ(type, c.value.type);
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Truncation differs from rounding down for negative numbers: -3.9 gives -3 and -0.5 gives 0, not
// -4 and -1. 1e30 and -1e19 lie outside the 64-bit integer range, about 9.2e18 either way. One bad
// member makes the whole value nil: the point with NaN is dropped although its 4 is fine.
INSTANTIATE_TEST_SUITE_P(Values, CoreAccessibilityGeometryTest,
                         testing::Values(GeometryCase{Value::MakePoint(10.7f, 22.2f), {10, 22}},
                                         GeometryCase{Value::MakeSize(799.9f, 600.0f), {799, 600}},
                                         GeometryCase{Value::MakePoint(-3.9f, -0.5f), {-3, 0}},
                                         GeometryCase{Value::MakeRect(1.9f, -2.9f, 300.5f, 200.99f),
                                                      {1, -2, 300, 200}},
                                         GeometryCase{Value::MakePoint(kNaN, 4), {}},
                                         GeometryCase{Value::MakeSize(12, kInfinity), {}},
                                         GeometryCase{Value::MakeRect(0, 0, 1e30f, 5), {}},
                                         GeometryCase{Value::MakePoint(-1e19f, 0), {}}));

TEST_F(CoreAccessibilityAttributesTest, ReadsTextsBooleansAndElements) {
    EXPECT_EQ(
        CoreAccessibility::GetAXAttrValueTVX(window_, platform::ax::kTitleAttribute).StringValue(),
        "Probe window");
    const fw::Variant modal =
        CoreAccessibility::GetAXAttrValueTVX(window_, platform::ax::kModalAttribute);
    EXPECT_EQ(modal.Kind(), fw::VariantKind::Boolean);
    EXPECT_FALSE(modal.BooleanValue());
    EXPECT_TRUE(ReadProbe(Value::MakeBoolean(true)).BooleanValue());

    // An empty text is still a value, so callers can tell it from a missing attribute, which gives
    // nil.
    const fw::Variant empty = ReadProbe(Value::MakeString(""));
    EXPECT_EQ(empty.Kind(), fw::VariantKind::Text);
    EXPECT_EQ(empty.StringValue(), "");

    auto close = CoreAccessibility::GetAXAttrValueTVX(window_, platform::ax::kCloseButtonAttribute)
                     .As<platform::ax::Element>();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->ProcessID(), kProcess);
}

TEST_F(CoreAccessibilityAttributesTest, ReadsTheWindowListAsAnElementArray) {
    const uint64_t second = desktop_->CreateWindow({.processId = kProcess});
    auto windows = CoreAccessibility::GetAXAttrValueTVX(desktop_->ApplicationElement(kProcess),
                                                        platform::ax::kWindowsAttribute)
                       .As<ElementArray>();
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->Count(), 2);
    // The newest window comes first in the list.
    EXPECT_EQ(windows->Item(0)->Handle(), second);
    EXPECT_EQ(*windows->Item(1), *window_);

    // An empty list is an array with no elements, not nil.
    auto none = ReadProbe(Value::MakeArray({})).As<ElementArray>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Count(), 0);
}

TEST_F(CoreAccessibilityAttributesTest, GivesNilForMissingUnsupportedAndFailedReads) {
    EXPECT_TRUE(CoreAccessibility::GetAXAttrValueTVX(window_, "AXNoSuchAttribute").IsNil());
    EXPECT_TRUE(ReadProbe(Value::MakeNumber(3.5)).IsNil());
    EXPECT_TRUE(ReadProbe(Value{}).IsNil());
    EXPECT_TRUE(ReadProbe(Value::MakeElement(nullptr)).IsNil());

    // window_ still refers to the destroyed window; reading through it gives nil.
    desktop_->DestroyWindow(id_);
    EXPECT_TRUE(
        CoreAccessibility::GetAXAttrValueTVX(window_, platform::ax::kTitleAttribute).IsNil());
    EXPECT_TRUE(
        CoreAccessibility::GetAXAttrValueTVX(nullptr, platform::ax::kTitleAttribute).IsNil());
}

TEST_F(CoreAccessibilityAttributesTest, AsksTheInstalledDesktop) {
    auto other = FakeDesktop::Create();
    other->Launch({kProcess, "Other", "", ""});
    // The second desktop gets a window with the same id and process, so the element obtained from
    // the first one matches there too. The title then shows which desktop answered: the one
    // installed at the time of the call, not the one the element came from.
    other->CreateWindow({.id = id_, .processId = kProcess, .title = "Other desktop"});
    platform::ax::Install(other);
    EXPECT_EQ(
        CoreAccessibility::GetAXAttrValueTVX(window_, platform::ax::kTitleAttribute).StringValue(),
        "Other desktop");
}

}  // namespace
