#include "dialogs/help_system.h"

#include <errno.h>

#include "dialogs/dialog_state.h"
#include "dialogs/help_editor.h"
#include "dialogs/help_viewer.h"
#include "dialogs/help_window.h"
#include "errors/errors.h"
#include "platform/help/help_context.h"
#include "platform/help/help_file.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"
#include "platform/storage/staged_file.h"

namespace dialogs {

namespace {

HelpSystemState& HelpSystem() {
  return Dialogs().Help;
}

const char* const kPreamble[] = {
    "# VELDCONF help texts.",
    "# Each entry starts with a line \"@@ SUBJECT | PAGE | ITEM\": the screen's help subject,",
    "# its page, and the number of the form field (0 for the screen itself or a message box).",
    "# The entry's text is every line after it up to the next such line.",
    "# F1 shows the entry of the field under the cursor, or else the screen's; Alt-F1 edits",
    "# it; Shift-F1 lists the subjects.",
};

const char* const kNoHelpYet = "No help has been written for this yet. Press Alt-F1 to write it.";

// The help file as loaded, or false after telling the user in the help window why it was
// not read. A missing file is read as one without entries: help then has nothing yet.
bool LoadedHelp(platform::HelpFile& file) {
  platform::HelpReadError why = platform::HelpReadError::None;
  if (platform::LoadHelpFile(HelpSystem().Path, file, &why) ||
      why == platform::HelpReadError::Missing) {
    return true;
  }
  const std::string& name = HelpSystem().Name;
  std::string reason =
      why == platform::HelpReadError::NotRegular ? name + " is not a regular file."
      : why == platform::HelpReadError::TooLarge
          ? name + " is larger than " + std::to_string(platform::kMaxHelpFileBytes >> 20) + " MB."
          : name + " cannot be read.";
  // Nor is it edited: a save would replace the file with the one text being written.
  ShowHelpText("Help",
               {"No help can be shown: " + reason, "",
                "Put a plain text help file in its place to read and write help."},
               -1);
  return false;
}

// The context help was called in: the subject and page the screens set, and the field of
// the form being read (0 for a message box or any other wait).
struct HelpKey {
  std::string Subject;
  uint16_t Page;
  int Item;
};

HelpKey CurrentContext() {
  const platform::HelpState& h = platform::Help();
  std::string subject = h.Subject.empty() ? "VELDCONF" : h.Subject;
  return {subject, h.Page, h.Context == platform::kHelpForm ? h.Get : 0};
}

std::string TitleOf(const HelpKey& key) {
  return "Help: " + key.Subject;
}

void EditEntry(const HelpKey& key) {
  platform::HelpFile file;
  if (!LoadedHelp(file)) return;
  const platform::HelpEntry* entry = platform::FindHelpEntry(file, key.Subject, key.Page, key.Item);
  std::vector<std::string> lines =
      entry ? platform::LinesOf(entry->Text) : std::vector<std::string>{};
  std::string title =
      "Edit help: " + key.Subject + (key.Item ? ", field " + std::to_string(key.Item) : "");
  if (!EditHelpText(title, lines)) return;
  platform::PutHelpEntry(file, key.Subject, key.Page, key.Item, lines);
  // A door's first help text makes the file, which then starts with what its format is.
  if (!file.FromFile && file.Preamble.empty()) {
    file.Preamble = platform::TextOf({std::begin(kPreamble), std::end(kPreamble)});
  }
  int err = 0;
  if (platform::SaveHelpFile(HelpSystem().Path, file, &err)) return;
  const std::string& name = HelpSystem().Name;
  if (err == EFBIG) {
    // The text stays unsaved, and the file as it was: a larger file would not be read again.
    ShowHelpText("Help",
                 {"Not saved: " + name + " would be larger than " +
                      std::to_string(platform::kMaxHelpFileBytes >> 20) + " MB.",
                  "", "Shorten this text or others to save it."},
                 -1);
    return;
  }
  if (err == platform::kNotTheLoadedFile) {
    errors::RaiseError(
        kFileAccessDenied,
        name + " was replaced by another file since it was read; nothing was saved [Help]");
    return;
  }
  if (err == platform::kWouldLose) {
    // The file stays as it was; the report says what to change so that it saves.
    const platform::SaveLoss& loss = platform::LastSaveLoss();
    errors::RaiseError(
        kFileAccessDenied,
        platform::WrappedAt(name + " would lose " + loss.What + "; nothing was saved [Help]", 80) +
            "\n" + loss.Remedy);
    return;
  }
  errors::RaiseError(platform::DosOpenErrorFor(err, HelpSystem().Path, kFileAccessDenied),
                     "Error writing " + name + " [Help]");
}

void ShowEntry(const HelpKey& key) {
  platform::HelpFile file;
  if (!LoadedHelp(file)) return;
  const platform::HelpEntry* entry = platform::FindHelpEntry(file, key.Subject, key.Page, key.Item);
  if (entry == nullptr) entry = platform::FindHelpEntry(file, key.Subject, key.Page, 0);
  std::vector<std::string> lines =
      entry ? platform::LinesOf(entry->Text) : std::vector<std::string>{kNoHelpYet};
  if (ShowHelpText(TitleOf(key), lines, HelpExtended(HelpSystem().EditKey)) ==
      HelpViewEnd::EditRequested) {
    EditEntry(key);
  }
}

void ListSubjects() {
  platform::HelpFile file;
  if (!LoadedHelp(file)) return;
  std::vector<std::string> subjects = platform::HelpSubjects(file);
  if (subjects.empty()) {
    ShowHelpText("Help subjects",
                 {"No help has been written yet.", "",
                  "Press Alt-F1 in a screen or on one of its fields to write it."},
                 -1);
    return;
  }
  int chosen = PickHelpSubject(subjects);
  if (chosen < 0) return;
  // The subject's first screen entry, else its first entry.
  const platform::HelpEntry* first = nullptr;
  for (const auto& entry : file.Entries) {
    if (entry.Subject != subjects[static_cast<size_t>(chosen)]) continue;
    if (first == nullptr || (first->Item != 0 && entry.Item == 0)) first = &entry;
  }
  ShowEntry({first->Subject, first->Page, first->Item});
}

}  // namespace

const std::string& HelpFilePath() {
  return HelpSystem().Path;
}

void Set_Help_To(const std::string& baseName, uint8_t showKey, uint8_t editKey, uint8_t listKey) {
  HelpSystemState& help = HelpSystem();
  help.Name = baseName + ".HLP";
  help.Path = platform::HostPath(help.Name);
  help.ShowKey = showKey, help.EditKey = editKey, help.ListKey = listKey;
  platform::HelpState& h = platform::Help();
  h.Keys[0] = showKey, h.Keys[1] = editKey, h.Keys[2] = listKey;
  h.Proc = &HelpKeyPressed;
  // Nothing is opened or made here: a missing help file reads as one without entries, the
  // first Alt-F1 save makes it, and until then the next start may still copy the shipped
  // help texts in (a first run on a full disk leaves no empty file that would keep them out).
}

void SetHelpLevelProcs(void (*push)(), void (*pop)()) {
  HelpSystem().PushLevel = push;
  HelpSystem().PopLevel = pop;
}

void HelpKeyPressed(uint8_t& scan) {
  HelpSystemState& help = HelpSystem();
  if (help.Open || help.Path.empty()) return;
  help.Open = true;
  try {
    HelpKey context = CurrentContext();  // before the guard puts the help context aside
    HelpScreenGuard guard;
    if (scan == help.ShowKey) {
      ShowEntry(context);
    } else if (scan == help.EditKey) {
      EditEntry(context);
    } else if (scan == help.ListKey) {
      ListSubjects();
    }
  } catch (...) {
    help.Open = false;
    throw;
  }
  help.Open = false;
}

}  // namespace dialogs
