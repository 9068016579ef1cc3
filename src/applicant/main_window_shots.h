#pragma once
// A look at every page without clicking through them: with ZULI_SCREENSHOTS set to a folder,
// the program (optionally after reading ZULI_SCREENSHOTS_FILE, then with the problem list of
// that file) turns to each page of its scheme, writes the window to a PNG file per page and
// ends. For the README, the user guide and for checking the layout after changes.

class QString;

namespace zuli::applicant {

class TfmBase1;

// True when the environment asks for the screenshots; they are taken once the event loop runs.
bool ScheduleScreenshots(TfmBase1& window);

}  // namespace zuli::applicant
