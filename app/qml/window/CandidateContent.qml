import QtQuick
import Zarvik.Window 1.0

// The drawn suggestions: everything sits where the layout computed it;
// this file only stacks the pieces and animates them.
Item {
    id: content
    width: view.contentWidth
    height: view.contentHeight

    readonly property var entranceCurve: [0.22, 0.61, 0.36, 1.0, 1, 1]
    readonly property var slideCurve: [0.42, 0.0, 0.22, 1.0, 1, 1]

    component Rise: Item {
        id: risen
        required property int index
        property real rise: 0
        Component.onCompleted: {
            if (view.animateRows) {
                opacity = 0
                rise = 5
                enter.start()
            }
        }
        SequentialAnimation {
            id: enter
            PauseAnimation { duration: view.rowDelayMs(risen.index) }
            ParallelAnimation {
                NumberAnimation { target: risen; property: "opacity"; to: 1; duration: 360; easing.type: Easing.BezierSpline; easing.bezierCurve: content.entranceCurve }
                NumberAnimation { target: risen; property: "rise"; to: 0; duration: 360; easing.type: Easing.BezierSpline; easing.bezierCurve: content.entranceCurve }
            }
        }
    }

    Repeater {
        model: view.shapes
        ShapeItem {
            required property var modelData
            x: modelData.x - view.shapeBleed
            y: modelData.y - view.shapeBleed
            width: modelData.width + 2 * view.shapeBleed
            height: modelData.height + 2 * view.shapeBleed
            spec: modelData
            shadowOpacity: view.shadowOpacity
        }
    }

    // Behind the highlight: each item's own card or cell.
    Repeater {
        model: view.items
        Rise {
            required property var item
            x: item.x - view.shapeBleed
            y: item.y - view.shapeBleed + rise
            width: item.width + 2 * view.shapeBleed
            height: item.height + 2 * view.shapeBleed
            ShapeItem {
                anchors.fill: parent
                visible: item.hasBackground
                spec: item.background
                shadowOpacity: view.shadowOpacity
            }
        }
    }

    ShapeItem {
        id: highlight
        z: view.highlightOver ? 2 : 0
        visible: view.highlight.kind !== undefined
        spec: view.highlight
        x: (view.highlight.x || 0) - view.shapeBleed
        y: (view.highlight.y || 0) - view.shapeBleed
        width: (view.highlight.width || 0) + 2 * view.shapeBleed
        height: (view.highlight.height || 0) + 2 * view.shapeBleed
        Behavior on x { enabled: view.animateSelection; NumberAnimation { duration: 240; easing.type: Easing.BezierSpline; easing.bezierCurve: content.slideCurve } }
        Behavior on y { enabled: view.animateSelection; NumberAnimation { duration: 240; easing.type: Easing.BezierSpline; easing.bezierCurve: content.slideCurve } }
        Behavior on width { enabled: view.animateSelection; NumberAnimation { duration: 240; easing.type: Easing.BezierSpline; easing.bezierCurve: content.slideCurve } }
        Behavior on height { enabled: view.animateSelection; NumberAnimation { duration: 240; easing.type: Easing.BezierSpline; easing.bezierCurve: content.slideCurve } }
    }

    Repeater {
        model: view.items
        Rise {
            z: 1
            required property var item
            y: rise
            width: content.width
            height: content.height
            LaidText { spec: item.number }
            LaidText { spec: item.text }
        }
    }

    Repeater {
        model: view.labels
        LaidText {
            z: 1
            required property var modelData
            spec: modelData
        }
    }

    CrownItem {
        z: 3
        x: view.crown.x - view.crownBleed * view.crown.width
        y: view.crown.y - view.crownBleed * view.crown.width
        width: view.crown.width * (1 + 2 * view.crownBleed)
        height: width
        color: view.crownColor
        animated: view.animated
        time: crownTime
    }

    MouseArea {
        z: 4
        anchors.fill: parent
        onClicked: (mouse) => view.choose(view.candidateAt(mouse.x, mouse.y))
    }
}
