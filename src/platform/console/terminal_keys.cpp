#include "platform/console/terminal_keys.h"

#include <errno.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// The keys that come as escape sequences, with their BIOS scan codes: alone (and with
// Shift, which the BIOS does not tell apart), with Ctrl and with Alt.
enum class Named { Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del, F1 };
struct NamedScans {
  uint8_t Plain, Shifted, Ctrl, Alt;
};
constexpr NamedScans kNavScans[] = {
    {72, 72, 141, 152}, {80, 80, 145, 160}, {77, 77, 116, 157}, {75, 75, 115, 155},
    {71, 71, 119, 151}, {79, 79, 117, 159}, {73, 73, 132, 153}, {81, 81, 118, 161},
    {82, 82, 146, 162}, {83, 83, 147, 163},
};

// Function keys 1..12: F1..F10 are 59.., Shift 84.., Ctrl 94.., Alt 104..; F11 and F12 come
// from the enhanced keyboard.
NamedScans FunctionScans(int n) {
  if (n <= 10) {
    auto i = static_cast<uint8_t>(n - 1);
    return {static_cast<uint8_t>(59 + i), static_cast<uint8_t>(84 + i),
            static_cast<uint8_t>(94 + i), static_cast<uint8_t>(104 + i)};
  }
  auto i = static_cast<uint8_t>(n - 11);
  return {static_cast<uint8_t>(133 + i), static_cast<uint8_t>(135 + i),
          static_cast<uint8_t>(137 + i), static_cast<uint8_t>(139 + i)};
}

// The xterm modifier parameter (2..8) as BIOS shift flags: it is 1 + a bit set of
// Shift 1, Alt 2, Ctrl 4.
uint8_t FlagsOfModifier(int m) {
  int bits = m - 1;
  uint8_t flags = 0;
  if (bits & 1) flags |= kLeftShift;
  if (bits & 2) flags |= kAlt;
  if (bits & 4) flags |= kCtrl;
  return flags;
}

// Alt wins over Ctrl, and Ctrl over Shift, as in the keyboard BIOS.
KeyEntry Extended(const NamedScans& s, uint8_t flags) {
  uint8_t scan = (flags & kAlt)         ? s.Alt
                 : (flags & kCtrl)      ? s.Ctrl
                 : (flags & kLeftShift) ? s.Shifted
                                        : s.Plain;
  return KeyEntry{BiosKey{0, scan}, flags};
}

KeyEntry NavKey(Named key, uint8_t flags) {
  return Extended(kNavScans[static_cast<int>(key)], flags);
}

KeyEntry FunctionKey(int n, uint8_t flags) {
  return Extended(FunctionScans(n), flags);
}

// Scan codes of the US layout for the printable characters 0x20..0x7E.
constexpr uint8_t kCharScans[95] = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  // ' '..'/'
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10, 39, 39, 51, 13, 52, 53,  // '0'..'?'
    3,  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // '@'..'O'
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 7,  12,  // 'P'..'_'
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // '`'..'o'
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41,      // 'p'..'~'
};

// Control codes: Backspace, Tab, Enter and Esc are their own keys; the others are Ctrl
// with a letter or one of @ [ \ ] ^ _.
KeyEntry ControlKey(uint8_t ch) {
  switch (ch) {
    case 0:
      return {BiosKey{0, 3}, kCtrl};  // Ctrl-@ has no character
    case 8:
      return {BiosKey{8, 14}, 0};
    case 9:
      return {BiosKey{9, 15}, 0};
    case 13:
      return {BiosKey{13, 28}, 0};
    case 27:
      return {BiosKey{27, 1}, 0};
    default:
      return {BiosKey{ch, kCharScans[ch + 0x40 - 0x20]}, kCtrl};
  }
}

struct FixedForm {
  const char* Final;  // the final byte(s) after CSI or SS3
  Named Key;
};

void AddNavForms(KeyTable& table) {
  // CSI or SS3 and a letter; with modifiers CSI 1;m letter (and the older SS3 m letter).
  static constexpr FixedForm kLetters[] = {{"A", Named::Up},    {"B", Named::Down},
                                           {"C", Named::Right}, {"D", Named::Left},
                                           {"H", Named::Home},  {"F", Named::End}};
  for (const auto& f : kLetters) {
    table["\x1b[" + std::string(f.Final)] = NavKey(f.Key, 0);
    table["\x1bO" + std::string(f.Final)] = NavKey(f.Key, 0);
    for (int m = 2; m <= 8; ++m) {
      table["\x1b[1;" + std::to_string(m) + f.Final] = NavKey(f.Key, FlagsOfModifier(m));
      table["\x1bO" + std::to_string(m) + f.Final] = NavKey(f.Key, FlagsOfModifier(m));
    }
  }
  // CSI n ~ (VT220, rxvt and the Linux console: 1 and 7 Home, 4 and 8 End).
  static constexpr std::pair<int, Named> kTilde[] = {
      {1, Named::Home}, {7, Named::Home}, {4, Named::End},  {8, Named::End},
      {2, Named::Ins},  {3, Named::Del},  {5, Named::PgUp}, {6, Named::PgDn}};
  for (const auto& [n, key] : kTilde) {
    std::string head = "\x1b[" + std::to_string(n);
    table[head + "~"] = NavKey(key, 0);
    for (int m = 2; m <= 8; ++m) {
      table[head + ";" + std::to_string(m) + "~"] = NavKey(key, FlagsOfModifier(m));
    }
  }
}

void AddFunctionForms(KeyTable& table) {
  static constexpr char kPQRS[] = "PQRS";
  for (int n = 1; n <= 4; ++n) {
    char final = kPQRS[n - 1];
    table[std::string("\x1bO") + final] = FunctionKey(n, 0);
    table["\x1b[" + std::to_string(10 + n) + "~"] = FunctionKey(n, 0);  // VT220 and rxvt
    for (int m = 2; m <= 8; ++m) {
      table["\x1b[1;" + std::to_string(m) + final] = FunctionKey(n, FlagsOfModifier(m));
      table["\x1bO" + std::to_string(m) + final] = FunctionKey(n, FlagsOfModifier(m));
    }
  }
  for (int n = 1; n <= 5; ++n) {
    table["\x1b[[" + std::string(1, static_cast<char>('A' + n - 1))] = FunctionKey(n, 0);
  }
  static constexpr int kTildeNumbers[] = {15, 17, 18, 19, 20, 21, 23, 24};  // F5..F12
  for (int i = 0; i < 8; ++i) {
    std::string head = "\x1b[" + std::to_string(kTildeNumbers[i]);
    table[head + "~"] = FunctionKey(5 + i, 0);
    for (int m = 2; m <= 8; ++m) {
      table[head + ";" + std::to_string(m) + "~"] = FunctionKey(5 + i, FlagsOfModifier(m));
    }
  }
}

void AddKeypadForms(KeyTable& table) {
  // The keypad in application mode, should a terminal be left in it.
  static constexpr std::pair<char, char> kKeypad[] = {
      {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
      {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'k', '+'}, {'m', '-'},
      {'j', '*'}, {'o', '/'}, {'n', '.'}, {'l', ','}};
  for (const auto& [final, ch] : kKeypad) {
    table[std::string("\x1bO") + final] = CharacterKey(static_cast<uint8_t>(ch));
  }
  table["\x1bOM"] = ControlKey(13);
}

// Terminfo names of the keys with an xterm modifier suffix ("kLFT5" is Ctrl-Left; a bare
// "kLFT" is Shift-Left). kUP and kDN exist only as extended names.
struct ModifiedName {
  const char* Name;
  Named Key;
};
constexpr ModifiedName kModifiedNames[] = {
    {"kUP", Named::Up},    {"kDN", Named::Down}, {"kRIT", Named::Right}, {"kLFT", Named::Left},
    {"kHOM", Named::Home}, {"kEND", Named::End}, {"kPRV", Named::PgUp},  {"kNXT", Named::PgDn},
    {"kIC", Named::Ins},   {"kDC", Named::Del}};

constexpr std::pair<const char*, Named> kPlainNames[] = {
    {"kcuu1", Named::Up},   {"kcud1", Named::Down}, {"kcuf1", Named::Right}, {"kcub1", Named::Left},
    {"khome", Named::Home}, {"kend", Named::End},   {"kpp", Named::PgUp},    {"knp", Named::PgDn},
    {"kich1", Named::Ins},  {"kdch1", Named::Del}};

// What function key number N means. Terminfo numbers them on, twelve to a modifier
// (xterm: kf13 is Shift-F1, kf25 Ctrl-F1, kf49 Alt-F1); the Linux console has twenty,
// kf11..kf20 being Shift-F1..F10, and no F11 or F12 of its own.
KeyEntry FunctionKeyNumber(int n, bool twenty_keys) {
  if (twenty_keys && n > 10) return FunctionKey(n - 10, kLeftShift);
  static constexpr uint8_t kGroups[] = {0,    kLeftShift,       kCtrl, kCtrl | kLeftShift,
                                        kAlt, kAlt | kLeftShift};
  return FunctionKey((n - 1) % 12 + 1, kGroups[(n - 1) / 12]);
}

}  // namespace

const std::vector<std::string>& TerminfoKeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list = {"kcbt", "kbs", "kent"};
    for (const auto& [name, key] : kPlainNames) list.emplace_back(name);
    for (const auto& m : kModifiedNames) {
      list.emplace_back(m.Name);
      for (int suffix = 2; suffix <= 8; ++suffix) list.push_back(m.Name + std::to_string(suffix));
    }
    for (int n = 1; n <= 63; ++n) list.push_back("kf" + std::to_string(n));
    return list;
  }();
  return names;
}

KeyEntry CharacterKey(uint8_t ch) {
  if (ch < 0x20) return ControlKey(ch);
  if (ch == 0x7F) return ControlKey(8);  // the terminal's DEL is the Backspace key
  if (ch > 0x7F) return {BiosKey{ch, 0}, 0};
  return {BiosKey{ch, kCharScans[ch - 0x20]}, 0};
}

KeyEntry AltKey(uint8_t ch) {
  if (ch >= '0' && ch <= '9') {  // Alt-1..Alt-9 are 120..128, Alt-0 is 129
    return {BiosKey{0, static_cast<uint8_t>(ch == '0' ? 129 : 120 + (ch - '1'))}, kAlt};
  }
  if (ch == '-') return {BiosKey{0, 130}, kAlt};
  if (ch == '=') return {BiosKey{0, 131}, kAlt};
  if (ch == 0x7F || ch == 8) return {BiosKey{0, 14}, kAlt};
  if (ch == 13) return {BiosKey{0, 28}, kAlt};
  if (ch == 9) return {BiosKey{0, 165}, kAlt};
  KeyEntry plain = CharacterKey(ch);
  if (ch == ' ' || ch < 0x20 || ch > 0x7E)
    return {plain.Key, static_cast<uint8_t>(plain.Shift | kAlt)};
  uint8_t shift = (ch >= 'A' && ch <= 'Z') ? kLeftShift : 0;
  return {BiosKey{0, plain.Key.Scan}, static_cast<uint8_t>(kAlt | shift)};
}

KeyEntry WithAlt(const KeyEntry& key) {
  auto flags = static_cast<uint8_t>(key.Shift | kAlt);
  if (key.Key.Char != 0) {
    KeyEntry alt = AltKey(key.Key.Char);
    return {alt.Key, static_cast<uint8_t>(alt.Shift | flags)};
  }
  uint8_t scan = key.Key.Scan;
  if (scan == 15) return {BiosKey{0, 165}, flags};  // Shift-Tab: the BIOS has only Alt-Tab
  auto alt_of = [&](const NamedScans& s) {
    return scan == s.Plain || scan == s.Shifted || scan == s.Ctrl || scan == s.Alt;
  };
  for (const NamedScans& s : kNavScans) {
    if (alt_of(s)) return {BiosKey{0, s.Alt}, flags};
  }
  for (int n = 1; n <= 12; ++n) {
    NamedScans s = FunctionScans(n);
    if (alt_of(s)) return {BiosKey{0, s.Alt}, flags};
  }
  return {key.Key, flags};
}

KeyTable BuildKeyTable(const TerminfoKeys& terminfo) {
  KeyTable table;
  AddNavForms(table);
  AddFunctionForms(table);
  AddKeypadForms(table);
  table["\x1b[Z"] = KeyEntry{BiosKey{0, 15}, kLeftShift};

  auto put = [&](const char* name, const KeyEntry& entry) {
    auto it = terminfo.find(name);
    // A lone control character (kbs is ^? or ^H) is decoded as a character already.
    if (it != terminfo.end() && it->second.size() > 1) table[it->second] = entry;
  };
  for (const auto& [name, key] : kPlainNames) put(name, NavKey(key, 0));
  for (const auto& m : kModifiedNames) {
    put(m.Name, NavKey(m.Key, kLeftShift));
    for (int suffix = 2; suffix <= 8; ++suffix) {
      put((m.Name + std::to_string(suffix)).c_str(), NavKey(m.Key, FlagsOfModifier(suffix)));
    }
  }
  bool twenty_keys = terminfo.count("kf20") != 0 && terminfo.count("kf21") == 0;
  for (int n = 1; n <= (twenty_keys ? 20 : 63); ++n) {
    put(("kf" + std::to_string(n)).c_str(), FunctionKeyNumber(n, twenty_keys));
  }
  put("kcbt", KeyEntry{BiosKey{0, 15}, kLeftShift});
  put("kent", ControlKey(13));
  // F11 has no use here, and PuTTY's default keyboard sends Shift-F1 as F11's code (as
  // rxvt and the Linux console do): that code is Shift-F1 on every terminal, so that the
  // list of help subjects opens wherever the terminal keeps Shift-F1 to itself.
  table["\x1b[23~"] = FunctionKey(1, kLeftShift);
  // F2 stands in for it as well: Konsole keeps both Shift-F1 ("What's This?") and F11 (its
  // full screen) to itself on its default settings, and every terminal passes a plain F2
  // on, as GNU screen and mosh do. The program has no other use for F2.
  for (auto& [bytes, entry] : table) {
    if (entry == FunctionKey(2, 0)) entry = FunctionKey(1, kLeftShift);
  }
  return table;
}

int EscDelayFromText(const char* text) {
  constexpr int kDefaultMs = 40, kLongestMs = 1000;
  if (text == nullptr || *text == '\0') return kDefaultMs;
  errno = 0;
  char* end = nullptr;
  long long ms = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0') return kDefaultMs;
  if (errno == ERANGE) return ms < 0 ? 0 : kLongestMs;
  return static_cast<int>(std::clamp<long long>(ms, 0, kLongestMs));
}

}  // namespace platform
