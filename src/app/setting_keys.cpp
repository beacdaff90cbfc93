#include "app/setting_keys.h"

#include <cstdio>
#include <memory>

#include "app/column_room.h"
#include "app/cp437_text.h"
#include "app/field_settings.h"
#include "app/global_settings.h"
#include "app/nearest_word.h"
#include "forms/country.h"
#include "menu/utility.h"

namespace app {

namespace {

// The rules of one screen as the program makes its fields.
std::vector<forms::FieldRule> ProgramRulesOf(bool global, AppState& state) {
  return global ? GlobalRules(state.GlobalRecord) : FieldSettingsRules(state);
}

const std::vector<platform::FieldDef>& ColumnsOf(bool global, const AppState& state) {
  return global ? state.GlobalColumns : state.FieldColumns;
}

// The rules of one screen, their ranges narrowed to what the table's columns hold.
std::vector<forms::FieldRule> RulesOf(bool global, AppState& state) {
  std::vector<forms::FieldRule> rules = ProgramRulesOf(global, state);
  FitRangesToColumns(rules, ColumnsOf(global, state));
  return rules;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::vector<SettingKey> BuildKeys() {
  std::vector<SettingKey> keys;
  AppState unbound;  // the rules' names do not depend on the variables they are bound to
  for (bool global : {true, false}) {
    std::vector<forms::FieldRule> rules = RulesOf(global, unbound);
    for (size_t i = 0; i < rules.size(); ++i)
      keys.push_back({LowerAscii(rules[i].Name), global, static_cast<int>(i)});
  }
  return keys;
}

std::string WithoutTrailingBlanks(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::string Bounds(const forms::FieldRule& rule) {
  return rule.RangeLow + "-" + rule.RangeHigh;
}

// What the checks of `rule` say of the value its variable holds, as leaving the field
// would; "" when they take it.
std::string CheckedRule(const forms::FieldRule& rule) {
  forms::RuleRefusal refusal = forms::CheckRules(std::span<const forms::FieldRule>(&rule, 1));
  switch (refusal.Verdict) {
    case forms::FieldVerdict::Passed:
      return "";
    case forms::FieldVerdict::OutOfRange:
      return "is outside " + refusal.RangeLow + "-" + refusal.RangeHigh;
    case forms::FieldVerdict::Required:
      return "is required";
    case forms::FieldVerdict::Invalid:
    case forms::FieldVerdict::Refused:
      return "is refused (" + forms::RefusalText(rule, refusal) + ")";
  }
  return "";
}

// A number as the field would be typed: blanks around dropped, a plus sign and leading
// zeros too. Only whole decimal numbers are taken: the screen's number field would read
// "12abc" as 12, which in a script is a typing error to refuse rather than a value.
bool TypedNumber(const std::string& value, std::string& typed) {
  std::string text = menu::WithoutBlanksAround(value);
  bool negative = !text.empty() && text[0] == '-';
  size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (at == text.size()) return false;
  for (size_t i = at; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  size_t first = text.find_first_not_of('0', at);
  std::string digits = first == std::string::npos ? "0" : text.substr(first);
  typed = (negative && digits != "0" ? "-" : "") + digits;
  return true;
}

// The words a switch takes: what the screen's Y/N field takes (Y, N, T, F) and their
// spellings in scripts. The field is then typed with the letter it shows for the value.
bool TypedSwitch(const std::string& value, std::string& typed) {
  static constexpr const char* kTrue[] = {"y", "yes", "t", "true", "1"};
  static constexpr const char* kFalse[] = {"n", "no", "f", "false", "0"};
  std::string word = LowerAscii(menu::WithoutBlanksAround(value));
  for (bool on : {true, false}) {
    for (const char* w : on ? kTrue : kFalse) {
      if (word == w) {
        typed = std::string(1, forms::Country().LogicalChars[on ? 1 : 0]);
        return true;
      }
    }
  }
  return false;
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

std::string NoSuchSetting(std::string_view name) {
  std::vector<std::string> names;
  for (const SettingKey& key : SettingKeys()) names.push_back(key.Name);
  std::string nearest = NearestWord(name, names);
  return "there is no such setting (" + (nearest.empty() ? "" : "did you mean " + nearest + "? ") +
         "veldconf show lists them)";
}

const SettingKey* RowSwitchOf(const SettingKey& key) {
  constexpr std::string_view kRequired = ".required";
  if (key.Global || !key.Name.ends_with(kRequired)) return nullptr;
  return FindSettingKey(key.Name.substr(0, key.Name.size() - kRequired.size()) + ".active");
}

bool TypedAsksNothing(const SettingKey& key, const std::string& typed) {
  AppState unbound;
  if (RuleOf(key, unbound).Type == forms::FieldType::Logical)
    return typed == std::string(1, forms::Country().LogicalChars[0]);
  return typed.find_first_not_of('0') == std::string::npos;
}

forms::FieldRule RuleOf(const SettingKey& key, AppState& state) {
  return RulesOf(key.Global, state)[static_cast<size_t>(key.Index)];
}

std::string AcceptValue(const SettingKey& key, const std::string& value, std::string& typed) {
  std::string text, bad;
  if (!Cp437FromUtf8(value, text, bad)) {
    if (!IsUtf8(bad)) return "is not UTF-8 (" + HexBytes(bad) + ")";
    return "has a character no field takes (" + bad + ")";
  }
  // Typed into variables of their own: a refused value leaves no trace.
  auto scratch = std::make_unique<AppState>();
  forms::FieldRule rule = RuleOf(key, *scratch);
  // Typed into its field and left, a value is checked whether or not its row is shown.
  rule.CheckedWhile = nullptr;
  typed = text;
  if (rule.Type == forms::FieldType::Logical) {
    if (!TypedSwitch(text, typed)) return "is not a switch (Y/N, T/F, yes/no, true/false, 1/0)";
  } else if (forms::IsNumericType(rule.Type)) {
    if (!TypedNumber(text, typed)) return "is not a whole number " + Bounds(rule);
    // More digits than the field has room for: beyond its range.
    if (typed.size() > static_cast<size_t>(rule.Width)) return "is outside " + Bounds(rule);
  }
  if (typed.size() > static_cast<size_t>(rule.Width))
    return "is longer than " + std::to_string(rule.Width) + " characters";
  if (!forms::TypeIntoRule(rule, typed)) return "has a character the field does not take";
  return CheckedRule(rule);
}

void ApplyValue(const SettingKey& key, const std::string& typed) {
  forms::FieldRule rule = RuleOf(key, App());
  forms::TypeIntoRule(rule, typed);
  CheckedRule(rule);  // accepted before: this stores what the checks make of it
}

std::string ShownValue(const SettingKey& key) {
  forms::FieldRule rule = RuleOf(key, App());
  switch (rule.Type) {
    case forms::FieldType::String:
      return Utf8FromCp437(WithoutTrailingBlanks(*std::get<std::string*>(rule.Value)));
    case forms::FieldType::LongInt:
      return std::to_string(*std::get<int32_t*>(rule.Value));
    case forms::FieldType::Logical:
      return *std::get<bool*>(rule.Value) ? "Y" : "N";
    default:
      return "";
  }
}

std::string QuotedValue(const std::string& shown, const SettingKey& key) {
  AppState unbound;
  if (RuleOf(key, unbound).Type != forms::FieldType::String) return shown;
  // Escaped as in JSON, so that a line can be split where a value ends whatever the label
  // holds: a quote inside it, or a backslash before the closing quote.
  std::string quoted = "\"";
  for (char c : shown) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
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

std::string JsonOfShown(const std::string& shown, const SettingKey& key) {
  AppState unbound;
  switch (RuleOf(key, unbound).Type) {
    case forms::FieldType::String:
      return JsonString(shown);
    case forms::FieldType::Logical:
      return shown == "Y" ? "true" : "false";
    default:
      return shown;
  }
}

std::string JsonValue(const SettingKey& key) {
  return JsonOfShown(ShownValue(key), key);
}

std::string HeldValueRefusal(const SettingKey& key) {
  std::string refused = CheckedRule(RuleOf(key, App()));
  // A range narrower than the screen's hint says: the message tells why.
  forms::FieldRule programs = ProgramRulesOf(key.Global, App())[static_cast<size_t>(key.Index)];
  std::string note = NarrowingNote(programs, ColumnsOf(key.Global, App()));
  if (!refused.empty() && !note.empty()) refused += " (" + note + ")";
  return refused;
}

void StoreCheckedValue(const SettingKey& key) {
  forms::FieldRule rule = RuleOf(key, App());
  forms::CheckRules(std::span<const forms::FieldRule>(&rule, 1));
}

}  // namespace app
