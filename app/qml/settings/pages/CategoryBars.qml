// One row per kind of application: its icon, a bar with its share of the
// words, and the count with the kind's name.
import QtQuick
import ".."

Column {
    id: bars
    property var rows: []
    width: parent ? parent.width : implicitWidth
    spacing: 14
    InsightsPalette { id: colours }

    Repeater {
        model: bars.rows
        delegate: Row {
            id: row
            required property var modelData
            spacing: 14
            Item {
                width: 24
                height: 34
                Icon { anchors.centerIn: parent; name: row.modelData.symbol; size: 17; color: Theme.ink }
            }
            Item {
                width: 120
                height: 34
                Rectangle {
                    width: row.modelData.width
                    height: 34
                    radius: 4
                    color: row.modelData.strong ? colours.blue : colours.sky
                    Text { anchors.centerIn: parent; text: row.modelData.percent; font: Theme.ui(13, Font.DemiBold); color: "white" }
                }
            }
            Text {
                width: bars.width - 24 - 120 - 28
                anchors.verticalCenter: parent.verticalCenter
                text: row.modelData.caption
                font.family: Theme.uiFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.letterSpacing: 1
                color: Theme.ink
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
