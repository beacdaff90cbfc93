#include "app/setting_keys.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/cp437_text.h"
#include "forms/conversions.h"
#include "forms/formatting.h"
#include "screen/input.h"

namespace {

std::vector<SettingKey> BuildKeys() {
  std::vector<SettingKey> keys;
  for (const GlobalSetting& g : kGlobalSettings)
    keys.push_back({g.Key, g.Number == nullptr ? SettingKind::Path : SettingKind::Number, &g, 0});
  for (int i = 1; i <= kQuestionnaireRowCount; ++i) {
    std::string letter(1, static_cast<char>(QuestionnaireRowAt(i).Letter - 'A' + 'a'));
    keys.push_back({letter + ".text", SettingKind::Label, nullptr, i});
    keys.push_back({letter + ".active", SettingKind::Active, nullptr, i});
    keys.push_back({letter + ".required", SettingKind::Requirement, nullptr, i});
  }
  return keys;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::string WithoutTrailingBlanks(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::string WithoutBlanksAround(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

FieldRec& RowOf(const SettingKey& key) {
  return App().FieldRows[static_cast<size_t>(key.Row - 1)];
}

bool& RequiredYesOf(const SettingKey& key) {
  return App().RequiredYes[static_cast<size_t>(key.Row - 1)];
}

// The range of a number setting or of a minimum length, as the form declares it.
struct Bounds {
  std::string Low, High;
};

Bounds BoundsOf(const SettingKey& key) {
  if (key.Kind == SettingKind::Number) return {key.Global->Low, key.Global->High};
  return {LengthLow(), LengthHigh(key.Row)};
}

std::string OutsideRule(const Bounds& b) {
  return "is outside " + b.Low + "-" + b.High;
}

// Numbers are taken only as whole decimal numbers: the screen's number field would read
// "12abc" as 12, which in a script is a typing error to refuse rather than a value.
bool IsWholeNumber(const std::string& text) {
  size_t at = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (at == text.size()) return false;
  for (; at < text.size(); ++at)
    if (text[at] < '0' || text[at] > '9') return false;
  return true;
}

std::string AcceptNumber(const Bounds& b, const std::string& value, SettingValue& out) {
  std::string text = WithoutBlanksAround(value);
  if (text.empty() || !IsWholeNumber(text)) return "is not a whole number " + b.Low + "-" + b.High;
  if (!InSettingRange(b.Low.c_str(), b.High.c_str(), text)) return OutsideRule(b);
  out.Number = TextToLong(text);
  return "";
}

// The words a switch takes: what the screen's Y/N field takes (Y, N, T, F) and their
// spellings in scripts.
std::string AcceptSwitch(const std::string& value, SettingValue& out) {
  static constexpr const char* kTrue[] = {"y", "yes", "t", "true", "1"};
  static constexpr const char* kFalse[] = {"n", "no", "f", "false", "0"};
  std::string word = LowerAscii(WithoutBlanksAround(value));
  for (const char* w : kTrue) {
    if (word == w) {
      out.Switch = true;
      return "";
    }
  }
  for (const char* w : kFalse) {
    if (word == w) {
      out.Switch = false;
      return "";
    }
  }
  return "is not a switch (Y/N, T/F, yes/no, true/false, 1/0)";
}

std::string AcceptPath(const GlobalSetting& g, const std::string& path, SettingValue& out) {
  std::string text = path;
  if (UpperCasedPicture(g))
    for (char& c : text) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
  // The field holds 45 characters; the check then trims the blanks around them.
  if (WithoutBlanksAround(text).size() > static_cast<size_t>(g.Width))
    return "is longer than " + std::to_string(g.Width) + " characters";
  if (!CheckedLogPath(text))
    return "has " + std::to_string(g.Width) + " characters and does not end with a backslash";
  out.Text = text;
  return "";
}

std::string AcceptLabel(const std::string& label, SettingValue& out) {
  if (label.size() > static_cast<size_t>(kLabelWidth))
    return "is longer than " + std::to_string(kLabelWidth) + " characters";
  // The form stores the whole field, blanks included.
  out.Text = label + std::string(static_cast<size_t>(kLabelWidth) - label.size(), ' ');
  return "";
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    uint8_t u = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys = BuildKeys();
  return keys;
}

const SettingKey* FindSettingKey(std::string_view name) {
  std::string lower = LowerAscii(name);
  for (const SettingKey& key : SettingKeys())
    if (key.Name == lower) return &key;
  return nullptr;
}

bool IsGlobal(const SettingKey& key) {
  return key.Global != nullptr;
}

std::string AcceptValue(const SettingKey& key, const std::string& value, SettingValue& out) {
  std::string text, bad;
  if (!Cp437FromUtf8(value, text, bad)) return "has a character no field takes (" + bad + ")";
  switch (key.Kind) {
    case SettingKind::Path:
      return AcceptPath(*key.Global, text, out);
    case SettingKind::Number:
      return AcceptNumber(BoundsOf(key), text, out);
    case SettingKind::Label:
      return AcceptLabel(text, out);
    case SettingKind::Active:
      return AcceptSwitch(text, out);
    case SettingKind::Requirement:
      return IsLengthRow(key.Row) ? AcceptNumber(BoundsOf(key), text, out)
                                  : AcceptSwitch(text, out);
  }
  return "";
}

void ApplyValue(const SettingKey& key, const SettingValue& value) {
  GlobalRec& global = App().GlobalRecord;
  switch (key.Kind) {
    case SettingKind::Path:
      global.ULOGPATH = value.Text;
      break;
    case SettingKind::Number:
      global.*key.Global->Number = value.Number;
      break;
    case SettingKind::Label:
      RowOf(key).TEXT = value.Text;
      break;
    case SettingKind::Active:
      RowOf(key).ACTIVE = value.Switch;
      break;
    case SettingKind::Requirement:
      if (IsLengthRow(key.Row)) {
        RowOf(key).REQUIRED = value.Number;
      } else {
        RequiredYesOf(key) = value.Switch;
      }
      break;
  }
}

std::string ShownValue(const SettingKey& key) {
  const GlobalRec& global = App().GlobalRecord;
  switch (key.Kind) {
    case SettingKind::Path:
      return Utf8FromCp437(WithoutTrailingBlanks(global.ULOGPATH));
    case SettingKind::Number:
      return std::to_string(global.*key.Global->Number);
    case SettingKind::Label:
      return Utf8FromCp437(WithoutTrailingBlanks(RowOf(key).TEXT));
    case SettingKind::Active:
      return RowOf(key).ACTIVE ? "Y" : "N";
    case SettingKind::Requirement:
      if (IsLengthRow(key.Row)) return std::to_string(RowOf(key).REQUIRED);
      return RequiredYesOf(key) ? "Y" : "N";
  }
  return "";
}

std::string JsonValue(const SettingKey& key) {
  switch (key.Kind) {
    case SettingKind::Path:
    case SettingKind::Label:
      return JsonString(ShownValue(key));
    case SettingKind::Number:
      return ShownValue(key);
    case SettingKind::Active:
      return RowOf(key).ACTIVE ? "true" : "false";
    case SettingKind::Requirement:
      if (IsLengthRow(key.Row)) return ShownValue(key);
      return RequiredYesOf(key) ? "true" : "false";
  }
  return "";
}

std::string HeldValueRefusal(const SettingKey& key) {
  switch (key.Kind) {
    case SettingKind::Path: {
      std::string path = App().GlobalRecord.ULOGPATH;
      if (CheckedLogPath(path)) return "";
      return "has " + std::to_string(key.Global->Width) +
             " characters and does not end with a backslash";
    }
    case SettingKind::Number:
    case SettingKind::Requirement: {
      if (key.Kind == SettingKind::Requirement && !IsLengthRow(key.Row)) return "";
      Bounds b = BoundsOf(key);
      if (InSettingRange(b.Low.c_str(), b.High.c_str(), ShownValue(key))) return "";
      return OutsideRule(b);
    }
    default:
      return "";
  }
}
