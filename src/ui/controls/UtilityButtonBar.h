// One segment of the thin bar under a list: an icon push button, a filler that carries the
// bar's gradient and border on, a drop-down button, a button with a caption, or a drag handle
// that proposes new positions for itself while it is dragged.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "fw/Variant.h"
#include "ui/controls/CanvasTVX.h"

class UtilityButtonBar : public CanvasTVX {
public:
    explicit UtilityButtonBar(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    std::string TextFont = "System";
    int64_t TextSize = 0;
    bool IsButton = false;
    bool HasLeftBorder = false;
    bool HasBottomBorder = false;
    bool HasRightBorder = false;
    bool IsPopupButton = false;
    fw::Variant CaptionTag;
    bool HasTopBorder = false;
    bool IsResizerHandle = false;

    const std::string& Caption() const { return mCaption; }
    void SetCaption(const std::string& caption);
    bool TextItalic() const { return mTextItalic; }
    void SetTextItalic(bool on);
    bool TextUnderline() const { return mTextUnderline; }
    void SetTextUnderline(bool on);
    bool TextBold() const { return mTextBold; }
    void SetTextBold(bool on);
    bool DrawPressed() const { return mDrawPressed; }
    void SetDrawPressed(bool on);
    // 1 is left; any other value centres the caption. Shown at the next paint.
    int64_t CaptionAlignment() const { return mCaptionAlignment; }
    void SetCaptionAlignment(int64_t alignment) { mCaptionAlignment = alignment; }
    // Shown at the next paint.
    fw::Color BorderColor() const { return mBorderColor; }
    void SetBorderColor(fw::Color color) { mBorderColor = color; }
    PictureTVXRef Icon() const { return mIcon; }
    void SetIcon(PictureTVXRef icon);

    // A button raises Action(0, 0); other segments do nothing.
    virtual void Push();

    fw::Event<void(int64_t x, int64_t y)> Action;
    // Asked at every paint while Icon is none.
    fw::Event<PictureTVXRef()> ProvideIcons;
    fw::Event<void(int64_t position)> RequestNewPosition;
    fw::Event<void(int64_t x, int64_t y)> DoubleClick;

protected:
    void CanvasPaint(fw::Graphics& g) override;
    bool CanvasMouseDown(int64_t x, int64_t y) override;
    void CanvasMouseDrag(int64_t x, int64_t y) override;
    void CanvasMouseUp(int64_t x, int64_t y) override;
    void CanvasOpen() override;
    void CanvasActivate() override;
    void CanvasDeactivate() override;
    // A double click is told from the press times alone, so that one double click is one
    // DoubleClick; the toolkit's own double-click report would be a second.
    void OnDoubleClick() override {}
    bool OnKeyDown(const std::string& key) override;

private:
    // The pointer in the coordinates of the window that holds the control.
    QPoint PointerInWindow() const;
    void ChooseIcons();
    void PaintBackground(fw::Graphics& g);
    void PaintTriangle(fw::Graphics& g);
    int64_t Baseline(fw::Graphics& g) const;
    int64_t PaintIcon(fw::Graphics& g, bool enabled);
    void PaintCaption(fw::Graphics& g, int64_t textLeft);
    void PaintBorders(fw::Graphics& g);
    void ProposePosition();

    std::string mCaption;
    int64_t mCaptionAlignment = 0;
    PictureTVXRef pIcon;
    PictureTVXRef pIconDisabled;
    // The icon that pIconDisabled was made from.
    PictureTVXRef pIconDisabledSource;
    int64_t xMouseDown = 0;
    int64_t yMouseDown = 0;
    int64_t iDownMode = 0;
    // No press yet: far enough back that the first press is never a double click.
    double lastClickTicks = -std::numeric_limits<double>::infinity();
    bool mTextItalic = false;
    bool mTextBold = false;
    bool mTextUnderline = false;
    bool mDrawPressed = false;
    fw::Color mBorderColor;
    PictureTVXRef mIcon;
};
