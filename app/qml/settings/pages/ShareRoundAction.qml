// A round black button of the share sheet: an icon or a short text in white,
// with a tooltip.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import ".."

T.AbstractButton {
    id: action
    property string symbol
    property string help
    focusPolicy: Qt.NoFocus
    implicitWidth: 54
    implicitHeight: 54
    opacity: pressed ? 0.75 : 1
    background: Rectangle { radius: 27; color: "#1a1a1a" }
    contentItem: Item {
        Icon { anchors.centerIn: parent; visible: action.symbol.length > 0; name: action.symbol; size: 20; color: "white" }
        Text {
            anchors.centerIn: parent
            visible: action.symbol.length === 0
            text: action.text
            font: Theme.ui(22, Font.Bold)
            color: "white"
        }
    }
    ToolTip.visible: hovered
    ToolTip.text: help
    ToolTip.delay: 600
}
