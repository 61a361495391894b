// The account corner: a round button with the account's avatar; while open
// it shows the account card below it. What the card holds belongs to the
// account's own views; until they exist it offers the sign-in.
import QtQuick
import QtQuick.Controls.Basic

Item {
    id: corner
    property bool open: false
    signal toggled()
    signal dismissed()

    width: 38
    height: 38

    Rectangle {
        id: button
        objectName: "accountButton"
        width: 38
        height: 38
        radius: 19
        color: mouse.containsMouse || corner.open ? Theme.wash : "transparent"
        Rectangle {
            anchors.centerIn: parent
            width: 30
            height: 30
            radius: 15
            color: Theme.inverse
            Icon { anchors.centerIn: parent; name: "user"; size: 16; color: Theme.inverseInk }
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: corner.toggled()
        }
        ToolTip.visible: mouse.containsMouse && !corner.open
        ToolTip.delay: 600
        ToolTip.text: "Sign in with Tovarin"
    }

    Shortcut {
        sequence: "Escape"
        enabled: corner.open
        onActivated: corner.dismissed()
    }

    Rectangle {
        objectName: "accountCard"
        anchors { top: button.bottom; right: button.right; topMargin: 6 }
        width: 340
        height: card.implicitHeight + 36
        visible: opacity > 0
        opacity: corner.open ? 1 : 0
        scale: corner.open ? 1 : 0.96
        transformOrigin: Item.TopRight
        Behavior on opacity { NumberAnimation { duration: Theme.quickDuration } }
        Behavior on scale { NumberAnimation { duration: Theme.quickDuration } }
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
        Column {
            id: card
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 10
            Text { text: "Sign in with Tovarin"; font: Theme.ui(15, Font.DemiBold); color: Theme.ink }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Keep your words and settings with your Tovarin account."
                font: Theme.smallFont
                color: Theme.muted
            }
            Row {
                spacing: 8
                PillButton { text: "Sign in"; kind: "primary"; onClicked: settingsWindow.beginSignIn(false) }
                PillButton { text: "Create account"; kind: "plain"; onClicked: settingsWindow.beginSignIn(true) }
            }
        }
        // Clicks on the card stay on it.
        MouseArea { anchors.fill: parent; z: -1 }
    }
}
