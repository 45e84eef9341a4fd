#pragma once
// The steps of start-up that every program showing the main window shares: the
// shipped program, the screenshot, and the test and benchmark programs that start
// like it.

namespace tarsimo::app {

class TMainForm;

// Names the application "Tarsimo" (task bar, every message box's caption, the about
// box's product name) and gives it its icon. Called before any window exists.
void SetUpApplication();

// Creates the about box for `form`, hidden, as start-up does right after the main
// window.
void CreateAboutBox(TMainForm& form);

}  // namespace tarsimo::app
