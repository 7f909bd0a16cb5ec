// A custom-drawn push button in the textured style: a rounded bar with a gradient face, a
// centred caption (engraved in the light look), a dark glass look, a pressed look while the
// mouse is held inside it, and keyboard pushing when full keyboard access is on.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/CanvasTVX.h"

class TexturedButtonTVX : public CanvasTVX {
public:
    explicit TexturedButtonTVX(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    const std::string& Caption() const { return mCaption; }
    void SetCaption(const std::string& caption);
    bool DrawPressed() const { return mDrawPressed; }
    void SetDrawPressed(bool on);
    bool TextBold() const { return mTextBold; }
    void SetTextBold(bool on);
    bool TextItalic() const { return mTextItalic; }
    void SetTextItalic(bool on);
    bool TextUnderline() const { return mTextUnderline; }
    void SetTextUnderline(bool on);
    bool DarkButton() const { return mDarkButton; }
    void SetDarkButton(bool on);
    bool OnDarkBackground() const { return mOnDarkBackground; }
    void SetOnDarkBackground(bool on);
    bool DynamicHeight() const { return mDynamicHeight; }
    void SetDynamicHeight(bool on);
    // Points; 0 is the font's default size.
    int64_t TextSize() const { return mTextSize; }
    void SetTextSize(int64_t size);

    // Raises Action(0, 0).
    virtual void Push();
    // Decides the size form once, from the height at the first paint.
    virtual void InitializeControl();

    // The release point of a press released inside, or (0, 0) for a key or Push.
    fw::Event<void(int64_t x, int64_t y)> Action;

protected:
    void CanvasOpen() override;
    void CanvasPaint(fw::Graphics& g) override;
    bool CanvasMouseDown(int64_t x, int64_t y) override;
    void CanvasMouseDrag(int64_t x, int64_t y) override;
    void CanvasMouseUp(int64_t x, int64_t y) override;
    bool OnKeyDown(const std::string& key) override;

private:
    struct Face {
        int64_t height;
        int64_t arc;
        bool pressed;
        int64_t scale;
    };

    // Edges included: the release at (Width, Height) still counts.
    bool Inside(int64_t x, int64_t y) const;
    void SetMouseIn(bool inside);
    void Redraw();
    Face FaceFor(bool dark) const;
    void PaintDarkFace(fw::Graphics& g, const Face& face);
    void PaintLightFace(fw::Graphics& g, const Face& face);
    void PaintCaption(fw::Graphics& g, const Face& face, bool dark);

    std::string mCaption;
    bool MousePressed = false;
    bool MouseIn = false;
    bool HasInitialized = false;
    bool small_version = false;
    bool mDrawPressed = false;
    bool mTextBold = false;
    bool mTextItalic = false;
    bool mTextUnderline = false;
    bool mDarkButton = false;
    bool mOnDarkBackground = false;
    bool mDynamicHeight = false;
    int64_t mTextSize = 0;
};
