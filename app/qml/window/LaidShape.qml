import QtQuick
import Zarvik.Window 1.0

// A shape where the layout put it, with room around it for its shadow. It
// moves and resizes on the curve of the change that moved it.
ShapeItem {
    required property QtObject piece
    property int motionMs: view.layoutMs
    property var motionCurve: view.layoutCurve
    visible: piece.present
    x: piece.x - view.shapeBleed
    y: piece.y - view.shapeBleed
    width: piece.width + 2 * view.shapeBleed
    height: piece.height + 2 * view.shapeBleed
    spec: piece.spec
    shadowOpacity: view.shadowOpacity
    Behavior on x { enabled: motionMs > 0; NumberAnimation { duration: motionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: motionCurve } }
    Behavior on y { enabled: motionMs > 0; NumberAnimation { duration: motionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: motionCurve } }
    Behavior on width { enabled: motionMs > 0; NumberAnimation { duration: motionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: motionCurve } }
    Behavior on height { enabled: motionMs > 0; NumberAnimation { duration: motionMs; easing.type: Easing.BezierSpline; easing.bezierCurve: motionCurve } }
}
