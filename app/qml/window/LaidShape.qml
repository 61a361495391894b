import QtQuick
import Zarvik.Window 1.0

// A shape where the layout put it, with room around it for its shadow.
ShapeItem {
    required property QtObject piece
    visible: piece.present
    x: piece.x - view.shapeBleed
    y: piece.y - view.shapeBleed
    width: piece.width + 2 * view.shapeBleed
    height: piece.height + 2 * view.shapeBleed
    spec: piece.spec
    shadowOpacity: view.shadowOpacity
}
