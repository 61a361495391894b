// A large figure over its upper-case caption, with an optional explanation.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Column {
    id: stat
    property string value
    property string label
    property string info
    width: parent ? parent.width : implicitWidth
    spacing: 8
    Text { text: stat.value; font: Theme.ui(34, Font.Medium); color: Theme.ink }
    Row {
        width: stat.width
        spacing: 6
        Text {
            id: caption
            width: Math.min(implicitWidth, stat.width - (stat.info ? 20 : 0))
            text: stat.label.toUpperCase()
            font.family: Theme.uiFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
            color: Theme.muted
            wrapMode: Text.Wrap
        }
        Icon {
            visible: stat.info.length > 0
            name: "info"
            size: 13
            color: Theme.muted
            anchors.verticalCenter: caption.verticalCenter
            ToolTip.visible: infoHover.hovered && stat.info.length > 0
            ToolTip.text: stat.info
            HoverHandler { id: infoHover }
        }
    }
}
