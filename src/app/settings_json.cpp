/*
 * Turns the text of a JSON settings file into a list of settings for CheckJson to check, or into
 * one message saying where the text stops being JSON. It is a recursive-descent reader: one
 * position moves forward through the text, and a reading method starts at the first character of
 * its piece and, when it succeeds, leaves the position just past the last. Methods report failure
 * through a shared fault rather than their return values, so callers look at the fault before they
 * use a result. Only members of the outermost object become settings; nested values are read for
 * their syntax alone.
 */
#include "app/settings_json.h"

#include <cstdint>

namespace app {

namespace {

// Deeper than show ever prints, and shallow enough that a file of a million brackets does
// not use up the stack.
constexpr int kDeepestNesting = 64;

// Reads one JSON text; the first fault stops it, with Fault and the place it was found.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}
  JsonReader(const JsonReader&) = delete;  // holds a place in the text it was given
  JsonReader& operator=(const JsonReader&) = delete;

  // Returns "" on success, else the fault after its place, as in "3:5: expected ':' after the
  // key". Members read before a fault are already in `settings`, so the list counts only when ""
  // comes back.
  std::string Read(std::vector<JsonSetting>& settings) {
    SkipBlanks();
    if (!At('{')) return FaultHere("expected '{': a settings file in JSON is one object");
    ReadObject(&settings, 1);
    if (fault_.empty()) {
      SkipBlanks();
      if (at_ < text_.size()) Fail("expected the end of the file after the object");
    }
    return fault_.empty() ? "" : Place(faultAt_) + ": " + fault_;
  }

 private:
  enum class Kind { String, Number, True, False, Null, Object, Array };

  bool At(char c) const { return at_ < text_.size() && text_[at_] == c; }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // Records the first fault, at the current place.
  void Fail(const std::string& what) {
    // Later calls change nothing, so the message and its place stay together.
    if (!fault_.empty()) return;
    fault_ = what;
    faultAt_ = at_;
  }
  std::string FaultHere(const std::string& what) {
    Fail(what);
    return Place(faultAt_) + ": " + fault_;
  }

  // "line:column" of byte `offset`, the column counted in characters.
  std::string Place(size_t offset) const {
    // The bytes 0x80 to 0xBF continue a UTF-8 character and are not counted. For offset 4 in a
    // text that starts with '{', a line feed and two blanks, the line feed gives 2:1 and the
    // blanks 2:3.
    int line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<uint8_t>(text_[i]) & 0xC0) != 0x80) {
        ++column;
      }
    }
    return std::to_string(line) + ":" + std::to_string(column);
  }

  int LineOf(size_t offset) const {
    int line = 1;
    // There is no check against the end of the text: `offset` must not lie beyond it, as holds for
    // the key's opening quote.
    for (size_t i = 0; i < offset; ++i) line += text_[i] == '\n' ? 1 : 0;
    return line;
  }

  // At '{'. With `settings`, the object of the settings: each member is one.
  void ReadObject(std::vector<JsonSetting>* settings, int depth) {
    // The outermost object is depth 1, and objects and arrays share the count, so the 64th level
    // is read and the 65th refused.
    if (depth > kDeepestNesting) return Fail("nested deeper than a settings file ever is");
    ++at_;
    SkipBlanks();
    // An empty object is accepted here, before the loop, and gives no settings. Inside the loop a
    // key must follow, so a comma before '}' is a fault.
    if (At('}')) {
      ++at_;
      return;
    }
    for (;;) {
      SkipBlanks();
      if (!At('"')) return Fail("expected a key between double quotes");
      JsonSetting setting;
      setting.Line = LineOf(at_);
      ReadString(setting.Key);
      if (!fault_.empty()) return;
      SkipBlanks();
      if (!At(':')) return Fail("expected ':' after the key");
      ++at_;
      SkipBlanks();
      Kind kind = ReadValue(setting.Value, depth);
      if (!fault_.empty()) return;
      if (settings != nullptr) {
        // A null, object or array is sound JSON but no setting: it is noted on its own member and
        // reading goes on, so that one run can report every such member.
        setting.Refusal = RefusalOf(kind);
        // Switches take the text that the KEY=VALUE form uses, so both forms go through the same
        // check in CheckSetting.
        if (kind == Kind::True || kind == Kind::False)
          setting.Value = kind == Kind::True ? "Y" : "N";
        // A key given twice is stored twice, in file order; CheckSetting settles which one wins.
        settings->push_back(setting);
      }
      SkipBlanks();
      if (At(',')) {
        ++at_;
        continue;
      }
      if (At('}')) {
        ++at_;
        return;
      }
      return Fail("expected ',' or '}' after a member");
    }
  }

  // At '['.
  void ReadArray(int depth) {
    if (depth > kDeepestNesting) return Fail("nested deeper than a settings file ever is");
    ++at_;
    SkipBlanks();
    if (At(']')) {
      ++at_;
      return;
    }
    for (;;) {
      SkipBlanks();
      std::string ignored;
      // After a comma this meets ']' as no value, so "[1,]" is a fault.
      ReadValue(ignored, depth);
      if (!fault_.empty()) return;
      SkipBlanks();
      if (At(',')) {
        ++at_;
        continue;
      }
      if (At(']')) {
        ++at_;
        return;
      }
      return Fail("expected ',' or ']' in an array");
    }
  }

  // "" stands for a kind that can be a value; CheckJson then passes the text on to CheckSetting.
  static std::string RefusalOf(Kind kind) {
    switch (kind) {
      case Kind::Null:
        return "null is not a value";
      case Kind::Object:
        return "an object is not a value";
      case Kind::Array:
        return "an array is not a value";
      default:
        return "";
    }
  }

  // A value of any kind; a string's text or a number as written goes into `value`.
  Kind ReadValue(std::string& value, int depth) {
    if (at_ >= text_.size()) {
      Fail("expected a value, found the end of the file");
      // The kind returned with a fault means nothing; callers test the fault first.
      return Kind::Null;
    }
    char c = text_[at_];
    if (c == '"') {
      ReadString(value);
      return Kind::String;
    }
    if (c == '{') {
      ReadObject(nullptr, depth + 1);
      return Kind::Object;
    }
    if (c == '[') {
      ReadArray(depth + 1);
      return Kind::Array;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      ReadNumber(value);
      return Kind::Number;
    }
    for (auto [word, kind] : {std::pair{"true", Kind::True}, std::pair{"false", Kind::False},
                              std::pair{"null", Kind::Null}}) {
      // Only the word's own letters are compared: "truex" gives true here, and the caller then
      // fails at the 'x', where it expects a comma or a closing bracket.
      if (text_.compare(at_, std::char_traits<char>::length(word), word) == 0) {
        at_ += std::char_traits<char>::length(word);
        return kind;
      }
    }
    Fail("expected a value (a string, a number, true or false)");
    return Kind::Null;
  }

  bool Digits() {
    size_t from = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > from;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, kept as written.
  void ReadNumber(std::string& value) {
    size_t from = at_;
    if (At('-')) ++at_;
    // A leading zero ends the whole part, so "007" is read as 0 and the caller fails at the second
    // zero.
    if (At('0')) {
      ++at_;
    } else if (!Digits()) {
      return Fail("expected a digit");
    }
    if (At('.')) {
      ++at_;
      if (!Digits()) return Fail("expected a digit after the decimal point");
    }
    if (At('e') || At('E')) {
      ++at_;
      if (At('+') || At('-')) ++at_;
      if (!Digits()) return Fail("expected a digit in the exponent");
    }
    // The text is not converted: 1e2 stays "1e2" and is checked as if typed that way.
    value = text_.substr(from, at_ - from);
  }

  // `code` must be a whole character, not a surrogate, and at most 0x10FFFF. For 0xE9 the second
  // branch gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // The four hex digits of a \u escape, the "\u" read.
  bool HexQuad(uint32_t& code) {
    code = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      // On failure the position stays at the character that is no hex digit, which is the place
      // the fault then names.
      if (at_ >= text_.size()) return false;
      char c = text_[at_];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return false;
      code = code * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }

  // At "\u": one character, a pair of UTF-16 surrogates written as two escapes.
  void ReadUnicodeEscape(std::string& out) {
    at_ += 2;
    uint32_t code;
    if (!HexQuad(code)) return Fail("expected four hex digits after \\u");
    if (code >= 0xDC00 && code <= 0xDFFF) return Fail("a \\u escape of a lone low surrogate");
    if (code >= 0xD800 && code <= 0xDBFF) {
      uint32_t low;
      if (text_.compare(at_, 2, "\\u") != 0) return Fail("expected the low surrogate of a pair");
      at_ += 2;
      if (!HexQuad(low) || low < 0xDC00 || low > 0xDFFF)
        return Fail("expected the low surrogate of a pair");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
  }

  // At '"': the string's text, its escapes undone.
  void ReadString(std::string& out) {
    ++at_;
    out.clear();
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '"') {
        ++at_;
        return;
      }
      // A raw line feed is refused too, so no string runs over a line end. Without the cast, bytes
      // from 0x80 up would be negative where char is signed and be refused as well.
      if (static_cast<uint8_t>(c) < 0x20) return Fail("a control character in a string");
      if (c != '\\') {
        out += c;
        ++at_;
        continue;
      }
      // A backslash as the very last byte has nothing to escape and ends in the fault for an
      // unclosed string.
      if (at_ + 1 >= text_.size()) break;
      char escaped = text_[at_ + 1];
      if (escaped == 'u') {
        ReadUnicodeEscape(out);
        if (!fault_.empty()) return;
        continue;
      }
      // Pairs of the letter after the backslash and the character it stands for. The search steps
      // by two so that it compares letters only, never their results.
      static constexpr const char kEscapes[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
      const char* found = nullptr;
      for (const char* e = kEscapes; *e != '\0'; e += 2)
        if (*e == escaped) found = e;
      if (found == nullptr) return Fail(std::string("an unknown escape \\") + escaped);
      out += found[1];
      at_ += 2;
    }
    Fail("a string without its closing double quote");
  }

  // Not a copy: the text must outlive the reader, as it does in ReadSettingsJson, where the reader
  // lasts for one statement.
  const std::string& text_;
  size_t at_ = 0;       // the next byte to read
  std::string fault_;   // the first fault, "" while there is none
  size_t faultAt_ = 0;  // where it was found
};

}  // namespace

bool LooksLikeJson(const std::string& text) {
  // The first character that is not blank decides alone. A byte-order mark would hide the '{', so
  // CheckPairsFile removes it before asking; an empty text is taken as KEY=VALUE lines.
  size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string::npos && text[first] == '{';
}

// Adds to `settings` without clearing it first. The message starts with line and column, so that
// CheckJson can put the file's name and a colon in front.
std::string ReadSettingsJson(const std::string& text, std::vector<JsonSetting>& settings) {
  return JsonReader(text).Read(settings);
}

}  // namespace app
