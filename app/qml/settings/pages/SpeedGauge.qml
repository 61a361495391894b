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
    // What measures the rating for its room (the page's model); none: the
    // rating keeps its size.
    property QtObject sizer: null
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
        // The rating stays inside the arc in at most two lines: it takes the
        // room between the track's inner edges, and a narrow gauge sets it
        // smaller rather than let it run over the track.
        readonly property real inner: Math.max(0, 2 * (gauge.geometry.radius - 9 * gauge.scale) - 6)
        readonly property int ratingSize: gauge.sizer
            ? gauge.sizer.fittingSize(Theme.ui(Math.round(17 * gauge.scale), Font.Medium), gauge.rating, inner, 2, 9)
            : Math.round(17 * gauge.scale)
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            y: (frame.height - height) / 2 + frame.width * 0.08
            width: frame.inner
            spacing: 2
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("Speed"); font: Theme.ui(14 * gauge.scale); color: gauge.scheme.muted }
            Text {
                objectName: "speedRating"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: gauge.rating
                font: Theme.ui(frame.ratingSize, Font.Medium)
                color: gauge.scheme.ink
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
