// The colours of the Insights page beside the theme's.
import QtQuick
import ".."

QtObject {
    property bool dark: Theme.dark
    readonly property color blue: "#0b5d91"
    readonly property color sky: "#6cc0ee"
    readonly property var streakLevels: ["#c9e8fa", "#7ec5ee", "#2c93d6", "#0b5d91"]
    readonly property color empty: dark ? "#3a3a38" : "#d8d3c8"
    readonly property color future: dark ? "#2a2a29" : "#edeae3"
}
