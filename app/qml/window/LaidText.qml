import QtQuick

// One line of text where the layout put it, in the font it measured with.
// A changed text fades in (the spotlighted word also rises 4 pt into place).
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
    opacity: piece.appear
    readonly property real shift: piece.rises ? 4 * (1 - piece.appear) : 0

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
