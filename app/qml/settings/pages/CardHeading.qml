// A card's title with a small capitalised note at the right, on one
// baseline; where the card is too narrow for both, the note goes under the
// title, so the title is never cut.
import QtQuick
import ".."

Item {
    id: heading
    property string title
    property string note
    readonly property bool stacked: titleText.implicitWidth + 12 + noteText.implicitWidth > width
    width: parent ? parent.width : implicitWidth
    height: stacked ? noteText.y + noteText.height : titleText.height
    Text {
        id: titleText
        objectName: "headingTitle"
        width: heading.stacked ? heading.width : heading.width - noteText.width - 12
        text: heading.title
        font: Theme.ui(26, Font.Medium)
        color: Theme.ink
        elide: Text.ElideRight
    }
    Text {
        id: noteText
        objectName: "headingNote"
        x: heading.stacked ? 0 : heading.width - width
        y: heading.stacked ? titleText.height + 4 : titleText.baselineOffset - baselineOffset
        width: heading.stacked ? Math.min(implicitWidth, heading.width) : implicitWidth
        text: heading.note
        font.family: Theme.uiFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 1
        color: Theme.ink
        elide: Text.ElideRight
    }
}
