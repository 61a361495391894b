// Characters laid around a circle, evenly spaced, the first at the top,
// reading clockwise, each upright with its foot toward the centre.
import QtQuick
import ".."

Item {
    id: circle
    // The text's user-perceived characters, in order.
    property var characters: []
    property real radius: 34
    InsightsPalette { id: colours }
    width: radius * 2 + 20
    height: width

    Repeater {
        model: circle.characters.length
        delegate: Item {
            required property int index
            width: circle.width
            height: circle.height
            rotation: index / circle.characters.length * 360
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                y: circle.height / 2 - circle.radius - height / 2
                text: circle.characters[parent.index]
                font: Theme.ui(11, Font.Bold)
                color: colours.blue
            }
        }
    }
}
