// The text button of the pages, in three kinds: "primary" (inverse fill),
// "accent" (the fixed lavender) and "plain" (card fill, hairline border).
// Pressed, the pill dims to 75 %; it has no hover or disabled look of its
// own, and its whole padded rectangle takes clicks.
import QtQuick
import QtQuick.Templates as T

T.AbstractButton {
    id: pill
    property string kind: "primary"

    readonly property color inkColor: kind === "accent" ? Theme.accentInk : kind === "plain" ? Theme.ink : Theme.inverseInk
    readonly property color fillColor: kind === "accent" ? Theme.accent : kind === "plain" ? Theme.card : Theme.inverse
    readonly property color borderColor: kind === "accent" ? Theme.accentInk : kind === "plain" ? Theme.line : "transparent"
    readonly property real borderWidth: kind === "accent" ? 1.5 : 1

    focusPolicy: Qt.NoFocus
    font: Theme.ui(13, Font.DemiBold)
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: pressed ? 0.75 : 1

    contentItem: Text {
        text: pill.text
        font: pill.font
        color: pill.inkColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 8
        color: pill.fillColor
        border.width: pill.borderWidth
        border.color: pill.borderColor
    }
}
