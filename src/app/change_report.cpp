/*
 * Renders saved changes as a text line or a JSON array. In both, a null Key marks a table that was
 * made, so From and To are read only when there is a key to format them by.
 */
#include "app/change_report.h"

#include "app/setting_keys.h"
#include "platform/storage/dos_names.h"

namespace app {

std::string ChangeLine(const SavedChange& change) {
  std::string table = platform::SlashedName(change.Table) + ": ";
  if (change.Key == nullptr) return table + "made, with the defaults";
  return table + change.Key->Name + " " + QuotedValue(change.From, *change.Key) + " -> " +
         QuotedValue(change.To, *change.Key);
}

std::string ChangesJson(const std::vector<SavedChange>& changes) {
  if (changes.empty()) return "[]\n";
  std::string json = "[\n";
  for (size_t i = 0; i < changes.size(); ++i) {
    const SavedChange& change = changes[i];
    json += "  {\"table\": " + JsonString(platform::SlashedName(change.Table));
    if (change.Key == nullptr) {
      json += ", \"made\": true}";
    } else {
      json += ", \"key\": " + JsonString(change.Key->Name) +
              ", \"from\": " + JsonOfShown(change.From, *change.Key) +
              ", \"to\": " + JsonOfShown(change.To, *change.Key) + "}";
    }
    // JSON allows no comma after the last element: two changes give one comma, after the first.
    json += i + 1 < changes.size() ? ",\n" : "\n";
  }
  return json + "]\n";
}

}  // namespace app
