import QtQuick

// One line of text where the layout put it, in the font it measured with.
// The strike-through is drawn here, through the middle of the letters: the
// font's own line sits at the Latin face's height, which in Bangla falls
// on the headline and disappears into it. Bangla letters stand about 0.45
// of the size between the baseline and the headline.
Item {
    id: line
    required property QtObject piece
    x: piece.x
    y: piece.y
    width: piece.width
    height: piece.height

    // A changed text fades in over the old place; the spotlighted word
    // rises 4 pt into it instead.
    property real shift: 0
    Connections {
        target: line.piece
        function onTextChanged() {
            if (!view.animateRows) return
            change.stop()
            line.opacity = 0
            line.shift = line.piece.rises ? 4 : 0
            change.duration = line.piece.rises ? 360 : 280
            change.start()
        }
    }
    ParallelAnimation {
        id: change
        property int duration: 280
        NumberAnimation { target: line; property: "opacity"; to: 1; duration: change.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 0.61, 0.36, 1.0, 1, 1] }
        NumberAnimation { target: line; property: "shift"; to: 0; duration: change.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 0.61, 0.36, 1.0, 1, 1] }
    }

    Text {
        id: label
        y: line.shift
        text: piece.text
        color: piece.color
        font.family: piece.family
        font.pointSize: piece.pointSize
        font.weight: piece.weight
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
    }
    Rectangle {
        visible: piece.struck
        readonly property real thickness: Math.max(1, Math.round(label.font.pixelSize / 16))
        y: line.shift + Math.round(label.baselineOffset - 0.22 * label.font.pixelSize - thickness / 2)
        width: label.contentWidth
        height: thickness
        color: piece.color
    }
}
