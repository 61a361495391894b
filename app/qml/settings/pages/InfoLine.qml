// A line of text with its explanation at the right end.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Item {
    id: line
    property string text
    property string info
    width: parent ? parent.width : implicitWidth
    height: label.height + 12
    Text { id: label; y: 6; width: line.width - 24; text: line.text; font: Theme.ui(15); color: Theme.ink; wrapMode: Text.Wrap }
    Icon {
        anchors { right: parent.right; verticalCenter: label.verticalCenter }
        name: "info"
        size: 15
        color: Theme.muted
        ToolTip.visible: hover.hovered
        ToolTip.text: line.info
        HoverHandler { id: hover }
    }
}
