// One statistic of a highlight card on an off-white panel: the value on one
// line (shrinking to 60 % before it is cut short) over its label.
import QtQuick
import ".."

Rectangle {
    id: tile
    property string value
    property string label
    color: "#fcfcfb"
    radius: 28
    implicitHeight: lines.height + 76
    Column {
        id: lines
        x: 44
        y: 38
        width: tile.width - 88
        spacing: 14
        Text {
            width: parent.width
            text: tile.value
            font.family: "EB Garamond"
            font.pixelSize: 56
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 34
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "#1a1a1a"
        }
        Text {
            width: parent.width
            text: tile.label
            font: Qt.font({ family: Theme.uiFamily, pixelSize: 24, weight: Font.DemiBold, capitalization: Font.AllUppercase, letterSpacing: 2 })
            elide: Text.ElideRight
            color: "#1a1a1a"
        }
    }
}
