import QtQuick

// One line of text where the layout put it, in the font it measured with.
// The strike-through is drawn here, through the middle of the letters: the
// font's own line sits at the Latin face's height, which in Bangla falls
// on the headline and disappears into it. Bangla letters stand about 0.45
// of the size between the baseline and the headline.
Item {
    required property QtObject piece
    x: piece.x
    y: piece.y
    width: piece.width
    height: piece.height

    Text {
        id: label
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
        y: Math.round(label.baselineOffset - 0.22 * label.font.pixelSize - thickness / 2)
        width: label.contentWidth
        height: thickness
        color: piece.color
    }
}
