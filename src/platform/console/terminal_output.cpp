#include "platform/console/terminal_output.h"

#include <algorithm>
#include <utility>

#include "platform/console/cp437_glyphs.h"

namespace platform {

namespace {

// The locale's character for a code when it has one that takes a single cell: one byte,
// and not one that an 8-bit terminal takes for a control (0x80..0x9F). The multi-byte
// sets of East Asia have the box and block characters, but two cells wide.
std::string CharsetGlyph(uint8_t code, const CharsetEncoder& charset) {
  if (!charset) return "";
  std::string bytes = charset(Cp437ToUnicode(code));
  if (bytes.size() != 1) return "";
  auto byte = static_cast<uint8_t>(bytes[0]);
  if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0)) return "";
  return bytes;
}

// The full block and the half blocks, which neither the VT100 line-drawing set nor the
// 8-bit sets of the West have (a terminal's "0" is the full block at best): as ASCII they
// would be "#".
bool IsBlock(uint8_t code) {
  return code >= 0xDB && code <= 0xDF;
}

}  // namespace

GlyphSet MakeGlyphs(bool utf8, const std::string& acsc, const CharsetEncoder& charset) {
  GlyphSet set;
  for (int code = 0; code < 256; ++code) {
    auto c = static_cast<uint8_t>(code);
    // The last code is a no-break space: a plain blank shows the same everywhere.
    if (code == 0 || code == 0xFF) {
      set.Bytes[c] = " ";
      continue;
    }
    if (utf8) {
      set.Bytes[c] = Utf8Encode(Cp437ToUnicode(c));
      continue;
    }
    set.Bytes[c] = CharsetGlyph(c, charset);
    if (!set.Bytes[c].empty()) continue;
    set.Bytes[c] = std::string(1, Cp437ToAscii(c));
    set.Inverse[c] = IsBlock(c);
    if (set.Inverse[c]) set.Bytes[c] = " ";
    char vt = Cp437ToLineDrawing(c);
    for (size_t i = 0; vt != 0 && i + 1 < acsc.size(); i += 2) {
      if (acsc[i] == vt) {
        set.Bytes[c] = std::string(1, acsc[i + 1]);
        set.LineDrawing[c] = true;
        set.Inverse[c] = false;
        break;
      }
    }
  }
  return set;
}

CursorLook LookOfShape(uint16_t shape) {
  int start = shape >> 8, end = shape & 0xFF;
  if ((start & 0x20) != 0) return CursorLook::Hidden;
  // A block that starts well above its end line is the insert-mode cursor.
  return end - start >= 3 ? CursorLook::VeryVisible : CursorLook::Normal;
}

ScreenWriter::ScreenWriter(OutputCaps&& caps, GlyphSet&& glyphs)
    : caps_(std::move(caps)), glyphs_(std::move(glyphs)) {
  for (bool line_drawing : glyphs_.LineDrawing) uses_line_drawing_ |= line_drawing;
  Resize(rows_, term_rows_, term_cols_);
}

void ScreenWriter::Resize(int rows, int term_rows, int term_cols) {
  rows_ = rows;
  term_rows_ = term_rows;
  term_cols_ = term_cols;
  shown_.assign(static_cast<size_t>(rows * kScreenColumns), Shown{});
  Forget();
}

void ScreenWriter::Forget() {
  for (auto& cell : shown_) cell.Known = false;
  at_row_ = at_col_ = attr_ = line_drawing_ = look_ = -1;
}

void ScreenWriter::SetAttributes(OutputCaps&& caps) {
  caps_.SetAttr = std::move(caps.SetAttr);
  caps_.Foreground = std::move(caps.Foreground);
  caps_.Background = std::move(caps.Background);
  caps_.Modes = caps.Modes;
  caps_.SetAttrLeavesLineDrawing = caps.SetAttrLeavesLineDrawing;
  attr_ = line_drawing_ = -1;
}

void ScreenWriter::Clear(std::string& out) {
  SetAttribute(0x07, out);
  SetCharset(false, out);
  out += caps_.Clear;
  for (auto& cell : shown_) cell = Shown{Cell{' ', 0x07}, caps_.BackColorErase};
  at_row_ = at_col_ = 0;
}

uint8_t ScreenWriter::ShownAttr(const Cell& cell) const {
  if (!glyphs_.Inverse[cell.Char]) return cell.Attr;
  // A background keeps three bits, so a bright foreground shows as its dark colour there.
  int fg = cell.Attr & 0x0F, bg = (cell.Attr >> 4) & 0x07;
  return static_cast<uint8_t>((cell.Attr & 0x80) | ((fg & 0x07) << 4) | bg);
}

void ScreenWriter::SetAttribute(uint8_t attr, std::string& out) {
  if (attr_ == attr) return;
  const std::string* best = &caps_.SetAttr[attr];
  std::string partial;
  if (attr_ >= 0 && caps_.Modes[attr] == caps_.Modes[static_cast<uint8_t>(attr_)]) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    bool ok = true;
    if (fg != (attr_ & 0x0F)) {
      ok = ok && !caps_.Foreground[fg].empty();
      partial += caps_.Foreground[fg];
    }
    if (bg != ((attr_ >> 4) & 0x07)) {
      ok = ok && !caps_.Background[bg].empty();
      partial += caps_.Background[bg];
    }
    if (ok && partial.size() < best->size()) best = &partial;
  }
  out += *best;
  if (best == &caps_.SetAttr[attr] && caps_.SetAttrLeavesLineDrawing) line_drawing_ = 0;
  attr_ = attr;
}

void ScreenWriter::SetCharset(bool line_drawing, std::string& out) {
  if (!uses_line_drawing_) return;
  if (line_drawing_ == static_cast<int>(line_drawing)) return;
  out += line_drawing ? caps_.EnterLineDrawing : caps_.LeaveLineDrawing;
  line_drawing_ = line_drawing;
}

std::string ScreenWriter::RightBy(int row, int count) const {
  // Writing the cells again moves the cursor as well as a sequence does, and for one or
  // two cells costs less. Only cells the terminal shows in the current attribute and set.
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    const Shown& cell = shown_[static_cast<size_t>(row * kScreenColumns + at_col_ + i)];
    if (!cell.Known || ShownAttr(cell.Value) != attr_ ||
        (uses_line_drawing_ &&
         static_cast<int>(glyphs_.LineDrawing[cell.Value.Char]) != line_drawing_) ||
        caps_.Invisible[ShownAttr(cell.Value)]) {
      return "";
    }
    bytes += glyphs_.Bytes[cell.Value.Char];
    if (bytes.size() > 8) return "";
  }
  return bytes;
}

void ScreenWriter::MoveTo(int row, int col, std::string& out) {
  if (at_row_ == row && at_col_ == col) return;
  std::string best = caps_.Move(row, col);
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (at_row_ >= 0 && at_col_ >= 0) {
    std::string down;
    int from_row = at_row_;
    if (row == at_row_ + 1) {
      down = "\n";  // line feed only: output processing is off
      from_row = row;
    }
    if (from_row == row) {
      if (col == at_col_) consider(down);
      if (col == 0) consider(down + "\r");
      if (col < at_col_) {
        consider(down + std::string(static_cast<size_t>(at_col_ - col), '\b'));
        if (caps_.AnsiMoves) consider(down + "\x1b[" + std::to_string(at_col_ - col) + "D");
      }
      if (col > at_col_) {
        if (row == at_row_) consider(RightBy(row, col - at_col_));
        if (caps_.AnsiMoves) consider(down + "\x1b[" + std::to_string(col - at_col_) + "C");
      }
    }
  }
  out += best;
  at_row_ = row;
  at_col_ = col;
}

int ScreenWriter::WriteRun(const Cell& cell, int col, int count, std::string& out) {
  const std::string& glyph =
      caps_.Invisible[ShownAttr(cell)] ? glyphs_.Bytes[' '] : glyphs_.Bytes[cell.Char];
  if (glyph == " " && count > 1 && caps_.Erase && caps_.BackColorErase && caps_.AnsiMoves) {
    // Blanks erased in the current background, then the cursor moved past them; a run to
    // the end of the row leaves the cursor where it is.
    bool to_end = col + count >= term_cols_;
    std::string bytes = caps_.Erase(count);
    if (!to_end) bytes += "\x1b[" + std::to_string(count) + "C";
    if (bytes.size() < static_cast<size_t>(count)) {
      out += bytes;
      return to_end ? col : col + count;
    }
  }
  bool canRepeat = caps_.AnsiRepeat && (glyph.size() == 1 || caps_.RepeatWide) && count > 1;
  if (canRepeat) {
    std::string repeat = "\x1b[" + std::to_string(count - 1) + "b";
    if (repeat.size() < glyph.size() * (count - 1)) {
      out += glyph;
      out += repeat;
      return col + count;
    }
  }
  // The glyph's bytes copied into room made once: a first frame is two thousand cells,
  // most of them in long runs of the backdrop.
  size_t at = out.size();
  out.resize(at + glyph.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i, at += glyph.size()) glyph.copy(out.data() + at, glyph.size());
  return col + count;
}

void ScreenWriter::LookAs(CursorLook look, std::string& out) {
  if (look_ == static_cast<int>(look)) return;
  switch (look) {
    case CursorLook::Hidden:
      out += caps_.CursorHidden;
      break;
    case CursorLook::Normal:
      out += caps_.CursorNormal + caps_.CursorUnderline;
      shape_sent_ = shape_sent_ || !caps_.CursorUnderline.empty();
      break;
    case CursorLook::VeryVisible:
      if (!caps_.CursorBlock.empty()) {
        out += caps_.CursorNormal + caps_.CursorBlock;
        shape_sent_ = true;
        break;
      }
      // Some terminals only make the cursor blink for this: make it shown first.
      if (look_ != static_cast<int>(CursorLook::Normal)) out += caps_.CursorNormal;
      out += caps_.CursorVeryVisible;
      break;
  }
  look_ = static_cast<int>(look);
}

void ScreenWriter::Update(const Cell* cells, int col0, int row0, CursorLook look,
                          std::string& out) {
  int rows = std::min(rows_, term_rows_);
  int cols = std::min(kScreenColumns, term_cols_);
  for (int row = 0; row < rows; ++row) {
    const Cell* line = cells + row * kScreenColumns;
    Shown* shown = shown_.data() + row * kScreenColumns;
    for (int col = 0; col < cols; ++col) {
      if (shown[col].Known && shown[col].Value == line[col]) continue;
      int count = 1;
      while (col + count < cols && line[col + count] == line[col] &&
             !(shown[col + count].Known && shown[col + count].Value == line[col])) {
        ++count;
      }
      MoveTo(row, col, out);
      SetAttribute(ShownAttr(line[col]), out);
      SetCharset(glyphs_.LineDrawing[line[col].Char], out);
      at_col_ = WriteRun(line[col], col, count, out);
      for (int i = 0; i < count; ++i) shown[col + i] = Shown{line[col], true};
      col += count - 1;
      // A write into the last column leaves the cursor waiting to wrap, somewhere that
      // differs between terminals.
      if (at_col_ >= term_cols_) at_row_ = at_col_ = -1;
    }
  }
  bool on_screen = col0 >= 0 && col0 < cols && row0 >= 0 && row0 < rows;
  if (!on_screen) {
    LookAs(CursorLook::Hidden, out);
    return;
  }
  // A hidden cursor still goes where the screens put it, on what has the focus: a braille
  // display or a screen reader follows the terminal's cursor whether it is drawn or not.
  if (look == CursorLook::Hidden) LookAs(look, out);
  MoveTo(row0, col0, out);
  if (look != CursorLook::Hidden) LookAs(look, out);
}

}  // namespace platform
