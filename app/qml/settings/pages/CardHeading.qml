// A card's title with a small capitalised note at the right, on one baseline.
import QtQuick
import ".."

Item {
    id: heading
    property string title
    property string note
    width: parent ? parent.width : implicitWidth
    height: titleText.height
    Text { id: titleText; width: heading.width - noteText.width - 12; text: heading.title; font: Theme.ui(26, Font.Medium); color: Theme.ink; elide: Text.ElideRight }
    Text {
        id: noteText
        anchors.right: parent.right
        y: titleText.baselineOffset - baselineOffset
        text: heading.note
        font.family: Theme.uiFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 1
        color: Theme.ink
    }
}
