// The settings window: the root view over the paper of the theme. It opens
// at 1080 × 720 and cannot be made smaller than 900 × 620, unless the
// screen itself is smaller; the page then scrolls.
import QtQuick
import QtQuick.Window

Window {
    id: window
    title: "Zarvik"
    width: 1080
    height: 720
    minimumWidth: Math.min(900, Screen.desktopAvailableWidth > 0 ? Screen.desktopAvailableWidth : 900)
    minimumHeight: Math.min(620, Screen.desktopAvailableHeight > 0 ? Screen.desktopAvailableHeight : 620)
    color: Theme.paper

    Binding { target: Theme; property: "dark"; value: settingsWindow.dark }

    RootView { anchors.fill: parent }
}
