#pragma once
// Text in a metafile is measured with Qt's fonts, which exist once the GUI application does,
// and bitmaps are converted by Qt's routines, which it sets up. A program may start reading a
// metafile before it has created its application, so that the reading overlaps the
// application's start: it says so first (ExpectGuiApplication), and that the application
// exists once it does (GuiApplicationReady). The players read lines, figures and drawing
// state meanwhile and wait for the application at the first record that needs more; text
// measuring waits too, instead of falling back on the estimates made where there is no GUI.
namespace korvel::metafile {

void ExpectGuiApplication();
void GuiApplicationReady();

// Waits while an application is expected and not yet ready; then whether a GUI application
// exists (Qt's fonts can be measured).
bool GuiApplicationAvailable();

}  // namespace korvel::metafile
