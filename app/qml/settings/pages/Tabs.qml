// Text tabs with an underline under the chosen one, over a hairline. The
// owner keeps the selection; a click asks for it to change.
import QtQuick
import ".."

Column {
    id: tabs
    property var titles: []
    property int selection: 0
    signal select(int index)

    Row {
        spacing: 34
        Repeater {
            model: tabs.titles
            delegate: Column {
                id: tab
                required property int index
                required property var modelData
                readonly property bool chosen: index === tabs.selection
                spacing: 10
                Text {
                    id: label
                    text: tab.modelData
                    font: Theme.ui(16, Font.Medium)
                    color: tab.chosen ? Theme.ink : Theme.muted
                }
                Rectangle { width: label.width; height: 2; color: tab.chosen ? Theme.ink : "transparent" }
                TapHandler { onTapped: tabs.select(tab.index) }
            }
        }
    }
    Rectangle { width: tabs.width; height: 1; color: Theme.line }
}
