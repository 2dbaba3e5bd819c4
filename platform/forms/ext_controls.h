// Panels, the splitter, the picture, the flat speed button and the status bar.
#pragma once

#include "platform/forms/control.h"

#include <memory>
#include <string>

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container with optional bevels; its children are placed inside it by Align.
class TPanel : public TControl {
public:
  explicit TPanel(TControl* parent);
  void SetBevelOuter(TBevelCut cut);
  void SetBevelInner(TBevelCut cut);
  TBevelCut BevelOuter() const { return outer_; }
  TBevelCut BevelInner() const { return inner_; }

private:
  void ApplyBevel();
  TBevelCut outer_ = bvRaised;
  TBevelCut inner_ = bvNone;
};

// A thin bar the user drags to resize the sibling aligned to the same edge just before it.
// Aligned top or bottom it is horizontal with the vertical-resize cursor; left or right, the
// other way round. Default: alLeft, 3 wide.
class TSplitter : public TControl {
public:
  explicit TSplitter(TControl* parent);
  // The sibling a drag resizes (nullptr when there is none).
  TControl* ResizedControl() const;
  // Moves the splitter by delta design units, as a drag does.
  void DragBy(int delta);
  void SetAlign(TAlign align) override;
};

// A picture; empty until an image is loaded.
class TImage : public TControl {
public:
  explicit TImage(TControl* parent);
  // Loads an image file (any format Qt reads, resource paths included); false if it fails.
  bool LoadFromFile(const std::string& path);
};

// A flat tool button with a glyph: a picture holding NumGlyphs images side by side (normal,
// disabled). A bitmap is shown at its pixel size in design units; unless it has transparency
// of its own (an XPM colour "None"), the colour of its bottom-left pixel is transparent. An
// SVG picture is laid out in design units too (its width and height) and drawn at the
// screen's own resolution, so that it stays sharp at every scale.
class TSpeedButton : public TControl {
public:
  explicit TSpeedButton(TControl* parent);
  void SetFlat(bool flat);
  void SetNumGlyphs(int count);
  // From an image file, or from an XPM held in the program's own source.
  bool LoadGlyph(const std::string& path);
  void SetGlyphXpm(const char* const* xpm);
  void SetGlyphSvg(const char* svg);
  bool HasGlyph() const { return hasGlyph_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  void Click();

protected:
  void FormChanged() override;

private:
  void ApplyGlyph();
  int numGlyphs_ = 1;
  bool hasGlyph_ = false;
  std::string caption_;
  struct GlyphData;
  std::shared_ptr<GlyphData> glyph_;
};

// A status bar along the bottom edge (alBottom, 19 high by default) showing one text across
// its whole width: the simple panel, the only kind offered, a sunken panel with the text
// inside it. A text wider than the panel loses its end to "…".
class TStatusBar : public TControl {
public:
  explicit TStatusBar(TControl* parent);
  ~TStatusBar() override;
  void SetSimplePanel(bool simple) { simplePanel_ = simple; }
  bool SimplePanel() const { return simplePanel_; }
  const std::string& SimpleText() const { return simpleText_; }
  // Also replaces a hint shown: the window's news is newer than the hint.
  void SetSimpleText(const std::string& text);
  // The text as the panel shows it at its present width, elided or whole: the hint while
  // one shows, else the simple text.
  std::string ShownText() const;

  // On: the long hints of the controls and menu items of this bar's form show here, in
  // place of the simple text while the mouse is over them, and go no further (the
  // application hint stays as it was). The simple text is back once the mouse is over a
  // control without a hint or in another window.
  void SetAutoHint(bool on) { autoHint_ = on; }
  bool AutoHint() const { return autoHint_; }
  const std::string& HintShown() const { return hint_; }
  // What the application's hint filter calls for the control or menu of form: every
  // auto-hint bar of that form shows hint, those of other forms drop theirs. False when
  // form has no such bar, and the hint is the application's.
  static bool ShowFormHint(const TControl* form, const std::string& hint);

private:
  void Show();
  bool simplePanel_ = true;
  bool autoHint_ = false;
  std::string simpleText_;
  std::string hint_;
};
