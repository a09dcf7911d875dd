#pragma once

#include <memory>
#include <string>

#include "ui/toolkit/control.h"

namespace korvane::toolkit {

// A read-only rich-text area: paragraphs of text with an alignment and a
// minimum line spacing, and pictures. Its window shows it with a native
// text view inside the control's rectangle.
class CRichEditUI : public CControlUI {
public:
    enum class Alignment { Left, Center, Right };

    CRichEditUI();
    ~CRichEditUI() override;
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    // The whole text, plain; SetText replaces everything with plain text.
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void Clear() { SetText(std::string()); }
    // Appends text as paragraphs at the end, with the alignment and, when
    // lineSpacingTwips > 0, lines at least that high (1/1440 inch).
    void AppendText(const std::string& text, Alignment alignment, int lineSpacingTwips = 0);
    // Appends a picture from a file, centred, shrunk to fit the control
    // when larger. Returns its drawn size; {0, 0} when the file is not a
    // picture that can be drawn (damaged, too large to decode, or of 2 x 2
    // pixels or less).
    Size AppendPicture(const std::string& path);
    // The largest picture the control shows unshrunk.
    Size PictureRoom() const;

    int GetParagraphCount() const;
    std::string GetParagraphText(int index) const;
    Alignment GetParagraphAlignment(int index) const;
    int GetPictureCount() const;
    // The drawn size of the index-th picture.
    Size GetPictureSize(int index) const;

    void SetPos(const Rect& pos) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void DoInit() override;
    void SetAttribute(std::string_view name, std::string_view value) override;

    struct Impl;

private:
    void SyncView();
    Size FittedSize(int width, int height) const;
    std::unique_ptr<Impl> impl_;
};

}  // namespace korvane::toolkit
