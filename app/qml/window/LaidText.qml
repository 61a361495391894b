import QtQuick

// One line of text where the layout put it, in the font it measured with.
// The strike-through line is drawn here rather than by the font, so it is
// the same in every frame and in every renderer.
Item {
    required property var spec
    x: spec.x
    y: spec.y
    width: spec.width
    height: spec.height

    Text {
        id: label
        text: spec.text
        color: spec.color
        font: Qt.font({ family: spec.family, pointSize: spec.pointSize, weight: spec.weight })
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
    }
    Rectangle {
        visible: spec.struck
        y: spec.strikeY
        width: label.contentWidth
        height: spec.strikeThickness
        color: spec.color
    }
}
