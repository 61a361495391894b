pragma Singleton
import QtQuick

// The settings window's palette; the window sets its appearance.
ThemePalette {}
