// The interface fonts the settings window and the on-screen keyboard ask for
// by family name ("Figtree"), shipped inside the program.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>

namespace zarvik::app {

// Registers with this process every file of the folder whose extension is
// exactly "ttf" and gives the families they brought; a missing or unreadable
// folder or file adds nothing.
QStringList registerFontFolder(const QString& folder);

// The bundled fonts, once per process: a later call does nothing, even when
// the first one found nothing.
void registerUIFonts();
// Tells the window's text of a font file installed for the user, or taken
// away again, so that pages draw in it at once (main thread only).
void registerWithToolkit(const std::filesystem::path& file, bool added);

// Where the bundled fonts lie.
inline constexpr const char* uiFontsFolder = ":/zarvik/UIFonts";
// EB Garamond with lining figures (family "EB Garamond Lining"), made by the
// build from the system's EB Garamond.
inline constexpr const char* displayFontFile = ":/zarvik/figures/EBGaramondLining-Regular.otf";

}  // namespace zarvik::app
