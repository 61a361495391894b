import QtQuick
import Zarvik.Window 1.0

// One line of the rich row where the layout put it: the chips in their
// capsule, the picture row, or the chips inside the whisper bubble. A line
// pops out towards the caret and fades away as a whole; inside it an emoji
// chip or a picture rises in and lifts away by itself, a divider fades, and
// whatever stays glides to its new place. The pieces keep their delegates
// for as long as they are shown, so a chip that stays is never rebuilt.
Item {
    id: line
    required property QtObject piece
    x: piece.x
    y: piece.y
    width: piece.width
    height: piece.height
    Behavior on x { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
    Behavior on y { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
    Behavior on width { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
    Behavior on height { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
    opacity: piece.opacity
    transform: [
        Scale {
            origin.x: line.width / 2
            origin.y: line.piece.growsUp ? line.height : 0
            xScale: line.piece.scale
            yScale: line.piece.scale
        },
        Translate { y: line.piece.shift }
    ]

    LaidShape { piece: line.piece.background; shadowOpacity: 0 }

    Repeater {
        model: line.piece.pieces
        Item {
            id: chip
            required property QtObject piece
            objectName: "rich " + piece.key
            x: piece.x
            y: piece.y
            width: piece.width
            height: piece.height
            Behavior on x { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
            Behavior on y { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
            opacity: piece.opacity
            transform: Translate { y: chip.piece.shift }

            LaidShape { piece: chip.piece.shape; shadowOpacity: 0 }
            Loader {
                sourceComponent: chip.piece.kind === "emoji" ? texts
                               : chip.piece.kind === "tray" ? glyph
                               : chip.piece.kind === "picture" ? thumb : null
            }

            Component {
                id: texts
                Item {
                    LaidText { piece: chip.piece.number }
                    LaidText { piece: chip.piece.label }
                }
            }
            Component {
                id: glyph
                TrayIconItem {
                    x: chip.piece.art.x
                    y: chip.piece.art.y
                    width: chip.piece.art.width
                    height: chip.piece.art.height
                    tab: chip.piece.tab
                    color: chip.piece.color
                }
            }
            Component {
                id: thumb
                Item {
                    x: chip.piece.art.x
                    y: chip.piece.art.y
                    width: chip.piece.art.width
                    height: chip.piece.art.height
                    StickerItem {
                        anchors.fill: parent
                        visible: chip.piece.sticker
                        stickerId: chip.piece.sticker ? chip.piece.picture : ""
                        zoom: chip.piece.zoom
                    }
                    GifItem {
                        anchors.fill: parent
                        visible: !chip.piece.sticker
                        gifId: chip.piece.sticker ? "" : chip.piece.picture
                        zoom: chip.piece.zoom
                    }
                }
            }
        }
    }
}
