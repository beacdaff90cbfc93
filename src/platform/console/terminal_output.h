// The screen writer: keeps a copy of what the terminal shows and sends only the cells that
// differ from the program's video cells, with the shortest cursor moves and attribute
// changes it knows. It writes its own escape sequences from the capability strings given
// at start-up, so it can be driven by a made-up terminal in tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace platform {

// What the writer needs to know of a terminal: ready-made strings, never templates.
struct OutputCaps {
  // Absolute cursor address, rows and columns counted from 0.
  std::function<std::string(int row, int col)> Move;
  bool AnsiMoves = false;   // CSI n C and CSI n D move right and left within a row
  bool AnsiRepeat = false;  // CSI n b repeats the character just written n more times
  // The repeat also works after a multi-byte character. tmux and screen ignore it there,
  // even when TERM claims an xterm, so the backdrop would show one shade per row.
  bool RepeatWide = false;
  std::string Clear;            // clears the screen and homes the cursor
  bool BackColorErase = false;  // Clear and Erase fill with the current background colour
  // Blanks `count` cells from the cursor on without moving it; null when the terminal
  // cannot. Used only together with BackColorErase and AnsiMoves.
  std::function<std::string(int count)> Erase;
  // From any state, the sequence that sets an attribute byte.
  std::array<std::string, 256> SetAttr;
  bool SetAttrLeavesLineDrawing = false;  // SetAttr also switches back to the normal set
  // Changing only the foreground (16) or only the background (8); allowed between two
  // attributes with the same Modes value, and only when the string is not empty.
  std::array<std::string, 16> Foreground;
  std::array<std::string, 8> Background;
  std::array<uint8_t, 256> Modes{};   // bold, blink, reverse...: what SetAttr alone resets
  std::array<bool, 256> Invisible{};  // the attribute shows no character (monochrome 0x00)
  std::string EnterLineDrawing, LeaveLineDrawing;
  std::string CursorHidden, CursorNormal, CursorVeryVisible;
  // The cursor's shape, sent after CursorNormal; both empty when the terminal cannot set
  // it, and then CursorVeryVisible alone tells the two looks apart.
  std::string CursorBlock, CursorUnderline;
};

// How each code page 437 code goes out: its bytes, and whether they belong to the
// terminal's line-drawing set.
struct GlyphSet {
  std::array<std::string, 256> Bytes;
  std::array<bool, 256> LineDrawing{};
  // Shown as a blank in the cell's foreground colour (its colours swapped): the blocks
  // where the terminal has none, so that a button's shadow stays a shadow and never
  // reads as text ("YES#").
  std::array<bool, 256> Inverse{};
};

// How the locale's character set writes a Unicode character: its bytes, or "" when the set
// has no such character.
using CharsetEncoder = std::function<std::string(char32_t ch)>;

// UTF-8 glyphs, or (utf8 false) the locale's own character where `charset` has it, the
// line-drawing set where `acsc` (the terminal's table of VT100 character pairs) has the
// character, the blocks as blanks in their foreground colour (Inverse), and ASCII for the
// rest.
GlyphSet MakeGlyphs(bool utf8, const std::string& acsc, const CharsetEncoder& charset = nullptr);

// The look of the cursor for a BIOS cursor shape.
enum class CursorLook { Hidden, Normal, VeryVisible };
CursorLook LookOfShape(uint16_t shape);

class ScreenWriter {
 public:
  ScreenWriter(OutputCaps&& caps, GlyphSet&& glyphs);

  // The program's rows and the terminal's size. Forgets what the terminal shows.
  void Resize(int rows, int term_rows, int term_cols);
  // Appends the bytes that clear the terminal, and notes what it then shows.
  void Clear(std::string& out);
  // Forgets the terminal's contents, attribute, character set and cursor (after
  // something else wrote to it); the next Update repaints every cell.
  void Forget();
  // Appends the bytes that make the terminal show `cells` (80 x rows, row after row)
  // and the cursor at (col0, row0) with `look`.
  void Update(const Cell* cells, int col0, int row0, CursorLook look, std::string& out);
  // Takes the attribute strings of `caps` (SetAttr, Foreground, Background, Modes,
  // SetAttrLeavesLineDrawing) in place of its own, as when the colours are chosen again;
  // the rest of `caps` is not read. The terminal's attribute is then not known.
  void SetAttributes(OutputCaps&& caps);
  // The capability strings it writes with.
  const OutputCaps& Caps() const { return caps_; }
  // Whether a cursor shape (CursorBlock, CursorUnderline) has been sent since the start.
  bool ShapeSent() const { return shape_sent_; }

 private:
  struct Shown {
    Cell Value;
    bool Known = false;
  };
  void MoveTo(int row, int col, std::string& out);
  std::string RightBy(int row, int count) const;  // rewrites cells: "" when it cannot
  void SetAttribute(uint8_t attr, std::string& out);
  uint8_t ShownAttr(const Cell& cell) const;  // the attribute the cell is written in
  void SetCharset(bool line_drawing, std::string& out);
  // Writes `count` cells of `cell` from column `col`; the cursor's column afterwards.
  int WriteRun(const Cell& cell, int col, int count, std::string& out);
  void LookAs(CursorLook look, std::string& out);

  OutputCaps caps_;
  GlyphSet glyphs_;
  bool uses_line_drawing_ = false;  // some glyph is in the line-drawing set
  int rows_ = 25, term_rows_ = 25, term_cols_ = 80;
  std::vector<Shown> shown_;
  int at_row_ = -1, at_col_ = -1;  // the terminal's cursor; -1 when not known
  int attr_ = -1;                  // the terminal's attribute; -1 when not known
  int line_drawing_ = -1;          // the terminal's character set; -1 when not known
  int look_ = -1;                  // the terminal's cursor look; -1 when not known
  bool shape_sent_ = false;        // the user's shape is gone until it is given back
};

}  // namespace platform
