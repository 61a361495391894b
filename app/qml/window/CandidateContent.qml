import QtQuick
import Zarvik.Window 1.0

// The drawn suggestions: everything sits where the layout computed it;
// this file only stacks the pieces and animates them.
Item {
    id: content
    width: view.contentWidth
    height: view.contentHeight
    // The content grows and shrinks with its bubble, so a window standing
    // above the caret keeps its bottom edge where it is.
    Behavior on width { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
    Behavior on height { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }

    readonly property var entranceCurve: [0.22, 0.61, 0.36, 1.0, 1, 1]

    // A candidate arriving while the window is shown rises 5 pt into place,
    // after the ones before it; one leaving fades out.
    component Rise: Item {
        id: risen
        required property int index
        required property QtObject piece
        property real entered: 1
        property real rise: 0
        opacity: entered * piece.presence
        Component.onCompleted: {
            if (view.animateRows) {
                entered = 0
                rise = 5
                enter.start()
            }
        }
        SequentialAnimation {
            id: enter
            PauseAnimation { duration: view.rowDelayMs(risen.index) }
            ParallelAnimation {
                NumberAnimation { target: risen; property: "entered"; to: 1; duration: 360; easing.type: Easing.BezierSpline; easing.bezierCurve: content.entranceCurve }
                NumberAnimation { target: risen; property: "rise"; to: 0; duration: 360; easing.type: Easing.BezierSpline; easing.bezierCurve: content.entranceCurve }
            }
        }
    }

    LaidShape { piece: view.bubble }

    // Behind the highlight: each item's own card or cell.
    Repeater {
        model: view.items
        Rise {
            y: rise
            LaidShape { piece: parent.piece.background }
        }
    }

    // The one highlight slides from the old selection to the new.
    LaidShape {
        z: view.highlightOver ? 2 : 0
        piece: view.highlight
        motionMs: view.highlightMs
        motionCurve: view.highlightCurve
    }

    Repeater {
        model: view.items
        Rise {
            z: 1
            y: rise
            LaidText { piece: parent.piece.number }
            LaidText { piece: parent.piece.text }
        }
    }

    Repeater {
        model: view.labels
        LaidText { z: 1 }
    }

    // The rich row: the chips and the pictures beside the suggestions, or
    // the chips inside the whisper bubble.
    Repeater {
        model: view.richLines
        RichLine {}
    }

    CrownItem {
        z: 3
        x: view.crown.x - view.crownBleed * view.crown.width
        y: view.crown.y - view.crownBleed * view.crown.width
        width: view.crown.width * (1 + 2 * view.crownBleed)
        height: width
        Behavior on x { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
        Behavior on y { enabled: view.layoutMs > 0; NumberAnimation { duration: view.layoutMs; easing.type: Easing.BezierSpline; easing.bezierCurve: view.layoutCurve } }
        color: view.crownColor
        animated: view.animated
        time: crownTime
    }

    MouseArea {
        z: 4
        anchors.fill: parent
        onClicked: (mouse) => {
            const chip = view.richAt(mouse.x, mouse.y)
            if (chip >= 0) view.act(chip)
            else view.choose(view.candidateAt(mouse.x, mouse.y))
        }
    }
}
