import QtQuick

// One line of text where the layout put it, in the font it measured with.
// A changed text cross-fades with the one it replaces (the spotlighted word
// rises 4 pt into place while the old one fades out). The strike-through
// is drawn here, through the middle of the letters: the font's own line
// sits at the Latin face's height, which in Bangla falls on the headline
// and disappears into it. Bangla letters stand about 0.45 of the size
// between the baseline and the headline.
Item {
    id: line
    required property QtObject piece
    x: piece.x
    y: piece.y
    width: piece.width
    height: piece.height
    Behavior on x { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
    Behavior on y { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }

    component Struck: Text {
        id: words
        property bool struck: false
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        font.family: line.piece.family
        font.pointSize: line.piece.pointSize
        font.weight: line.piece.weight
        Rectangle {
            visible: words.struck
            readonly property real thickness: Math.max(1, Math.round(words.font.pixelSize / 16))
            y: Math.round(words.baselineOffset - 0.22 * words.font.pixelSize - thickness / 2)
            width: words.contentWidth
            height: thickness
            color: words.color
        }
    }

    Struck {
        visible: line.piece.vanish > 0
        opacity: line.piece.vanish
        text: line.piece.previousText
        color: line.piece.previousColor
        struck: line.piece.previousStruck
    }
    Struck {
        opacity: line.piece.appear
        y: line.piece.rises ? 4 * (1 - line.piece.appear) : 0
        text: line.piece.text
        color: line.piece.color
        struck: line.piece.struck
    }
}
