#pragma once
// The main window as the settings file sees it: its bounds, caption, check boxes,
// selectors, interval text and state, each set and read as the settings do.

#include <QString>
#include <string>

#include "settings/added_settings.h"
#include "settings/form_settings.h"

namespace tarsimo::app {

class TMainForm;

class MainFormSettings : public settings::SettingsForm {
 public:
  explicit MainFormSettings(TMainForm& form) : form_(form) {}

  // Each bound held to what the window can take (reachable_bounds.h); the window is
  // brought within reach once they are all set (KeepWithinReach).
  void SetTop(std::int32_t top) override;
  void SetLeft(std::int32_t left) override;
  void SetWidth(std::int32_t width) override;
  void SetHeight(std::int32_t height) override;
  void SetCaption(const std::string& caption) override;
  // Runs the box's handler when the state changes, as a click would.
  void SetChecked(settings::CheckBox box, bool checked) override;
  // Raises nothing. An index outside the list (-1, below it or beyond the last
  // entry) selects nothing; a selector with no entry selected yet, as at start,
  // keeps the text it shows, its design text.
  void SetSelectorIndex(settings::Selector selector, std::int32_t index) override;
  void SetIntervalText(const std::string& text) override;
  // Takes effect when the window is first shown.
  void SetMaximized(bool maximized) override;
  // Moves the window, held to its size minimum, where the user can reach it when the
  // bounds set would leave it out of reach (reachable_bounds.h).
  void KeepWithinReach();

  settings::WindowBounds Bounds() const override;
  std::string Caption() const override;
  bool Checked(settings::CheckBox box) const override;
  std::int32_t SelectorIndex(settings::Selector selector) const override;
  std::string IntervalText() const override;
  bool Maximized() const override;

 private:
  TMainForm& form_;
};

// Writes `form`, then the added choices `added`, into the settings file at
// `settingsPath` in one write (settings::FormClose). The
// path's bytes are in the file system's encoding and messages in code page 936, so
// the message of a file that cannot be written gets the path converted, so that a
// folder named in Chinese reads as the user named it. The user's own settings file
// of an installed program gets its folder made first.
void WriteFormSettings(TMainForm& form, const std::string& settingsPath,
                       const settings::AddedSettings& added);

// The version panel's tooltip: which settings file the window reads and writes.
QString SettingsFileTooltip(const std::string& settingsPath);

}  // namespace tarsimo::app
