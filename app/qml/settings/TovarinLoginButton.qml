// The sign-in button of the account card: a white key on a grey edge that
// goes down onto its edge while pressed. Its colours are fixed, the same in
// light and dark appearance.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

T.AbstractButton {
    id: button
    property bool busy: false
    readonly property real drop: pressed ? 4 : 0

    focusPolicy: Qt.NoFocus
    enabled: !busy
    implicitWidth: 300
    implicitHeight: 50
    bottomPadding: 4

    background: Item {
        Rectangle {
            // The edge, 4 pt below the face while the key is up.
            width: parent.width
            height: parent.height - 4
            y: 4
            radius: 14
            color: "#e5e5e5"
        }
        Rectangle {
            width: parent.width
            height: parent.height - 4
            y: button.drop
            radius: 14
            color: "white"
            border.width: 2
            border.color: "#e5e5e5"
        }
    }
    contentItem: Item {
        implicitHeight: 46
        Row {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: button.drop - 2
            spacing: 12
            BusyIndicator {
                visible: button.busy
                running: button.busy
                width: 26
                height: 26
                anchors.verticalCenter: parent.verticalCenter
            }
            Image {
                visible: !button.busy
                source: "zarvik.svg"
                width: 26
                height: 26
                sourceSize: Qt.size(52, 52)
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: button.text
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Black
                color: "#4b4b4b"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
