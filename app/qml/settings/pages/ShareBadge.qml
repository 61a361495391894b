// The round "share" stamp: words around the rim that turn a little under the
// pointer, and the share symbol in the middle. Only the circle takes clicks.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Item {
    id: badge
    // The rim's text split into the characters a reader sees.
    property var characters: []
    signal clicked()
    readonly property bool hovering: hover.hovered
    width: 96
    height: 96
    InsightsPalette { id: colours }

    ToolTip.visible: hovering
    ToolTip.text: qsTr("Share your highlights")
    ToolTip.delay: 600

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.card
        border.width: 1
        border.color: Theme.line
    }
    CircularText {
        anchors.centerIn: parent
        characters: badge.characters
        radius: 34
        rotation: badge.hovering ? 30 : 0
        Behavior on rotation { NumberAnimation { duration: 600; easing.type: Easing.OutQuad } }
    }
    Icon {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -2
        name: "share"
        size: 20
        color: Theme.ink
    }
    HoverHandler { id: hover }
    TapHandler {
        // Clicks in the corners, outside the circle, miss the badge.
        onTapped: (point) => {
            const dx = point.position.x - badge.width / 2, dy = point.position.y - badge.height / 2
            if (dx * dx + dy * dy <= (badge.width / 2) * (badge.width / 2)) badge.clicked()
        }
    }
}
