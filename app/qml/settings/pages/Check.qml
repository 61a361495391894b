// A checkbox that shows the model's value and tells the model about a
// click, so the model stays the one place the value lives.
import QtQuick
import QtQuick.Templates as T
import ".."

T.AbstractButton {
    id: box
    property bool on: false
    property color textColor: Theme.muted
    signal toggledTo(bool value)

    focusPolicy: Qt.NoFocus
    font: Theme.ui(12)
    spacing: 6
    implicitWidth: mark.width + spacing + label.implicitWidth
    implicitHeight: Math.max(mark.height, label.implicitHeight)
    onClicked: toggledTo(!on)

    Rectangle {
        id: mark
        width: 14
        height: 14
        radius: 3
        anchors.verticalCenter: parent.verticalCenter
        color: box.on ? Theme.inverse : Theme.surface
        border.width: 1
        border.color: box.on ? Theme.inverse : Theme.muted
        Icon {
            anchors.centerIn: parent
            visible: box.on
            name: "check"
            size: 11
            color: Theme.inverseInk
        }
    }
    Text {
        id: label
        x: mark.width + box.spacing
        anchors.verticalCenter: parent.verticalCenter
        text: box.text
        font: box.font
        color: box.textColor
    }
}
