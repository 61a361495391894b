// The typing speed as a half-circle gauge: a grey track, a blue arc that
// fills it at 60 words per minute, and the engine's rating in the middle.
import QtQuick
import QtQuick.Shapes
import ".."

Item {
    id: gauge
    property int wpm: 0
    property real fraction: 0
    property string rating
    property real scale: 1
    property var geometry: ({ diameter: 0, frameHeight: 0, radius: 0 })
    // The share cards draw it light in any appearance.
    property QtObject scheme: Theme
    InsightsPalette { id: colours; dark: gauge.scheme.dark }

    Item {
        id: frame
        width: gauge.geometry.diameter
        height: gauge.geometry.frameHeight
        Shape {
            anchors.fill: parent
            layer.enabled: true
            layer.samples: 4
            ShapePath {
                strokeColor: Qt.rgba(colours.empty.r, colours.empty.g, colours.empty.b, 0.6)
                strokeWidth: 18 * gauge.scale
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: frame.width / 2; centerY: frame.width / 2
                    radiusX: gauge.geometry.radius; radiusY: gauge.geometry.radius
                    startAngle: 180; sweepAngle: 180
                }
            }
            ShapePath {
                strokeColor: colours.blue
                strokeWidth: gauge.fraction > 0 ? 18 * gauge.scale : 0
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: frame.width / 2; centerY: frame.width / 2
                    radiusX: gauge.geometry.radius; radiusY: gauge.geometry.radius
                    startAngle: 180; sweepAngle: 180 * gauge.fraction
                }
            }
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            y: (frame.height - height) / 2 + frame.width * 0.08
            width: frame.width * 0.6
            spacing: 2
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("Speed"); font: Theme.ui(14 * gauge.scale); color: gauge.scheme.muted }
            Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: gauge.rating; font: Theme.ui(17 * gauge.scale, Font.Medium); color: gauge.scheme.ink; wrapMode: Text.Wrap }
        }
    }
}
