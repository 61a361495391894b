// Words as removable chips that wrap like words in a paragraph; only the
// cross of a chip reacts, and it names the chip's word.
import QtQuick
import ".."

Flow {
    id: chips
    property var items: []
    signal remove(string word)

    width: parent ? parent.width : implicitWidth
    spacing: 8

    Repeater {
        model: chips.items
        delegate: Rectangle {
            required property string modelData
            objectName: "chip"
            width: chipRow.width + 24
            height: chipRow.height + 12
            radius: 8
            color: Theme.surface
            Row {
                id: chipRow
                x: 12
                y: 6
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData
                    textFormat: Text.PlainText
                    font: Theme.banglaFont
                    color: Theme.ink
                }
                IconButton {
                    objectName: "chipRemove"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "x"
                    size: 11
                    onClicked: chips.remove(modelData)
                }
            }
        }
    }
}
