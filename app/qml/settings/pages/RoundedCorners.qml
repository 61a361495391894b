// Rounds the corners of what lies under it by painting them over in the
// colour of the ground around it.
import QtQuick
import QtQuick.Shapes

Shape {
    id: corners
    property real radius: 12
    property color color: "white"
    layer.enabled: true
    layer.samples: 4
    readonly property real r: radius
    ShapePath {
        strokeWidth: -1
        fillColor: corners.color
        // top left
        startX: 0; startY: 0
        PathLine { x: corners.r; y: 0 }
        PathArc { x: 0; y: corners.r; radiusX: corners.r; radiusY: corners.r; direction: PathArc.Counterclockwise }
        PathLine { x: 0; y: 0 }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: corners.color
        startX: corners.width; startY: 0
        PathLine { x: corners.width; y: corners.r }
        PathArc { x: corners.width - corners.r; y: 0; radiusX: corners.r; radiusY: corners.r; direction: PathArc.Counterclockwise }
        PathLine { x: corners.width; y: 0 }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: corners.color
        startX: corners.width; startY: corners.height
        PathLine { x: corners.width - corners.r; y: corners.height }
        PathArc { x: corners.width; y: corners.height - corners.r; radiusX: corners.r; radiusY: corners.r; direction: PathArc.Counterclockwise }
        PathLine { x: corners.width; y: corners.height }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: corners.color
        startX: 0; startY: corners.height
        PathLine { x: 0; y: corners.height - corners.r }
        PathArc { x: corners.r; y: corners.height; radiusX: corners.r; radiusY: corners.r; direction: PathArc.Counterclockwise }
        PathLine { x: 0; y: corners.height }
    }
}
