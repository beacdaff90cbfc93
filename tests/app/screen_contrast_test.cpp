// Every cell of text that the menu, its exit box, both settings screens and their save box
// show, in the colours the program sends to a terminal of direct or 256 colours: what
// contrast (WCAG 2's ratio) each pair of colours has there, against what the PC's own
// palette gave it. A themed palette of sixteen took it as low as 1.03:1 (Konsole's white
// on bright white); these colours are the PC's, whatever the theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/console/terminal_palette.h"
#include "table_test_support.h"

namespace {

struct Colour {
  double R, G, B;
};

// A VGA's sixteen text colours, as the PC showed them.
const Colour kVga[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                         {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                         {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                         {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// What a terminal shows for SGR parameters "38;2;r;g;b" or "38;5;n" (n 16-255: xterm's
// cube of levels 0, 95, 135, 175, 215, 255, then its greys 8, 18 ... 238).
Colour Shown(const std::string& parameters) {
  std::vector<int> numbers;
  std::stringstream in(parameters);
  for (std::string part; std::getline(in, part, ';');) numbers.push_back(std::stoi(part));
  if (numbers.size() == 5 && numbers[1] == 2)
    return {double(numbers[2]), double(numbers[3]), double(numbers[4])};
  EXPECT_EQ(numbers.size(), 3u) << parameters;
  EXPECT_EQ(numbers[1], 5) << parameters;
  int n = numbers[2];
  EXPECT_GE(n, 16) << "entries 0-15 are the theme's: " << parameters;
  if (n >= 232) return {8.0 + 10 * (n - 232), 8.0 + 10 * (n - 232), 8.0 + 10 * (n - 232)};
  auto level = [](int step) { return step == 0 ? 0.0 : 55.0 + 40 * step; };
  int cube = n - 16;
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

double Luminance(const Colour& c) {
  auto linear = [](double v) {
    v /= 255;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
}

double Contrast(const Colour& a, const Colour& b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ScreenContrast : public TableTest {
 protected:
  // The attributes of every cell that shows a character, on the screen as it is now.
  void NoteTextCells() {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        platform::Cell cell = hw->At(col, row);
        if (cell.Char != ' ' && cell.Char != 0 && cell.Char != 0xFF) used.insert(cell.Attr & 0x7F);
      }
    }
  }
  void Key(uint8_t ch) {
    hw->PushKey(ch);
    hw->PushCapture([this] { NoteTextCells(); });
  }
  // Through the menu, the exit box, each field of both screens and their save boxes.
  void VisitEveryScreen() {
    hw->PushCapture([this] { NoteTextCells(); });
    Key(27);   // the exit box
    Key('N');  // the menu, Quit highlighted
    Key('1');
    for (int field = 0; field < 33; ++field) Key(13);
    Key(27);   // the save box
    Key('N');  // the menu, Field Settings highlighted
    Key('2');
    for (int field = 0; field < 4; ++field) Key(13);
    Key(27);
    Key('N');
    Key(27);
    hw->PushKey('Y');
    EXPECT_EQ(app::RunProgram(), 0);
  }

  std::set<int> used;
};

TEST_F(ScreenContrast, EveryTextCellHasThePcsContrastInTheColoursSent) {
  VisitEveryScreen();
  ASSERT_GE(used.size(), 8u) << "the screens were not all visited";
  // Direct colour is the PC's palette itself: no pair loses anything. In 256 colours the
  // nearest levels lie 5 to 10 off the PC's 85 and 170, which no choice of entries makes
  // up for every pair (red would need a luminance between two of the cube's), and costs a
  // pair up to an eighth of its contrast: the backdrop's light blue on light grey shows
  // 1.93:1 for 2.19:1.
  struct Depth {
    platform::ColourDepth Depth;
    const char* Name;
    double LeastShare;
  } depths[] = {{platform::ColourDepth::Direct, "direct colour", 1.0},
                {platform::ColourDepth::Indexed256, "256 colours", 0.88}};
  for (const Depth& depth : depths) {
    for (int attr : used) {
      int fg = attr & 0x0F, bg = attr >> 4;
      double pc = Contrast(kVga[fg], kVga[bg]);
      double sent = Contrast(Shown(platform::ColourParameters(depth.Depth, fg, false)),
                             Shown(platform::ColourParameters(depth.Depth, bg, true)));
      EXPECT_GE(sent, pc * depth.LeastShare - 1e-9)
          << depth.Name << ": attribute " << Hex(attr) << " shows with contrast " << sent
          << ":1, the PC's was " << pc << ":1";
    }
  }
}

}  // namespace
