// The account corner: a round button with the account's avatar; while open
// it shows the account card below it, the sign-in card or the signed-in
// one as the account stands.
import QtQuick
import QtQuick.Controls.Basic

Item {
    id: corner
    property bool open: false
    signal toggled()
    signal dismissed()

    width: 38
    height: 38

    readonly property bool signedIn: account ? account.signedIn : false
    // A sign-in that completes in the browser opens the card by itself.
    onSignedInChanged: if (signedIn && !open) toggled()

    Rectangle {
        id: button
        objectName: "accountButton"
        width: 38
        height: 38
        radius: 19
        color: mouse.containsMouse || corner.open ? Theme.wash : "transparent"
        AccountAvatar { anchors.centerIn: parent; size: 30 }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: corner.toggled()
        }
        ToolTip.visible: mouse.containsMouse && !corner.open
        ToolTip.delay: 600
        ToolTip.text: corner.signedIn ? account.name : "Sign in with Tovarin"
    }

    Shortcut {
        sequence: "Escape"
        enabled: corner.open
        onActivated: corner.dismissed()
    }

    // The card's soft shadow (black at 0.12 spread over about 18 pt, 8 pt
    // down), drawn as rings of fading rounded rectangles.
    Repeater {
        model: 6
        Rectangle {
            required property int index
            readonly property real spread: 3 * (index + 1)
            x: card.x - spread
            y: card.y + 8 - spread
            width: card.width + 2 * spread
            height: card.height + 2 * spread
            radius: 16 + spread
            color: Qt.rgba(0, 0, 0, 0.12 / 6 * (1 - index / 6))
            opacity: card.opacity
            visible: card.visible
            scale: card.scale
            transformOrigin: Item.TopRight
        }
    }

    Rectangle {
        id: card
        objectName: "accountCard"
        anchors { top: button.bottom; right: button.right; topMargin: 8 }
        width: 340
        height: (corner.signedIn ? signedInCard.implicitHeight : signInCard.implicitHeight)
        visible: opacity > 0
        opacity: corner.open ? 1 : 0
        scale: corner.open ? 1 : 0.96
        transformOrigin: Item.TopRight
        Behavior on opacity { NumberAnimation { duration: Theme.quickDuration } }
        Behavior on scale { NumberAnimation { duration: Theme.quickDuration } }
        radius: 16
        color: Theme.card
        border.width: 1
        border.color: Theme.line
        clip: true
        SignInCard { id: signInCard; visible: !corner.signedIn }
        SignedInCard { id: signedInCard; visible: corner.signedIn; onClose: corner.dismissed() }
        // Clicks on the card stay on it.
        MouseArea { anchors.fill: parent; z: -1 }
    }
}
